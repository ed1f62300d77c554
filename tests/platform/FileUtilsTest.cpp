// Path helpers and file operations.
#include <gtest/gtest.h>

#include "FileUtils.h"
#include "OsCalls.h"
#include "support/OsErrorCodes.h"
#include "support/TempDir.h"

namespace rtl {
namespace {

// Each case gives a path with the name, folder and extension expected back. The cases mix both
// delimiters, put a dot in a folder name, end a path with a delimiter, and cover a leading-dot
// name and an empty path. For example, "/home/u/export.tar.gz" gives ".gz", so only the last dot
// counts. "D:\\Billing.old\\export" gives an empty extension, because a dot inside the folder part
// is not an extension. ".profile" is its own extension, and "name." gives ".".
TEST(PathHelpers, SplitPathsAtEitherDelimiter) {
  struct Case {
    String path, name, folder, extension;
  };
  const Case cases[] = {
      {u"C:\\Data\\sites.txt", u"sites.txt", u"C:\\Data\\", u".txt"},
      {u"/home/u/export.tar.gz", u"export.tar.gz", u"/home/u/", u".gz"},
      {u"C:\\Data/mixed\\x.csv", u"x.csv", u"C:\\Data/mixed\\", u".csv"},
      {u"D:\\Billing.old\\export", u"export", u"D:\\Billing.old\\", u""},
      {u"plain.txt", u"plain.txt", u"", u".txt"},
      {u"folder/", u"", u"folder/", u""},
      {u"dir/.profile", u".profile", u"dir/", u".profile"},
      {u"name.", u"name.", u"", u"."},
      {u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    // All cases run in one test, so the path is printed with each failure to show which case
    // broke.
    EXPECT_EQ(ExtractFileName(c.path), c.name) << testing::PrintToString(c.path);
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << testing::PrintToString(c.path);
    EXPECT_EQ(ExtractFileExt(c.path), c.extension) << testing::PrintToString(c.path);
  }
}

// The delimiter that gets added is PathDelim(), the platform's own, so the expectations build it
// rather than spell it out. An existing trailing delimiter of either kind is kept. Excluding
// removes only one delimiter: "/srv//" becomes "/srv/".
TEST(PathHelpers, TrailingDelimiterIsAddedOrRemovedOnce) {
  const String delim(1, PathDelim());
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Data"), u"C:\\Data" + delim);
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"C:\\Data\\"), u"C:\\Data\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/srv/"), u"/srv/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), delim);
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"C:\\Data\\"), u"C:\\Data");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/srv//"), u"/srv/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/srv"), u"/srv");
}

class FileOperations : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
};

TEST_F(FileOperations, ExistenceTellsFilesFromFolders) {
  dir_.WriteBytes("f.txt", "x");
  EXPECT_TRUE(FileExists(dir_.Path("f.txt")));
  EXPECT_FALSE(DirectoryExists(dir_.Path("f.txt")));
  EXPECT_TRUE(DirectoryExists(dir_.Path()));
  EXPECT_FALSE(FileExists(dir_.Path()));
  EXPECT_FALSE(FileExists(dir_.Path("missing")));
  // Each test gets its own dir_; Path("x") names an entry inside that folder and Path() names the
  // folder itself, as the DirectoryExists check on it shows.
  EXPECT_FALSE(DirectoryExists(dir_.Path("missing")));
}

// A trailing delimiter is accepted. A second call on a tree that already exists still succeeds. A
// file in the way makes the call fail with a nonzero LastOsError, and an empty path fails too.
TEST_F(FileOperations, ForceDirectoriesCreatesEveryMissingParent) {
  const String nested = dir_.Path("a/b/c") + PathDelim();
  EXPECT_TRUE(ForceDirectories(nested));
  EXPECT_TRUE(DirectoryExists(dir_.Path("a/b/c")));
  EXPECT_TRUE(ForceDirectories(nested));  // already there

  dir_.WriteBytes("file", "x");
  EXPECT_FALSE(ForceDirectories(dir_.Path("file/sub")));
  EXPECT_NE(LastOsError(), 0);
  EXPECT_FALSE(ForceDirectories(u""));
}

// Failures come back as false rather than an exception, and the OS code and its text stay readable
// afterwards. Renaming onto an existing file replaces it, so old.txt ends up holding "new".
TEST_F(FileOperations, DeleteAndRenameAnswerFalseAndKeepTheOsError) {
  EXPECT_FALSE(DeleteFile(dir_.Path("missing")));
  EXPECT_NE(LastOsError(), 0);
  EXPECT_EQ(LastOsErrorMessage(), testsupport::OsText(testsupport::kNoSuchFile));
  EXPECT_FALSE(RenameFile(dir_.Path("missing"), dir_.Path("other")));
  EXPECT_NE(LastOsError(), 0);

  dir_.WriteBytes("old.txt", "old");
  dir_.WriteBytes("new.txt", "new");
  EXPECT_TRUE(RenameFile(dir_.Path("new.txt"), dir_.Path("old.txt")));  // replaces the target
  EXPECT_EQ(dir_.ReadBytes("old.txt"), "new");
  EXPECT_FALSE(FileExists(dir_.Path("new.txt")));
  EXPECT_TRUE(DeleteFile(dir_.Path("old.txt")));
  EXPECT_FALSE(FileExists(dir_.Path("old.txt")));
}

TEST(NativeOsCalls, AnswerFactsOfTheProcess) {
  const OsCalls& os = NativeOs();
  const String executable = os.executablePath();
  EXPECT_TRUE(FileExists(executable)) << testing::PrintToString(executable);
  EXPECT_FALSE(ExtractFilePath(executable).empty());
  String value = u"unchanged";
  // getEnv returns false for an unset name and must leave the output string as it was.
  EXPECT_FALSE(os.getEnv("LHARBEL_TEST_SURELY_UNSET_VARIABLE", &value));
  EXPECT_EQ(value, u"unchanged");
  EXPECT_FALSE(os.homeDirectory().empty());
  // The hour, minute and second start at -1, so a localNow that wrote nothing fails the range
  // checks below. The second may be 60 to allow for a leap second.
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  os.localNow(&year, &month, &day, &hour, &minute, &second);
  EXPECT_GE(year, 2024);
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
  EXPECT_TRUE(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second <= 60);
}

}  // namespace
}  // namespace rtl
