// Values a person types or a file carries that do not fit where they go: counts that are no
// counts, time-range codes mistyped, the last day of the calendar, a FIFO for a library, a
// folder that is a file, and control characters in the texts of a file. Each is refused clearly or
// shown as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SampleSession.h"
#include "support/FileContents.h"

namespace hosttest {
namespace {

using testsupport::ReadAll;

class TypedValuesTest : public SampleSession {
 protected:
  // The arguments of a set made with `folder` as its --folder or as its --output-folder (beside
  // the usual billing folder).
  std::vector<std::string> PlacedIn(const std::string& option, const std::string& folder,
                                    std::vector<std::string> args) const {
    if (option == "--folder")
      args.insert(args.end(), {"--folder", folder});
    else
      args.insert(args.end(), {"--folder", Out().string(), "--output-folder", folder});
    return args;
  }
};

TEST_F(TypedValuesTest, ACountIsDigitsOnly) {
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"sites"}, std::vector<std::string>{"readings", "list"}}) {
    for (const char* limit : {"-5", "10abc", "2.5", "0x10", "", " 3", "+3"}) {
      SCOPED_TRACE(command[0] + " --limit '" + limit + "'");
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--limit", limit});
      const ChildResult result = OnSamples(args);
      EXPECT_EQ(result.exitCode, 2) << result.out;
      EXPECT_TRUE(Contains(result.err, "--limit wants a whole number of 0 or more, not '" +
                                           std::string(limit) + "'"))
          << result.err;
    }
    // More than 64 bits: more than any table holds, so everything.
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--limit", "99999999999999999999"});
    const ChildResult result = OnSamples(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, "(25 sites)") || Contains(result.out, "25 readings stored"))
        << result.out;
  }
}

// Blanks and dashes may be left out of a range's name, but a code is its digits: "-1" is not 1
// (Up-to-date) and "1-0" is not 10 (Today).
TEST_F(TypedValuesTest, ARangeCodeIsNotReadFromItsDashes) {
  for (const char* range : {"-1", "1-0", "4_0"}) {
    SCOPED_TRACE(range);
    const ChildResult create = OnSamples({"sets", "create", "Typed", "--folder", Out().string(),
                                          "--file", "t.txt", "--range", range});
    EXPECT_EQ(create.exitCode, 2) << create.out;
    EXPECT_TRUE(Contains(create.err, "unknown time range")) << create.err;
    const ChildResult remove = OnSamples({"readings", "delete", "--range", range});
    EXPECT_EQ(remove.exitCode, 2) << remove.out;
  }
  const ChildResult list = OnSamples({"readings", "list", "--limit", "0"});
  EXPECT_TRUE(Contains(list.out, "25 readings stored")) << list.out;
}

// A range whose first day comes after its last holds nothing: a mistake, not a wish.
TEST_F(TypedValuesTest, ARangeThatEndsBeforeItBeginsIsRefused) {
  const std::vector<std::string> dates = {"--from", "2024-03-12", "--to", "2024-03-04"};
  std::vector<std::string> create = {"sets",         "create", "Back",    "--folder",
                                     Out().string(), "--file", "back.txt"};
  std::vector<std::string> remove = {"readings", "delete"};
  for (std::vector<std::string>* args : {&create, &remove}) {
    args->insert(args->end(), dates.begin(), dates.end());
    const ChildResult result = OnSamples(*args);
    EXPECT_EQ(result.exitCode, 2) << result.out;
    EXPECT_TRUE(Contains(result.err, "--from 2024-03-12 is after --to 2024-03-04")) << result.err;
  }
  EXPECT_TRUE(Contains(OnSamples({"readings", "list"}).out, "25 readings stored"));
  EXPECT_EQ(OnSamples({"sets", "show", "Back"}).exitCode, 1);  // not created
}

// The samples' readings are dated 2024-03-04 to 2024-03-12, one on the last day, and one has no
// date. A range up to 9999-12-31, the last day a date of four digits can name, holds them all.
TEST_F(TypedValuesTest, ARangeUpToTheLastDayOfTheCalendarHoldsEveryDatedReading) {
  const struct {
    const char* to;
    const char* lines;
  } cases[] = {{"2024-03-11", "Lines in file: 23"},
               {"9999-12-30", "Lines in file: 24"},
               {"9999-12-31", "Lines in file: 24"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const std::string name = std::string("To ") + c.to;
    ASSERT_EQ(OnSamples({"sets", "create", name, "--folder", Out().string(), "--file",
                         name + ".txt", "--to", c.to})
                  .exitCode,
              0);
    const ChildResult result = OnSamples({"export", name});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Contains(result.out, c.lines)) << result.out;
  }
  const ChildResult result = OnSamples({"readings", "delete", "--to", "9999-12-31"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Contains(result.out, "Deleted 24 readings")) << result.out;
}

// A readings file with problems deletes nothing either, and says so.
TEST_F(TypedValuesTest, AReadingsFileWithProblemsDeletesNothing) {
  temp_.WriteBytes("timed.csv", "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,1000,2024-03-04 10:15\n");
  const ChildResult remove =
      OnSamples({"readings", "delete", "--file", temp_.NativePath("timed.csv").string()});
  EXPECT_EQ(remove.exitCode, 1) << remove.out;
  EXPECT_TRUE(Contains(remove.err, "1 problem; no reading was deleted")) << remove.err;
  EXPECT_TRUE(Contains(OnSamples({"readings", "list"}).out, "25 readings stored"));
}

// An empty FILE, as an unset shell variable gives, is named as such.
TEST_F(TypedValuesTest, AnEmptyFileNameIsRefused) {
  const ChildResult result = OnSamples({"import", ""});
  EXPECT_EQ(result.exitCode, 2) << result.out;
  EXPECT_TRUE(Contains(result.err, "FILE is an empty text")) << result.err;
}

// A FIFO named as the library would make qorhost wait for a writer without end.
TEST_F(TypedValuesTest, ALibraryThatIsNoFileIsRefused) {
  const std::string fifo = (temp_.Root() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ChildResult result = Qorhost({"info", "--library", fifo});
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "cannot load " + fifo + ": it is not a regular file"))
      << result.err;
}

// A set's folder that is there as a file, a FIFO or a link to nothing is not called missing.
TEST_F(TypedValuesTest, AFolderThatIsSomethingElseIsNamedSo) {
  temp_.WriteBytes("file", "");
  ASSERT_EQ(::mkfifo(temp_.NativePath("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(temp_.Root() / "nowhere", temp_.Root() / "link");
  for (const char* name : {"file", "fifo", "link"}) {
    for (const char* option : {"--folder", "--output-folder"}) {
      SCOPED_TRACE(std::string(name) + " " + option);
      const std::string folder = temp_.NativePath(name).string();
      const ChildResult result = OnSamples(
          PlacedIn(option, folder, {"sets", "create", "Placed", "--file", "b.txt", "--mkdir"}));
      EXPECT_EQ(result.exitCode, 1) << result.out;
      EXPECT_TRUE(Contains(result.err, "Cannot use folder \"" + folder + "\": it is not a folder"))
          << result.err;
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(temp_.Root() / "link"));
  EXPECT_FALSE(std::filesystem::exists(temp_.Root() / "nowhere"));
}

// A set that cannot be made for its folders leaves no new database behind.
TEST_F(TypedValuesTest, ASetRefusedForItsFolderLeavesNoNewDatabase) {
  const std::string fresh = temp_.NativePath("fresh.db").string();
  const std::string missing = temp_.NativePath("missing").string();
  for (const char* option : {"--folder", "--output-folder"}) {
    SCOPED_TRACE(option);
    const ChildResult result = Qorhost(
        PlacedIn(option, missing, {"--db", fresh, "sets", "create", "Placed", "--file", "b.txt"}));
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_TRUE(Contains(result.err, "the folder " + missing + " does not exist")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(fresh));
  }
}

// A NUL or an escape sequence read from a file reaches the terminal as '?', and the rest of the
// row is still shown.
TEST_F(TypedValuesTest, ControlCharactersOfAFileAreShownAsQuestionMarks) {
  std::string line = ReadAll(Sample("sites.txt")).substr(0, 176);
  line.replace(63, 4, std::string("\0\x1b[2J", 5).substr(0, 4));  // in "José Muñoz"
  temp_.WriteBytes("control.txt", line + "\r\n");
  ASSERT_EQ(OnSamples({"import", temp_.NativePath("control.txt").string()}).exitCode, 0);
  const ChildResult sites = OnSamples({"sites", "--limit", "1"});
  EXPECT_EQ(sites.exitCode, 0) << sites.err;
  EXPECT_TRUE(Contains(sites.out, "Jo??[2")) << sites.out;
  EXPECT_TRUE(Contains(sites.out, "Cellar, left of the stairs")) << sites.out;
  EXPECT_FALSE(Contains(sites.out, "\x1b")) << sites.out;

  // A file's name, too: the import names it, and the next one proposes its folder.
  std::filesystem::create_directory(temp_.Root() / "in\x1b[2J");
  temp_.WriteBytes("in\x1b[2J/sites.txt", ReadAll(Sample("sites.txt")));
  const std::string named = (temp_.Root() / "in\x1b[2J" / "sites.txt").string();
  ASSERT_EQ(OnSamples({"import", named}).exitCode, 0);
  const ChildResult again = OnSamples({"import", named});
  EXPECT_TRUE(Contains(again.out, "Proposed folder: " + temp_.Root().string() + "/in?[2J\n"))
      << again.out;
  EXPECT_TRUE(Contains(again.out, "Importing " + temp_.Root().string() + "/in?[2J/sites.txt\n"))
      << again.out;
  EXPECT_FALSE(Contains(again.out, "\x1b")) << again.out;

  temp_.WriteBytes("control.csv", "SITE,VALF,DT_RDT_DATE\n1204-\x1b[2J,5,2024-03-04\n");
  const ChildResult readings =
      OnSamples({"readings", "import", temp_.NativePath("control.csv").string()});
  EXPECT_EQ(readings.exitCode, 1) << readings.out;
  EXPECT_TRUE(Contains(readings.err, "unknown site '1204-?[2J'")) << readings.err;
}

}  // namespace
}  // namespace hosttest
