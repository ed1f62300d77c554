// qorhost's plain data file: what a commit writes is what the next opening reads, a damaged file
// is refused with its line, and a commit that cannot be written leaves the previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Database.h"
#include "OsCalls.h"
#include "TableText.h"
#include "support/TempDir.h"

namespace qorhost {
namespace {

class DataFileTest : public testing::Test {
 protected:
  std::string Path() const { return (dir_.Root() / "q.db").string(); }

  // One of everything the file holds, texts with the characters that need escaping.
  static Tables Sample() {
    Tables tables;
    SiteRow site{7, std::vector<SiteValue>(SiteFields().size())};
    site.values[0] = std::string("1204-0031-0007");
    site.values[2] = std::string("Caf\xC3\xA9\ttab\\back\nline\rreturn");
    site.values[3] = std::string();
    site.values[7] = 0.1;
    site.values[8] = int64_t{-9007199254740993};
    tables.sites.push_back(site);
    tables.readings.push_back({3, 7, 1234.5, std::string("2024-03-04 10:30:00")});
    tables.readings.push_back({4, 7, std::nullopt, std::nullopt});
    ExportSetRecord set;
    set.id = 2;
    set.name = "Meters";
    set.pluginId = 108;
    set.folder = "C:\\Billing\\";
    set.firstSwitch = true;
    set.secondSwitch = false;
    set.timeRange = 255;
    set.dateFrom = 45355.25;
    set.columns = {{"SITE", true}, {"VALF", false}};
    set.params = {{"CopyToFolder", std::string("D:\\Out")}, {"Empty", std::nullopt}};
    tables.exportSets.push_back(set);
    tables.lastSiteId = 7;
    tables.lastReadingId = 4;
    tables.lastExportSetId = 2;
    return tables;
  }

  testsupport::TempDir dir_;
};

TEST_F(DataFileTest, ACommitIsWhatTheNextOpeningReads) {
  const Tables sample = Sample();
  {
    Database database(Path());
    EXPECT_TRUE(database.Data().sites.empty());  // no file yet
    database.Commit(sample);
  }
  const Database reopened(Path());
  const Tables& read = reopened.Data();
  ASSERT_EQ(read.sites.size(), 1u);
  EXPECT_EQ(read.sites[0].values, sample.sites[0].values);
  ASSERT_EQ(read.readings.size(), 2u);
  EXPECT_EQ(read.readings[0].value, 1234.5);
  EXPECT_EQ(read.readings[1].date, std::nullopt);
  ASSERT_EQ(read.exportSets.size(), 1u);
  EXPECT_EQ(read.exportSets[0].dateFrom, 45355.25);
  EXPECT_EQ(read.exportSets[0].description, std::nullopt);
  EXPECT_EQ(read.exportSets[0].params, sample.exportSets[0].params);
  EXPECT_EQ(read.lastReadingId, 4);
  EXPECT_EQ(WriteTables(read), WriteTables(sample));
}

TEST_F(DataFileTest, ReadingsAnOlderVersionStoredTwiceAreMergedOnOpening) {
  Tables older = Sample();
  older.readings.push_back({5, 7, 1300.0, std::string("2024-03-04 10:30:00")});
  older.readings.push_back({6, 7, std::nullopt, std::nullopt});
  older.lastReadingId = 6;
  { Database(Path()).Commit(older); }

  {
    testing::internal::CaptureStderr();
    const Database upgraded(Path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qorhost: database " + Path() +
                  " upgraded: 2 readings stored twice for the same site and date were merged, "
                  "keeping the most recently imported value\n");
    ASSERT_EQ(upgraded.Data().readings.size(), 2u);
    EXPECT_EQ(upgraded.Data().readings[0].id, 5);
    EXPECT_EQ(upgraded.Data().readings[0].value, 1300.0);
    EXPECT_EQ(upgraded.Data().readings[1].id, 6);
  }
  // The merge is stored: the next opening finds nothing to merge.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Database(Path()).Data().readings.size(), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DataFileTest, ADamagedFileIsRefusedWithTheLineAtFault) {
  const std::string header = "qorhost data 1\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"SQLite format 3\n", "is not a qorhost data file"},
      {header + "last\ti1\ti0\ti0\nsite\ti1\n", "line 3 has fewer fields than expected"},
      {header + "reading\ti1\ti1\tr1.5\ts2024-03-04\ti9\n", "line 2 has more fields than expected"},
      {header + "reading\tsone\ti1\t-\t-\n", "line 2 has a field that is not a whole number"},
      {header + "reading\ti1\ti1\tr1,5\t-\n", "line 2 has a bad real number"},
      {header + "column\ti5\tsSITE\ti1\n", "line 2 has an entry of an unknown export set"},
      {header + "sheet\ti1\n", "line 2 has an unknown record kind 'sheet'"},
      {header + "reading\ti1\ti1\t-\ts\\q\n", "line 2 has an unknown escape in a text"},
  };
  for (const auto& c : cases) {
    dir_.WriteBytes("q.db", c.text);
    try {
      Database database(Path());
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), Path() + (c.error.starts_with("is") ? " " : ": ") + c.error);
    }
  }
}

// The new data goes to a flushed temporary file that then replaces the old one.
TEST_F(DataFileTest, ACommitThatFailsLeavesThePreviousData) {
  Database database(Path());
  database.Commit(Sample());
  const std::string before = dir_.ReadBytes("q.db");

  for (const char* failing : {"flush", "rename"}) {
    rtl::OsCalls calls = rtl::NativeOs();
    if (std::string(failing) == "flush") {
      calls.flush = [](rtl::OsHandle, int* error) {
        *error = 5;
        return false;
      };
    } else {
      calls.rename = [](const rtl::String&, const rtl::String&, int* error) {
        *error = 5;
        return false;
      };
    }
    const rtl::ScopedOs scoped(calls);
    EXPECT_THROW(database.Commit(Tables()), DatabaseError) << failing;
    EXPECT_EQ(dir_.ReadBytes("q.db"), before) << failing;
    EXPECT_FALSE(std::filesystem::exists(dir_.Root() / "q.db.new")) << failing;
    EXPECT_EQ(database.Data().sites.size(), 1u) << failing;
  }
}

// A link planted at the temporary name is not followed: the file it points to keeps its bytes.
TEST_F(DataFileTest, ALinkAtTheTemporaryNameIsNotFollowed) {
  dir_.WriteBytes("precious.txt", "precious");
  std::error_code error;
  std::filesystem::create_symlink(dir_.Root() / "precious.txt", dir_.Root() / "q.db.new", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  {
    Database database(Path());
    database.Commit(Sample());
  }
  EXPECT_EQ(dir_.ReadBytes("precious.txt"), "precious");
  EXPECT_FALSE(std::filesystem::exists(dir_.Root() / "q.db.new"));
  EXPECT_EQ(Database(Path()).Data().sites.size(), 1u);
}

}  // namespace
}  // namespace qorhost
