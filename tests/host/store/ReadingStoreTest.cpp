// The readings store: one reading per site and date, however often a file is imported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database.h"
#include "store/ReadingStore.h"
#include "store/SiteStore.h"
#include "support/ListedReadings.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

void StoreSites(Database& database) {
  const auto sites = MakeSiteStore(database)->BeginImport({"SITE"}, {});
  sites->Store({std::string("A")});
  sites->Store({std::string("B")});
  sites->Commit();
}

// Sites A and B are stored before any reading, since every reading here names one of them.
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
  // A on 2024-03-04 and the undated B already exist and are replaced, while A on 2024-03-05 is
  // added: 1 added, 2 replaced.
  const ReadingImport again = store->Import(
      {{2, "A", 5, "2024-03-04"}, {3, "A", 6, "2024-03-05"}, {4, "B", std::nullopt, std::nullopt}});
  EXPECT_EQ(again.added, 1);
  EXPECT_EQ(again.replaced, 2);
  EXPECT_EQ(Listed(*store),
            (std::vector<std::string>{"A 5.000000 2024-03-04", "A 6.000000 2024-03-05", "B - -",
                                      "B 2.000000 2024-03-04"}));

  // Deletion matches on site and date only, so the zero values here do not have to equal the
  // stored ones.
  EXPECT_EQ(store->DeleteSame({{2, "A", 0, "2024-03-05"}, {3, "B", 0, std::nullopt}}), 2);
  // What is left is the two readings of 2024-03-04, so the count falls to zero.
  EXPECT_EQ(store->DeleteDated(std::string("2024-03-04"), std::string("2024-03-05")), 2);
  EXPECT_EQ(store->Count(), 0);
}

// Into an empty table, a file that names a site and date twice keeps the later reading, as it
// does into a table that holds readings already.
TEST(ReadingStoreTest, AFileThatRepeatsASiteAndDateKeepsItsLaterReading) {
  testsupport::TempDir dir;
  Database database((dir.Root() / "q.db").string());
  StoreSites(database);
  const auto store = MakeReadingStore(database);
  const ReadingImport result = store->Import({{2, "A", 1, "2024-03-04"},
                                              {3, "B", std::nullopt, std::nullopt},
                                              {4, "A", 2, "2024-03-05"},
                                              {5, "A", 3, "2024-03-04"},
                                              {6, "B", 4, std::nullopt}});
  EXPECT_EQ(result.added, 3);
  EXPECT_EQ(result.replaced, 2);
  // B's later reading brings a value of 4 where the first had none, and it stays undated.
  EXPECT_EQ(Listed(*store), (std::vector<std::string>{"A 3.000000 2024-03-04",
                                                      "A 2.000000 2024-03-05", "B 4.000000 -"}));
}

}  // namespace
}  // namespace qorhost
