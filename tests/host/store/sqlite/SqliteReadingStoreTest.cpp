// The readings store over SQLite: how an import finds the sites of its readings.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Database.h"
#include "store/ReadingStore.h"
#include "store/SiteStore.h"
#include "support/ListedReadings.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

// Many readings are matched with their sites in one walk of the sites' index rather than a
// search each: out of order, with unknown sites and a SITE stored twice, they find the same
// sites (the first stored) and give the same counts and problems.
TEST(ReadingStoreTest, ManyReadingsFindTheSitesASearchFinds) {
  testsupport::TempDir dir;
  Database database((dir.Root() / "q.db").string());
  const auto sites = MakeSiteStore(database)->BeginImport({"SITE"}, {});
  const auto name = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "S%04d", n);
    return std::string(text);
  };
  for (int n = 999; n >= 0; --n) sites->Store({name(n)});
  sites->Commit();
  database.Execute("INSERT INTO sites (SITE) VALUES ('S0005')");

  std::vector<Reading> readings, known;
  std::set<std::pair<std::string, std::string>> siteDates;
  std::vector<int64_t> unknownLines;
  for (int i = 0; i < 5000; ++i) {
    const int n = (i * 7919) % 1200;
    const Reading reading{i + 2, name(n), static_cast<double>(i),
                          "2024-03-0" + std::to_string(1 + i % 3)};
    readings.push_back(reading);
    if (n >= 1000) {
      unknownLines.push_back(reading.line);
    } else {
      known.push_back(reading);
      siteDates.emplace(reading.site, *reading.date);
    }
  }
  const auto store = MakeReadingStore(database);
  const ReadingImport refused = store->Import(readings);
  std::vector<int64_t> problemLines;
  for (const ReadingProblem& problem : refused.problems) problemLines.push_back(problem.line);
  EXPECT_EQ(problemLines, unknownLines);
  EXPECT_EQ(refused.problems.front().message,
            "unknown site '" + readings[unknownLines.front() - 2].site + "'");
  EXPECT_EQ(store->Count(), 0);

  const ReadingImport result = store->Import(known);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(result.added, static_cast<int64_t>(siteDates.size()));
  EXPECT_EQ(result.replaced, static_cast<int64_t>(known.size() - siteDates.size()));
  Statement secondS0005 = database.Prepare(
      "SELECT COUNT(*) FROM readings WHERE site_id = (SELECT MAX(id) FROM sites WHERE SITE = "
      "'S0005')");
  ASSERT_TRUE(secondS0005.Step());
  EXPECT_EQ(secondS0005.ColumnInt(0), 0);
  EXPECT_EQ(Listed(*store).size(), siteDates.size());
}

}  // namespace
}  // namespace qorhost
