// qorhost used as a clerk uses it, mistakes included: a setting of the wrong type, readings the
// billing file cannot hold, a mistyped database, a device named as the file to import, an
// output folder that does not exist yet, and a month's readings imported twice. Each ends with
// a clear message and loses nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Registry.h"
#include "String.h"
#include "UserFolders.h"
#include "support/FileContents.h"
#include "support/TextContains.h"

namespace hosttest {
namespace {

using testsupport::Contains;
using testsupport::ReadAll;

// Root of the source tree; the sample inputs and the golden export file are read relative to it.
const std::filesystem::path kSource = SOURCE_ROOT;
// Registry key holding this version's settings; sections such as "Import 1. Harbel" are opened
// beneath it.
const std::u16string kSettingsKey = u"\\Software\\QorHost\\" QORHOST_SHORT_VERSION_U16;

class ClerkMistakesTest : public UserFolders {
 protected:
  // Database file for the test, under the temporary root; the first import creates it.
  std::filesystem::path Db() const { return temp_.Root() / "qorhost.db"; }
  std::filesystem::path Out() const { return temp_.Root() / "out"; }

  // Environment given to every qorhost child started through this fixture.
  Environment Env() const { return QorhostEnvironment(); }

  // qorhost COMMAND --db <Db()> ARGS..., unless ARGS name a database of their own.
  ChildResult Qorhost(const std::string& command, const std::vector<std::string>& args) {
    // The command comes first, then the default --db, then the caller's arguments, so options in
    // args follow the database.
    std::vector<std::string> all = {command};
    bool ownDb = false;
    // Only an argument exactly equal to "--db" counts as the caller's own database; the
    // mistyped-database cases pass it this way.
    for (const std::string& arg : args) ownDb = ownDb || arg == "--db";
    // "info" never gets --db; the damaged-settings test runs it with no arguments at all.
    if (!ownDb && command != "info") all.insert(all.end(), {"--db", Db().string()});
    all.insert(all.end(), args.begin(), args.end());
    return RunChild(QORHOST_PATH, all, Env());
  }

  // Being a void helper, a failed ASSERT_EQ here ends only this helper, while the calling test
  // goes on and is marked failed.
  void Succeeds(const std::string& command, const std::vector<std::string>& args) {
    const ChildResult result = Qorhost(command, args);
    ASSERT_EQ(result.exitCode, 0) << command << ": " << result.out << result.err;
  }

  // Builds the database at Db(): sites are imported first, then the sample readings.
  void ImportSamples() {
    Succeeds("import", {(kSource / "samples" / "sites.txt").string()});
    Succeeds("readings", {"import", (kSource / "samples" / "readings.csv").string()});
  }

  // Writes "MRU Folder" as an integer, while the program stores it as a string elsewhere (see
  // WriteString below); the first two cases expect "Invalid data type" from this. OpenKey with
  // true creates the section if it is missing.
  static void SetDword(const std::u16string& section, int32_t value) {
    rtl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kSettingsKey + u"\\" + section, true));
    registry.WriteInteger(u"MRU Folder", value);
  }

  // OpenKey with false does not create the section, so a section that does not exist is simply
  // skipped.
  static void DeleteMruFolder(const std::u16string& section) {
    rtl::TRegistry registry;
    if (registry.OpenKey(kSettingsKey + u"\\" + section, false))
      registry.DeleteValue(u"MRU Folder");
  }
};

// argv, prepared files -> exit code, stderr text, and what is on disk afterwards.
TEST_F(ClerkMistakesTest, EveryMistakeEndsWithAClearMessageAndLosesNothing) {
  // A filled database and the set "Meters" give the later cases real names to refer to, and give
  // dbBefore its content.
  ImportSamples();
  Succeeds("sets",
           {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt", "--mkdir"});
  const std::string sites = (kSource / "samples" / "sites.txt").string();
  temp_.WriteBytes("huge.csv", "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,1e300,2024-03-04\n");
  temp_.WriteBytes("timed.csv",
                   "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,1000,2024-03-04\n"
                   "1204-0031-0020,8956.1,2024-03-04 10:15\n");
  const std::string fifo = (temp_.Root() / "fifo").string();
  // The FIFO gets no writer; the FIFO cases expect qorhost to refuse it as not a regular file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // ".bd" instead of ".db": this path never exists, and noDatabase checks that no command creates
  // it.
  const std::string mistyped = (temp_.Root() / "clerk.bd").string();
  // Byte snapshot of the database; it is compared after every case, so no mistake may change it.
  const std::string dbBefore = ReadAll(Db());

  // prepare runs before the child and check after it; both are nothing for most cases.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string command;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    std::function<void()> check;
  };
  const auto importKey = [] { SetDword(u"Import 1. Harbel", 7); };
  const auto exportKey = [] { SetDword(u"Export 1. Harbel", 7); };
  // Captures mistyped by reference; every mistyped-database case shares it.
  const auto noDatabase = [&] { EXPECT_FALSE(std::filesystem::exists(mistyped)); };
  const auto nothing = [] {};
  // Every case expects exit code 1, with the error text found as a substring of stderr.
  const Case cases[] = {
      {"a setting of the wrong type reaches the user from import",
       importKey,
       "import",
       {sites},
       1,
       "Invalid data type for 'MRU Folder'",
       nothing},
      {"... and from sets create",
       exportKey,
       "sets",
       {"create", "Other", "--folder", Out().string(), "--file", "other.txt"},
       1,
       "Invalid data type for 'MRU Folder'",
       nothing},
      {"a reading too large for the billing file",
       nothing,
       "readings",
       {"import", temp_.NativePath("huge.csv").string()},
       1,
       "huge.csv: line 2: '1e300'",
       nothing},
      {"a reading date with a time of day",
       nothing,
       "readings",
       {"import", temp_.NativePath("timed.csv").string()},
       1,
       "timed.csv: line 3: '2024-03-04 10:15'",
       nothing},
      {"sites of a mistyped database",
       nothing,
       "sites",
       {"--db", mistyped},
       1,
       "no database at " + mistyped + "; `qorhost import` creates one",
       noDatabase},
      {"readings list of a mistyped database",
       nothing,
       "readings",
       {"list", "--db", mistyped},
       1,
       "no database at " + mistyped,
       noDatabase},
      {"sets list of a mistyped database",
       nothing,
       "sets",
       {"list", "--db", mistyped},
       1,
       "no database at " + mistyped,
       noDatabase},
      {"sets show of a mistyped database",
       nothing,
       "sets",
       {"show", "Meters", "--db", mistyped},
       1,
       "no database at " + mistyped,
       noDatabase},
      {"preview of a mistyped database",
       nothing,
       "preview",
       {"Meters", "--db", mistyped},
       1,
       "no database at " + mistyped,
       noDatabase},
      {"export of a mistyped database",
       nothing,
       "export",
       {"Meters", "--db", mistyped},
       1,
       "no database at " + mistyped,
       noDatabase},
      {"import of a device",
       nothing,
       "import",
       {"/dev/zero"},
       1,
       "Cannot open file \"/dev/zero\". It is not a regular file",
       nothing},
      {"import of a FIFO",
       nothing,
       "import",
       {fifo},
       1,
       "Cannot open file \"" + fifo + "\". It is not a regular file",
       nothing},
      {"readings import of a device",
       nothing,
       "readings",
       {"import", "/dev/zero"},
       1,
       "cannot read \"/dev/zero\": it is not a regular file",
       nothing},
      {"readings import of a FIFO",
       nothing,
       "readings",
       {"import", fifo},
       1,
       "cannot read \"" + fifo + "\": it is not a regular file",
       nothing},
      {"a set whose folder does not exist",
       nothing,
       "sets",
       {"create", "Later", "--folder", (temp_.Root() / "later").string(), "--file", "b.txt"},
       1,
       "the folder " + (temp_.Root() / "later").string() + " does not exist",
       [&] { EXPECT_FALSE(std::filesystem::exists(temp_.Root() / "later")); }},
  };
  for (const Case& c : cases) {
    // Every failure inside this iteration is labelled with the case's description.
    SCOPED_TRACE(c.what);
    c.prepare();
    const ChildResult result = Qorhost(c.command, c.args);
    // Both sections are cleared after every run, whichever case set them, so a wrong-type value
    // never reaches a later case or test.
    DeleteMruFolder(u"Import 1. Harbel");
    DeleteMruFolder(u"Export 1. Harbel");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    EXPECT_TRUE(Contains(result.err, c.err)) << result.err;
    c.check();
    // Holds for every case, including the ones that fail part way through a file.
    EXPECT_EQ(ReadAll(Db()), dbBefore);
  }
}

// The output folder is two levels that do not exist yet; --mkdir must create both.
TEST_F(ClerkMistakesTest, TheReadmeRoundTripWorksOnAFreshMachine) {
  ImportSamples();
  const std::filesystem::path out = temp_.Root() / "fresh" / "out";
  Succeeds("sets",
           {"create", "Meters", "--folder", out.string(), "--file", "billing.txt", "--mkdir"});
  EXPECT_TRUE(std::filesystem::is_directory(out));
  // The exported file must match the golden export byte for byte.
  const ChildResult first = Qorhost("export", {"Meters", "--verify"});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_EQ(ReadAll(out / "billing.txt"),
            ReadAll(kSource / "tests" / "golden" / "samples-export.txt"));
  // Replacing with --yes keeps the earlier file as "billing (orig).txt".
  Succeeds("export", {"Meters", "--yes"});
  EXPECT_TRUE(std::filesystem::exists(out / "billing (orig).txt"));
}

TEST_F(ClerkMistakesTest, ReadingsImportedTwiceAreStoredAndExportedOnce) {
  ImportSamples();
  const ChildResult again =
      Qorhost("readings", {"import", (kSource / "samples" / "readings.csv").string()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The second import of the same 25 readings replaces every one and adds none.
  EXPECT_TRUE(Contains(again.out, "0 new, 25 replaced")) << again.out;
  EXPECT_TRUE(Contains(Qorhost("readings", {"list"}).out, "25 readings stored"));

  // The range covers March 2024, the month of the sample readings.
  Succeeds("sets", {"create", "March", "--folder", Out().string(), "--file", "billing.txt",
                    "--mkdir", "--from", "2024-03-01", "--to", "2024-03-31"});
  const ChildResult exported = Qorhost("export", {"March"});
  ASSERT_EQ(exported.exitCode, 0) << exported.out << exported.err;
  // Every dated reading once: the golden file without its one site that was not read.
  std::string expected = ReadAll(kSource / "tests" / "golden" / "samples-export.txt");
  // The golden file is taken as lines of 225 bytes each; the seventh line (offset 6 * 225 = 1350,
  // 225 bytes) belongs to the site that has no reading.
  expected.erase(6 * 225, 225);
  EXPECT_EQ(ReadAll(Out() / "billing.txt"), expected);

  // A wrong import is undone by its file.
  temp_.WriteBytes("wrong.csv", "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,5,2024-04-01\n");
  // One extra reading dated 2024-04-01, so 25 becomes 26.
  Succeeds("readings", {"import", temp_.NativePath("wrong.csv").string()});
  EXPECT_TRUE(Contains(Qorhost("readings", {"list"}).out, "26 readings stored"));
  const ChildResult undone =
      Qorhost("readings", {"delete", "--file", temp_.NativePath("wrong.csv").string()});
  ASSERT_EQ(undone.exitCode, 0) << undone.err;
  EXPECT_TRUE(Contains(undone.out, "Deleted 1 reading")) << undone.out;
  EXPECT_TRUE(Contains(Qorhost("readings", {"list"}).out, "25 readings stored"));

  // ... or by a time range.
  const ChildResult ranged =
      Qorhost("readings", {"delete", "--from", "2024-03-05", "--to", "2024-03-05"});
  ASSERT_EQ(ranged.exitCode, 0) << ranged.err;
  EXPECT_FALSE(Contains(Qorhost("readings", {"list"}).out, "2024-03-05"));
  EXPECT_TRUE(Contains(Qorhost("readings", {"list"}).out, "2024-03-04"));
}

// Counts occurrences, including overlapping ones, since each search resumes one character after
// the last hit; for example "aa" occurs 2 times in "aaa". An empty part matches at every position,
// giving text.size() + 1.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(ClerkMistakesTest, SettingsThatCannotBeWrittenDoNotStopAnImport) {
  // A known folder is stored first, so the hive file exists and holds a value before the import
  // runs.
  rtl::TRegIniFile(kSettingsKey).WriteString(u"Import 1. Harbel", u"MRU Folder", u"/before");
  // The settings file cannot be replaced: a folder stands where its new copy is written.
  std::filesystem::create_directories(Config() / "registry" / "HKEY_CURRENT_USER.reg.tmp");
  // Snapshot of the hive, which must stay byte for byte the same after the failed write.
  const std::string hive = ReadAll(Config() / "registry" / "HKEY_CURRENT_USER.reg");

  const ChildResult result = Qorhost("import", {(kSource / "samples" / "sites.txt").string()});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_TRUE(Contains(result.out, "sites inserted  25")) << result.out;
  // The failure to remember the folder is reported exactly once, and the import still exits 0.
  EXPECT_EQ(Count(result.err, "could not be remembered"), 1u) << result.err;
  EXPECT_TRUE(
      Contains(result.err, "The folder \"" + (kSource / "samples").string() +
                               "\" could not be remembered: Failed to set data for "
                               "'MRU Folder': Cannot write \"" +
                               (Config() / "registry" / "HKEY_CURRENT_USER.reg.tmp").string()))
      << result.err;
  EXPECT_EQ(ReadAll(Config() / "registry" / "HKEY_CURRENT_USER.reg"), hive);
}

TEST_F(ClerkMistakesTest, ADamagedSettingsFileIsReportedOnceAndLeftAsItIs) {
  const std::filesystem::path file = Config() / "registry" / "HKEY_CURRENT_USER.reg";
  const std::string damaged = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\n\"MRU Folder\"=\"/x\"\n";
  std::filesystem::create_directories(file.parent_path());
  temp_.WriteBytes("config/registry/HKEY_CURRENT_USER.reg", damaged);

  // info is run without --db; it must still list both plug-in entries and exit 0.
  const ChildResult info = Qorhost("info", {});
  EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
  EXPECT_TRUE(Contains(info.out, "107  QorPlugin_Import") &&
              Contains(info.out, "108  QorPlugin_Export"))
      << info.out;
  // The damage is reported once, even though settings may be read more than once.
  EXPECT_EQ(Count(info.err, "damaged"), 1u) << info.err;
  EXPECT_TRUE(Contains(info.err, "Registry hive \"" + file.string() +
                                     "\" is damaged at line 2: a key line without its closing ']'"))
      << info.err;

  // Work goes on with empty settings, and nothing is written over the file.
  const ChildResult import = Qorhost("import", {(kSource / "samples" / "sites.txt").string()});
  EXPECT_EQ(import.exitCode, 0) << import.out << import.err;
  // The damaged file yields empty settings, so no folder is proposed.
  EXPECT_TRUE(Contains(import.out, "Proposed folder: (none)")) << import.out;
  EXPECT_EQ(Count(import.err, "damaged"), 1u) << import.err;
  Succeeds("readings", {"import", (kSource / "samples" / "readings.csv").string()});
  Succeeds("sets",
           {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt", "--mkdir"});
  Succeeds("export", {"Meters"});
  // After import, readings import, sets create and export, the damaged file is still unchanged.
  EXPECT_EQ(ReadAll(file), damaged);
}

TEST_F(ClerkMistakesTest, AScriptedCloseKeepsTheUsersWindowPlacement) {
  ImportSamples();
  Succeeds("sets",
           {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt", "--mkdir"});
  // Section where the export detail form's placement is kept.
  const std::u16string key = kSettingsKey + u"\\Form Storage\\TFormExportDetail1HarbelText";
  const std::pair<const char16_t*, int32_t> placement[] = {
      {u"Left", 130}, {u"Top", 90}, {u"Width", 900}, {u"Height", 700}, {u"WindowState", 2}};
  {
    rtl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    // The block ends this registry object's life before qorhost is started.
    for (const auto& [name, value] : placement) registry.WriteInteger(name, value);
  }

  // A scripted close must not overwrite the placement that was stored above.
  const ChildResult edit = Qorhost("edit", {"Meters", "--close"});
  ASSERT_EQ(edit.exitCode, 0) << edit.out << edit.err;
  rtl::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key, false));
  // Each of the five values must read back as written; the name is printed on a mismatch.
  for (const auto& [name, value] : placement)
    EXPECT_EQ(registry.ReadInteger(name), value) << rtl::StringToUtf8(name);
}

}  // namespace
}  // namespace hosttest
