// The readings store: one reading per site and date, however often a file is imported, and the
// upgrade that merges what older versions stored twice.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Database.h"
#include "ReadingStore.h"
#include "Schema.h"
#include "SiteStore.h"
#include "platform/TempDir.h"

namespace qorhost {
namespace {

std::vector<std::string> Listed(ReadingStore& store) {
  std::vector<std::string> rows;
  for (const StoredReading& reading : store.List(std::nullopt)) {
    rows.push_back(reading.site + " " + (reading.value ? std::to_string(*reading.value) : "-") +
                   " " + reading.date.value_or("-"));
  }
  return rows;
}

void StoreSites(Database& database) {
  const auto sites = MakeSiteStore(database)->BeginImport({"SITE"}, {});
  sites->Store({std::string("A")});
  sites->Store({std::string("B")});
  sites->Commit();
}

// A second import of the same month replaces rather than adds: one site and date keeps one
// reading, the undated reading included.
TEST(ReadingStoreTest, AReadingOfAStoredSiteAndDateReplacesIt) {
  testsupport::TempDir dir;
  Database database((dir.Root() / "q.db").string());
  StoreSites(database);
  const auto store = MakeReadingStore(database);
  const std::vector<Reading> month = {
      {2, "A", 1, "2024-03-04"}, {3, "B", 2, "2024-03-04"}, {4, "B", std::nullopt, std::nullopt}};
  const ReadingImport first = store->Import(month);
  EXPECT_EQ(first.added, 3);
  EXPECT_EQ(first.replaced, 0);
  // A on 2024-03-04 and the undated B are already stored and are replaced, while A on 2024-03-05
  // is new, so 1 is added and 2 are replaced, and four readings remain.
  const ReadingImport again = store->Import(
      {{2, "A", 5, "2024-03-04"}, {3, "A", 6, "2024-03-05"}, {4, "B", std::nullopt, std::nullopt}});
  EXPECT_EQ(again.added, 1);
  EXPECT_EQ(again.replaced, 2);
  EXPECT_EQ(Listed(*store),
            (std::vector<std::string>{"A 5.000000 2024-03-04", "A 6.000000 2024-03-05", "B - -",
                                      "B 2.000000 2024-03-04"}));

  // Rows match on site and date, not on value, so the zero values still find A of 2024-03-05 and
  // the undated B.
  EXPECT_EQ(store->DeleteSame({{2, "A", 0, "2024-03-05"}, {3, "B", 0, std::nullopt}}), 2);
  // The two readings left are both dated 2024-03-04, so the store is empty afterwards.
  EXPECT_EQ(store->DeleteDated(std::string("2024-03-04"), std::string("2024-03-05")), 2);
  EXPECT_EQ(store->Count(), 0);
}

TEST(ReadingStoreTest, AnOlderDatabaseIsMergedToOneReadingPerSiteAndDate) {
  testsupport::TempDir dir;
  const std::string path = (dir.Root() / "old.db").string();
  {
    // A database as the version before stored it: schema 2, a month imported twice.
    sqlite3* db = nullptr;
    // The old file is written with sqlite directly, because opening it through Database would
    // upgrade it before the duplicates exist.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES (1), (2);";
    // The first two migrations lay out the tables as schema 2 had them, matching the versions 1
    // and 2 recorded above.
    sql += SchemaMigrations()[0].sql + SchemaMigrations()[1].sql;
    // Each key (A on 2024-03-04, B on 2024-03-04, B undated) is inserted twice, and the second
    // copy is the later import with values 10, 20 and NULL.
    sql +=
        "INSERT INTO sites (id, SITE) VALUES (1, 'A'), (2, 'B');"
        "INSERT INTO readings (site_id, VALF, DT_RDT_DATE) VALUES"
        " (1, 1, '2024-03-04'), (2, 2, '2024-03-04'), (2, NULL, NULL),"
        " (1, 10, '2024-03-04'), (2, 20, '2024-03-04'), (2, NULL, NULL);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Opening through Database runs the upgrade, which reports 3 merges on stderr: one for each
  // pair.
  testing::internal::CaptureStderr();
  Database database(path);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "qorhost: database " + path +
                      " upgraded: 3 readings stored twice for the same site and date were "
                      "merged, keeping the most recently imported value\n");
  const auto store = MakeReadingStore(database);
  // The later rows win: A keeps 10 and B keeps 20.
  EXPECT_EQ(Listed(*store), (std::vector<std::string>{"A 10.000000 2024-03-04", "B - -",
                                                      "B 20.000000 2024-03-04"}));
  // After the merge, a new reading for a merged key replaces the one row instead of adding a
  // second.
  EXPECT_EQ(store->Import({{2, "A", 11, "2024-03-04"}}).replaced, 1);
}

}  // namespace
}  // namespace qorhost
