// The meter-site store over SQLite: inserting and updating by the import's rule, the types of
// values, and all-or-nothing imports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Database.h"
#include "store/SiteStore.h"

namespace qorhost {
namespace {

using Row = std::vector<SiteValue>;

// Every test gets its own in-memory database and store; database_ is declared before store_, so it
// is built first and destroyed last, outliving the store made from it.
class SiteStoreTest : public testing::Test {
 protected:
  Database database_{":memory:"};
  std::unique_ptr<SiteStore> store_ = MakeSiteStore(database_);
  // The values of each record given to Store follow this order of fields.
  const std::vector<std::string> fields_ = {"SITE", "STREETNO1", "ADC_VALF", "SBH_UNT"};
  // Update on, search by the record's SITE, and match it against the stored SITE column.
  const SiteMatchRule bySite_{true, "SITE", "SITE"};

  // The stored values of fields_ (columns 0, 3, 7 and 9), row by row.
  std::vector<Row> Stored() {
    std::vector<Row> rows;
    // List(std::nullopt) asks for every row, with no limit.
    for (const Row& row : store_->List(std::nullopt).rows)
      rows.push_back({row[0], row[3], row[7], row[9]});
    return rows;
  }
};

TEST_F(SiteStoreTest, UpdatesSitesThatMatchTheRuleAndInsertsTheOthers) {
  auto import = store_->BeginImport(fields_, bySite_);
  EXPECT_EQ(import->Store({std::string("A"), std::monostate{}, 1.5, std::string("m3")}),
            SiteStoreResult::Inserted);
  EXPECT_EQ(import->Store({std::string("B"), std::string("12"), 2.0, std::monostate{}}),
            SiteStoreResult::Inserted);
  // A matches the first site, so that row is rewritten in place: STREETNO1 goes from NULL to "7"
  // and ADC_VALF from 1.5 to 3.
  EXPECT_EQ(import->Store({std::string("A"), std::string("7"), int64_t{3}, std::string("m3")}),
            SiteStoreResult::Updated);
  // A NULL search value matches nothing.
  EXPECT_EQ(import->Store({std::monostate{}, std::monostate{}, 0.0, std::monostate{}}),
            SiteStoreResult::Inserted);
  import->Commit();

  // Updating keeps the row's place, so A stays first, and the NULL-SITE record is a row of its
  // own.
  const std::vector<Row> expected = {
      {std::string("A"), std::string("7"), 3.0, std::string("m3")},  // REAL column: 3 -> 3.0
      {std::string("B"), std::string("12"), 2.0, std::monostate{}},
      {std::monostate{}, std::monostate{}, 0.0, std::monostate{}}};
  EXPECT_EQ(Stored(), expected);

  // Without the update option every record is a new site.
  auto again = store_->BeginImport(fields_, SiteMatchRule{});
  EXPECT_EQ(again->Store({std::string("A"), std::monostate{}, 1.0, std::monostate{}}),
            SiteStoreResult::Inserted);
  again->Commit();
  // Four rows: the three of the first import plus the second "A".
  EXPECT_EQ(store_->List(std::nullopt).totalCount, 4);
}

// An import into an empty table searches only when a record may match a site it stored before;
// each case must still find every match SQLite's comparison finds.
TEST_F(SiteStoreTest, FindsSitesStoredEarlierInTheSameImport) {
  using R = SiteStoreResult;
  const std::vector<std::string> fields = {"SITE", "SBH_UNT", "ADC_VALF"};
  // Each case: a description, the rule, records in the order of fields, and the result each Store
  // must give.
  const struct {
    const char* what;
    SiteMatchRule rule;
    std::vector<Row> records;
    std::vector<R> results;
  } cases[] = {
      {"another field as target, also after it was updated",
       {true, "SITE", "SBH_UNT"},
       {{std::string("X"), std::string("A"), 1.0},
        {std::string("A"), std::string("B"), 2.0},
        {std::string("B"), std::string("C"), 3.0},
        {std::string("A"), std::string("D"), 4.0}},
       {R::Inserted, R::Updated, R::Updated, R::Inserted}},
      {"a number stored into the text column matches its text",
       {true, "SITE", "SITE"},
       {{int64_t{5}, std::monostate{}, 1.0}, {std::string("5"), std::monostate{}, 2.0}},
       {R::Inserted, R::Updated}},
      {"a text matches a number in a REAL column",
       {true, "SITE", "ADC_VALF"},
       {{std::string("X"), std::monostate{}, 5.0}, {std::string("5"), std::monostate{}, 6.0}},
       {R::Inserted, R::Updated}},
      {"a target the import leaves NULL matches nothing",
       {true, "SITE", "STREET"},
       {{std::string("A"), std::monostate{}, 1.0}, {std::string("A"), std::monostate{}, 2.0}},
       {R::Inserted, R::Inserted}},
  };
  // Trace of the first case: X/A is inserted; SITE A finds the row whose SBH_UNT is A and sets it
  // to B; SITE B then finds that same row and sets it to C; the last A finds no SBH_UNT of A any
  // more and is inserted.
  for (const auto& c : cases) {
    // A fresh database per case, so each import starts on an empty table.
    Database database(":memory:");
    auto import = MakeSiteStore(database)->BeginImport(fields, c.rule);
    std::vector<R> results;
    for (const Row& record : c.records) results.push_back(import->Store(record));
    EXPECT_EQ(results, c.results) << c.what;
  }
}

TEST_F(SiteStoreTest, AnImportNotCommittedStoresNothing) {
  {
    // The import leaves scope without Commit, so its Store is rolled back.
    auto import = store_->BeginImport(fields_, bySite_);
    import->Store({std::string("A"), std::monostate{}, 1.0, std::monostate {}});
  }
  EXPECT_TRUE(Stored().empty());
}

// The search field must be one of the imported fields, and the target is checked against the known
// fields as well; "id" is refused although the sites table has such a column.
TEST_F(SiteStoreTest, RefusesFieldsItDoesNotKeep) {
  const struct {
    std::vector<std::string> fields;
    SiteMatchRule rule;
    const char* error;
  } cases[] = {
      {{"SITE", "OWNER"}, {}, "Unknown site field 'OWNER'"},
      {{"SITE", "id"}, {}, "Unknown site field 'id'"},
      {{"SITE", "SITE"}, {}, "Site field 'SITE' is mapped twice"},
      {{"STREET"}, bySite_, "Search field 'SITE' is not imported"},
      {{"SITE"},
       {true, "SITE", "SITE; DROP TABLE sites"},
       "Unknown site field 'SITE; DROP TABLE sites'"},
  };
  for (const auto& c : cases) {
    try {
      // Reaching the next line means BeginImport accepted the fields; a refusal must throw
      // std::runtime_error with exactly the expected text.
      store_->BeginImport(c.fields, c.rule);
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

TEST_F(SiteStoreTest, ListsInStoringOrderUpToTheLimit) {
  // The default rule never updates, so C, A and B become three rows in that order.
  auto import = store_->BeginImport({"SITE"}, SiteMatchRule{});
  for (const char* site : {"C", "A", "B"}) import->Store({std::string(site)});
  import->Commit();

  // The limit cuts the rows but not totalCount, which counts all 3.
  const SiteTable limited = store_->List(2);
  EXPECT_EQ(limited.columns.size(), 11u);
  EXPECT_EQ(limited.totalCount, 3);
  ASSERT_EQ(limited.rows.size(), 2u);
  // Rows come back in storing order, not sorted by SITE: C before A.
  EXPECT_EQ(limited.rows[0][0], SiteValue(std::string("C")));
  EXPECT_EQ(limited.rows[1][0], SiteValue(std::string("A")));
  // A limit of 0 gives no rows.
  EXPECT_TRUE(store_->List(0).rows.empty());
}

}  // namespace
}  // namespace qorhost
