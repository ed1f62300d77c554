// The SQLite database's upgrade that merges the readings older versions stored twice.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Database.h"
#include "Schema.h"
#include "store/ReadingStore.h"
#include "support/ListedReadings.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

TEST(SchemaUpgradeTest, AnOlderDatabaseIsMergedToOneReadingPerSiteAndDate) {
  // A file database, because it is first written by raw sqlite3 calls and then opened again
  // through Database.
  testsupport::TempDir dir;
  const std::string path = (dir.Root() / "old.db").string();
  {
    // A database as the version before stored it: schema 2, a month imported twice.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Two rows in schema_version and the tables of the first two migrations make a version 2
    // database.
    std::string sql =
        "CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES (1), (2);";
    sql += SchemaMigrations()[0].sql + SchemaMigrations()[1].sql;
    // Each reading is stored twice, the later copy with ten times the value; the two undated B
    // readings are a pair too.
    sql +=
        "INSERT INTO sites (id, SITE) VALUES (1, 'A'), (2, 'B');"
        "INSERT INTO readings (site_id, VALF, DT_RDT_DATE) VALUES"
        " (1, 1, '2024-03-04'), (2, 2, '2024-03-04'), (2, NULL, NULL),"
        " (1, 10, '2024-03-04'), (2, 20, '2024-03-04'), (2, NULL, NULL);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Opening the Database runs the upgrade, which reports on stderr.
  testing::internal::CaptureStderr();
  Database database(path);
  const std::string said = testing::internal::GetCapturedStderr();
  // Three merged: A on 2024-03-04, B on 2024-03-04, and B's undated pair.
  EXPECT_EQ(said, "qorhost: database " + path +
                      " upgraded: 3 readings stored twice for the same site and date were "
                      "merged, keeping the most recently imported value\n");
  const auto store = MakeReadingStore(database);
  EXPECT_EQ(Listed(*store), (std::vector<std::string>{"A 10.000000 2024-03-04", "B - -",
                                                      "B 20.000000 2024-03-04"}));
  // After the merge an import for A on the same date replaces exactly one reading.
  EXPECT_EQ(store->Import({{2, "A", 11, "2024-03-04"}}).replaced, 1);
}

}  // namespace
}  // namespace qorhost
