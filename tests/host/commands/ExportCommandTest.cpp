// qorhost readings, sets, export and preview, run as a person or a script runs them: the round
// trip on the shipped samples against the expected billing file, the backup on the second
// export, the overwrite answer, the JSON events, the check of the written file, the preview's
// error box, and an export killed midway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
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

// Root of the source tree, from the build's SOURCE_ROOT: the samples and the golden export file
// are read below it.
const std::filesystem::path kSource = std::filesystem::path(SOURCE_ROOT);

// Splits on '\n' only, so a CRLF file leaves '\r' at the end of each line, and a final newline
// adds no empty line. For example, "a\r\nb\n" gives {"a\r", "b"}.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportCommandTest : public UserFolders {
 protected:
  std::filesystem::path Out() const { return temp_.Root() / "out"; }
  std::filesystem::path Billing() const { return Out() / "billing.txt"; }

  void SetUp() override {
    UserFolders::SetUp();
    // Made anew for each test, because every set here names this folder and FolderContents lists
    // it.
    std::filesystem::create_directories(Out());
  }

  Environment Env() const { return QorhostEnvironment(); }

  // Puts the command word first and this test's own database right after it, then the given
  // arguments. For example, ("export", {"Meters"}) gives {"export", "--db", ".../qorhost.db",
  // "Meters"}.
  std::vector<std::string> Arguments(const std::string& command,
                                     const std::vector<std::string>& args) const {
    std::vector<std::string> all = {command, "--db", (temp_.Root() / "qorhost.db").string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }

  ChildResult Qorhost(const std::string& command, const std::vector<std::string>& args = {}) {
    return RunChild(QORHOST_PATH, Arguments(command, args), Env());
  }

  // The ASSERT only returns from this helper. The calling test carries on after a failed step,
  // with the failure recorded.
  void Succeeds(const std::string& command, const std::vector<std::string>& args) {
    const ChildResult result = Qorhost(command, args);
    ASSERT_EQ(result.exitCode, 0) << command << ": " << result.out << result.err;
  }

  // The shipped sample sites and readings, and a set "Meters" writing Out()/billing.txt.
  void ImportSamples(const std::vector<std::string>& setOptions = {}) {
    Succeeds("import", {(kSource / "samples" / "sites.txt").string()});
    Succeeds("readings", {"import", (kSource / "samples" / "readings.csv").string()});
    std::vector<std::string> create = {"create",       "Meters", "--folder",
                                       Out().string(), "--file", "billing.txt"};
    // Extra options such as --output-folder or --from/--to are appended to the create command,
    // after the folder and file name.
    create.insert(create.end(), setOptions.begin(), setOptions.end());
    Succeeds("sets", create);
  }
};

TEST_F(ExportCommandTest, RoundTripWritesTheExpectedFileAndKeepsTheFirstAsBackup) {
  ImportSamples();
  const std::string expected = ReadAll(kSource / "tests" / "golden" / "samples-export.txt");

  ChildResult first = Qorhost("export", {"Meters", "--verify"});
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // The golden file has 25 lines of 225 bytes each, which is also why the summary reports 25
  // lines.
  EXPECT_EQ(ReadAll(Billing()), expected);
  EXPECT_TRUE(Contains(first.out, "Lines in file: 25\n")) << first.out;
  // The "Lines built" line shows up in the summary of a failed export (see
  // FailedExportKeepsEveryFileAndFollowsNoLink); after a successful save it is absent.
  EXPECT_FALSE(Contains(first.out, "Lines built:")) << first.out;
  EXPECT_TRUE(Contains(first.out, "Backup:       (none)\n")) << first.out;
  EXPECT_TRUE(Contains(first.out, "Check:        passed\n")) << first.out;

  // Without an answer and without a terminal the question is answered No.
  std::filesystem::resize_file(Billing(), 225);
  ChildResult refused = Qorhost("export", {"Meters"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(Contains(refused.err,
                       "App Error : Specified output file already exists. Please "
                       "enter the valid file name."))
      << refused.err;
  EXPECT_EQ(std::filesystem::file_size(Billing()), 225u);

  ChildResult second = Qorhost("export", {"Meters", "--yes"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(ReadAll(Billing()), expected);
  // The truncated file is kept under the backup name, and the billing name gets the full export
  // again.
  EXPECT_EQ(ReadAll(Out() / "billing (orig).txt"), expected.substr(0, 225));
  EXPECT_TRUE(Contains(second.out, "Backup:       " + (Out() / "billing (orig).txt").string()))
      << second.out;
}

TEST_F(ExportCommandTest, JsonGivesOneObjectPerEventInOrder) {
  ImportSamples();
  const ChildResult result = Qorhost("export", {"Meters", "--json"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  // 54 lines: one start object, the "started" notification, one message and one progress object
  // for each of the 25 sites, the "finished" notification and the result. So lines[51] is the last
  // progress and lines[53] the result.
  ASSERT_EQ(lines.size(), 1 + 1 + 2 * 25 + 1 + 1u) << result.out;
  EXPECT_TRUE(Contains(lines[0], "\"type\":\"start\"")) << lines[0];
  EXPECT_EQ(lines[1], R"({"type":"notification","name":"started"})");
  EXPECT_EQ(lines[2],
            R"({"type":"message","text":"Exporting Site ID: 1204-0031-0007 04711000: Inserted"})");
  EXPECT_EQ(lines[3], R"({"type":"progress","position":1,"total":25})");
  EXPECT_EQ(lines[51], R"({"type":"progress","position":25,"total":25})");
  EXPECT_EQ(lines[52], R"({"type":"notification","name":"finished"})");
  EXPECT_TRUE(Contains(lines[53], "\"type\":\"result\"") &&
              Contains(lines[53], "\"lines\":25,\"lines_built\":25") &&
              Contains(lines[53], "\"error\":null"))
      << lines[53];
}

TEST_F(ExportCommandTest, OutputFolderGetsTheFileAndPreviewWritesNothing) {
  const std::filesystem::path copies = temp_.Root() / "copies";
  std::filesystem::create_directories(copies);
  // With --output-folder set, the export goes to the copies folder and the set's own folder stays
  // empty, as the checks after the export show.
  ImportSamples({"--output-folder", copies.string()});

  const ChildResult preview = Qorhost("preview", {"Meters"});
  ASSERT_EQ(preview.exitCode, 0) << preview.err;
  const std::vector<std::string> rows = Lines(preview.out);
  // The header, one row for each of the 25 sites, and one more line after them.
  ASSERT_EQ(rows.size(), 1 + 25 + 1u) << preview.out;
  // Unfitted values: the site id without dashes, readings without leading zeros.
  EXPECT_EQ(rows[2].substr(0, 14), "120400310020  ");
  // rows[2] is the second site, 1204-0031-0020: the preview's JSON in a later test gives its SITE
  // as 120400310020.
  EXPECT_TRUE(Contains(rows[2], "  8919  ")) << rows[2];
  EXPECT_FALSE(std::filesystem::exists(copies / "billing.txt"));

  ASSERT_EQ(Qorhost("export", {"Meters"}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(Billing()));
  // 25 lines of 225 bytes.
  EXPECT_EQ(std::filesystem::file_size(copies / "billing.txt"), 25u * 225);
}

// The table's columns line up in characters: the samples' names and streets hold accented
// letters, which take two bytes each in UTF-8.
TEST_F(ExportCommandTest, PreviewColumnsLineUpInCharactersNotBytes) {
  ImportSamples();
  const ChildResult preview = Qorhost("preview", {"Meters", "--yes"});
  ASSERT_EQ(preview.exitCode, 0) << preview.err;
  const std::vector<std::string> rows = Lines(preview.out);
  ASSERT_EQ(rows.size(), 1 + 25 + 1u) << preview.out;
  // Where the last column (the date, without blanks) starts, in characters.
  const auto lastColumn = [](const std::string& line) {
    // Takes everything up to and including the last blank and counts the converted string's length
    // instead of its bytes, so a two-byte letter counts as one.
    return rtl::Utf8ToString(line.substr(0, line.find_last_of(' ') + 1)).size();
  };
  bool multiByte = false;
  for (size_t i = 1; i < 26; ++i) {
    EXPECT_EQ(lastColumn(rows[i]), lastColumn(rows[0])) << rows[0] << "\n" << rows[i];
    // Becomes true once some row converts to a shorter string than its byte count. That proves the
    // rows really held multi-byte letters and that the column check was not passed trivially.
    multiByte = multiByte || rtl::Utf8ToString(rows[i]).size() != rows[i].size();
  }
  EXPECT_TRUE(multiByte) << "the samples should hold accented letters";
}

// A name read from a billing file may hold control characters, a backslash and characters of
// three bytes in UTF-8: the table shows the controls as '?' and the rest as it is, and the row
// keeps the others' columns.
TEST_F(ExportCommandTest, PreviewTableShowsControlsInACellAsQuestionMarks) {
  // The first record of sites.txt without its CRLF: 176 characters, with the name field at offsets
  // 61 to 87, 27 characters wide.
  const std::string line = ReadAll(kSource / "samples" / "sites.txt").substr(0, 176);
  // 9 characters but 11 bytes: the escape character, and the euro sign in three bytes.
  std::string name = "A\x1b[2J\\B \xE2\x82\xAC";  // 9 characters
  // The padding is computed from the byte count: 11 + 27 - 9 = 29 bytes, that is 9 characters plus
  // 18 blanks, which fills the 27-character field.
  name.resize(name.size() + 27 - 9, ' ');
  temp_.WriteBytes("sites-control.txt",
                   "\xEF\xBB\xBF" + line.substr(0, 61) + name + line.substr(88) + "\r\n");
  Succeeds("import", {temp_.NativePath("sites-control.txt").string()});
  const std::string readings = ReadAll(kSource / "samples" / "readings.csv");
  // Keeps the header and the readings written before the first reading of 1204-0031-0020. Only the
  // first site was imported, and a reading of an unknown site fails the whole file.
  temp_.WriteBytes("readings.csv", readings.substr(0, readings.find("1204-0031-0020")));
  Succeeds("readings", {"import", temp_.NativePath("readings.csv").string()});
  Succeeds("sets", {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt"});

  const ChildResult preview = Qorhost("preview", {"Meters"});
  ASSERT_EQ(preview.exitCode, 0) << preview.err;
  const std::vector<std::string> rows = Lines(preview.out);
  // The header, the single site's row, and the line after them.
  ASSERT_EQ(rows.size(), 1 + 1 + 1u) << preview.out;
  EXPECT_FALSE(Contains(preview.out, "\x1b")) << preview.out;
  EXPECT_TRUE(Contains(rows[1], "A?[2J\\B \xE2\x82\xAC  ")) << rows[1];
  // Where the last column (the date, without blanks) starts, in characters.
  const auto lastColumn = [](const std::string& text) {
    return rtl::Utf8ToString(text.substr(0, text.find_last_of(' ') + 1)).size();
  };
  EXPECT_EQ(lastColumn(rows[1]), lastColumn(rows[0])) << rows[0] << "\n" << rows[1];
}

TEST_F(ExportCommandTest, PreviewReportsItsErrorBoxAndTakesTheAnswerToItsQuestion) {
  ImportSamples();
  // Something already sits at the set's file name, so the preview meets the overwrite question.
  temp_.WriteBytes("out/billing.txt", "kept");

  // Answered No, the preview reports a result with 0 records and the error text, then a separate
  // error object, and exits 1.
  const ChildResult refused = Qorhost("preview", {"Meters", "--json", "--no"});
  EXPECT_EQ(refused.exitCode, 1);
  const std::vector<std::string> refusal = Lines(refused.out);
  ASSERT_EQ(refusal.size(), 2u) << refused.out;
  EXPECT_EQ(refusal[0],
            R"({"type":"result","records":0,"error":"App Error : Specified output file already )"
            R"(exists. Please enter the valid file name."})");
  EXPECT_EQ(refusal[1],
            R"({"type":"error","error":"App Error : Specified output file already exists. )"
            R"(Please enter the valid file name."})");

  const ChildResult answered = Qorhost("preview", {"Meters", "--json", "--yes"});
  ASSERT_EQ(answered.exitCode, 0) << answered.err;
  const std::vector<std::string> lines = Lines(answered.out);
  // With Yes, there are 25 record objects and the result, with no start or progress events.
  ASSERT_EQ(lines.size(), 25 + 1u) << answered.out;
  EXPECT_TRUE(Contains(lines[1], R"("SITE":"120400310020","SERIALNO":"04711037")") &&
              Contains(lines[1], R"("CONSUMPTION":37,"DT_RDT_DATE":"2024-03-04")"))
      << lines[1];
  EXPECT_EQ(lines[25], R"({"type":"result","records":25,"error":null})");
  // The preview answered Yes to the question but still left the existing file untouched.
  EXPECT_EQ(ReadAll(Billing()), "kept");
}

TEST_F(ExportCommandTest, VerifyListsCharactersTheCodePageCannotHold) {
  // A billing file in UTF-8 brings a name that Windows-1252 cannot write.
  std::string sites = ReadAll(kSource / "samples" / "sites.txt");
  const std::string line = sites.substr(0, 176);
  std::string name =
      "\xC4\x8C"
      "a\xC4\x8D\xC3\xA1k";  // Čačák
  // Čačák is 5 characters in 8 bytes, so 8 + 27 - 5 = 30 bytes fill the 27-character field.
  name.resize(name.size() + 27 - 5, ' ');
  const std::string utf8Line = line.substr(0, 61) + name + line.substr(88);
  temp_.WriteBytes("sites-utf8.txt", "\xEF\xBB\xBF" + utf8Line + "\r\n");
  Succeeds("import", {temp_.NativePath("sites-utf8.txt").string()});
  // The readings file names the site as three groups of four digits joined by dashes, cut from the
  // record's 12-digit id.
  temp_.WriteBytes("readings.csv", "SITE,VALF,DT_RDT_DATE\n" + line.substr(0, 4) + "-" +
                                       line.substr(4, 4) + "-" + line.substr(8, 4) +
                                       ",1500.5,2024-03-04\n");
  Succeeds("readings", {"import", temp_.NativePath("readings.csv").string()});
  Succeeds("sets", {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt"});

  const ChildResult result = Qorhost("export", {"Meters", "--verify"});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_TRUE(Contains(result.out, "2 characters do not fit the file's code page")) << result.out;
  // Column 62 is the first character of the name field (offset 61). The č at column 64 is reported
  // as well, while á is not.
  EXPECT_TRUE(Contains(result.out, "line 1, column 62 (CSTNAME): \xC4\x8C")) << result.out;
  EXPECT_TRUE(Contains(result.out, "line 1, column 64 (CSTNAME): \xC4\x8D")) << result.out;
  // In the written file, Č and č became '?', and á became the single byte 0xE1, since the file
  // holds one byte per character.
  EXPECT_EQ(ReadAll(Billing()).substr(61, 5), "?a?\xE1k");
}

TEST_F(ExportCommandTest, ReadingsFileWithProblemsStoresNothing) {
  Succeeds("import", {(kSource / "samples" / "sites.txt").string()});
  temp_.WriteBytes("readings.csv",
                   "SITE,VALF,DT_RDT_DATE\r\n"
                   "1204-0031-0007,1000.5,2024-03-04\r\n"
                   "1204-0031-0020,12a,2024-03-04\r\n"
                   "1204-0031-0033,17,2024-02-30\r\n"
                   "9999-9999-9999,17,2024-03-04\r\n");
  const ChildResult bad =
      Qorhost("readings", {"import", temp_.NativePath("readings.csv").string()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(Contains(bad.err, "line 3: '12a' is not a number")) << bad.err;
  EXPECT_TRUE(Contains(bad.err, "line 4: '2024-02-30' is not a date")) << bad.err;

  temp_.WriteBytes("unknown.csv",
                   "SITE,VALF,DT_RDT_DATE\n1204-0031-0007,1,2024-03-04\n"
                   "9999-9999-9999,17,2024-03-04\n");
  const ChildResult unknown =
      Qorhost("readings", {"import", temp_.NativePath("unknown.csv").string()});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_TRUE(Contains(unknown.err, "line 3: unknown site '9999-9999-9999'")) << unknown.err;
  EXPECT_TRUE(Contains(Qorhost("readings", {"list"}).out, "0 readings stored"));
}

TEST_F(ExportCommandTest, CustomRangeExportsTheReadingsOfItsDays) {
  ImportSamples({"--from", "2024-03-05", "--to", "2024-03-06"});
  ASSERT_EQ(Qorhost("export", {"Meters"}).exitCode, 0);
  const std::vector<std::string> lines = Lines(ReadAll(Billing()));
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // Offset 165 holds the reading date as six digits, day, month and year: "050324" is 5 March
    // 2024.
    const std::string date = line.substr(165, 6);
    EXPECT_TRUE(date == "050324" || date == "060324") << date;
  }
  const std::string show = Qorhost("sets", {"show", "Meters"}).out;
  EXPECT_TRUE(Contains(show, "Time range:    Custom 2024-03-05 to 2024-03-06")) << show;
}

// A new set takes the folder the plug-in remembers for the user when none is given.
TEST_F(ExportCommandTest, NewSetTakesTheRememberedFolder) {
  // With neither --folder nor a remembered folder, create fails with exit code 2.
  EXPECT_EQ(Qorhost("sets", {"create", "Meters", "--file", "billing.txt"}).exitCode, 2);
  rtl::TRegIniFile settings(u"\\Software\\QorHost\\" QORHOST_SHORT_VERSION_U16);
  // Writes "MRU Folder" into the section "Export 1. Harbel" under the key named for this version.
  // The next create without --folder takes that value.
  settings.WriteString(u"Export 1. Harbel", u"MRU Folder", rtl::Utf8ToString(Out().string()));
  Succeeds("sets", {"create", "Meters", "--file", "billing.txt"});
  const std::string show = Qorhost("sets", {"show", "Meters"}).out;
  EXPECT_TRUE(Contains(show, "Folder:        " + Out().string() + "\n")) << show;
  EXPECT_TRUE(Contains(show, "Time range:    Up-to-date\n")) << show;
}

// The files of the out folder with their bytes (a link: where it points).
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = ReadAll(entry.path());
    } else {
      files[name] = entry.is_directory() ? "folder" : "other";
    }
  }
  return files;
}

// While another export saves the same file, an export fails at once, says so, and changes
// nothing; the summary reports no lines in the file.
TEST_F(ExportCommandTest, ExportWhileAnotherSavesTheSameFileFailsAtOnce) {
  ImportSamples();
  temp_.WriteBytes("out/billing.txt", "previous\r\n");
  temp_.WriteBytes("out/billing (orig).txt", "older\r\n");
  // The other export holds its temporary file locked for as long as it saves.
  temp_.WriteBytes("out/billing.txt.~tmp", "half of the other export's file");
  const int other = ::open((Out() / "billing.txt.~tmp").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  // flock takes an exclusive lock even on a read-only descriptor. The lock is held until the close
  // after the export.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // Taken while the lock is held, so any change the export makes to the folder, to the leftover
  // temporary file included, shows in the comparison.
  const auto before = FolderContents(Out());

  const ChildResult result = Qorhost("export", {"Meters", "--yes", "--json"});
  ::close(other);
  EXPECT_EQ(result.exitCode, 1);
  // The JSON escapes the quotes around the path, hence the backslashes before them in the expected
  // text.
  EXPECT_TRUE(Contains(result.out, "\"error\":\"Cannot save \\\"" + Billing().string() +
                                       "\\\". It is being written by another export\""))
      << result.out;
  // All 25 lines were built, but none reached the file.
  EXPECT_TRUE(Contains(result.out, "\"output_file\":null,\"lines\":0,\"lines_built\":25,"))
      << result.out;
  EXPECT_EQ(FolderContents(Out()), before);

  // Once the other export is gone, its leftover is replaced.
  const ChildResult next = Qorhost("export", {"Meters", "--yes"});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(ReadAll(Out() / "billing (orig).txt"), "previous\r\n");
  EXPECT_FALSE(std::filesystem::exists(Out() / "billing.txt.~tmp"));
}

// Nothing in the way of a save is followed or removed, and every file that was there before a
// failed export is still there as it was.
TEST_F(ExportCommandTest, FailedExportKeepsEveryFileAndFollowsNoLink) {
  ImportSamples();
  temp_.WriteBytes("victim.txt", "customer data\r\n");
  struct Case {
    const char* what;
    // The cases' lambdas capture nothing, so they convert to this plain function pointer.
    void (*prepare)(const std::filesystem::path& out, const std::filesystem::path& victim);
    std::string message;
  };
  // Quoted path plus ". ", the prefix of the reason in the folder case.
  const std::string billing = "\"" + Billing().string() + "\". ";
  const Case cases[] = {
      {"link at the temporary name",
       [](const std::filesystem::path& out, const std::filesystem::path& victim) {
         std::filesystem::create_symlink(victim, out / "billing.txt.~tmp");
       },
       "Cannot create the temporary file \"" + Billing().string() +
           ".~tmp\". Something is in its place that no earlier export left behind"},
      {"FIFO at the temporary name",
       [](const std::filesystem::path& out, const std::filesystem::path&) {
         ::mkfifo((out / "billing.txt.~tmp").c_str(), 0600);
       },
       "Cannot create the temporary file \"" + Billing().string() +
           ".~tmp\". Something is in its place that no earlier export left behind"},
      {"folder at the file's name",
       [](const std::filesystem::path& out, const std::filesystem::path&) {
         std::filesystem::remove(out / "billing.txt");
         std::filesystem::create_directory(out / "billing.txt");
       },
       "Cannot replace file " + billing + "It is a folder, a link or a device, not a file"},
      {"link at the backup name",
       [](const std::filesystem::path& out, const std::filesystem::path& victim) {
         std::filesystem::remove(out / "billing (orig).txt");
         std::filesystem::create_symlink(victim, out / "billing (orig).txt");
       },
       "Cannot keep the previous file under its backup name \"" +
           (Out() / "billing (orig).txt").string() +
           "\". It is a folder, a link or a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same folder: a previous billing file and an older backup, with the
    // case's obstacle added after them.
    std::filesystem::remove_all(Out());
    std::filesystem::create_directories(Out());
    temp_.WriteBytes("out/billing.txt", "previous\r\n");
    temp_.WriteBytes("out/billing (orig).txt", "older\r\n");
    c.prepare(Out(), temp_.Root() / "victim.txt");
    const auto before = FolderContents(Out());

    const ChildResult result = Qorhost("export", {"Meters", "--yes"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, "Export failed: " + c.message)) << result.err;
    EXPECT_TRUE(Contains(result.out,
                         "Output file:  (none)\nLines in file: 0\n"
                         "Lines built:  25, not saved\nBackup:       (none)\n"))
        << result.out;
    EXPECT_EQ(FolderContents(Out()), before);
    // The file a link points to keeps its bytes, so no link was followed for writing or removing.
    EXPECT_EQ(ReadAll(temp_.Root() / "victim.txt"), "customer data\r\n");
  }
}

// The overwrite question concerns the file that the export writes: the set's folder and the
// last component of its file name, however many folders that name has.
TEST_F(ExportCommandTest, OverwriteQuestionConcernsTheFileWritten) {
  ImportSamples();
  std::filesystem::create_directories(Out() / "sub");
  // Both names end in billing.txt. Per this test's rule, the file asked about is Out()/billing.txt
  // in both rounds, and that file exists.
  for (const char* fileName : {"sub/billing.txt", "../billing.txt"}) {
    SCOPED_TRACE(fileName);
    // The set is made anew in each round with the next file name.
    Succeeds("sets", {"delete", "Meters"});
    Succeeds("sets", {"create", "Meters", "--folder", Out().string(), "--file", fileName});
    temp_.WriteBytes("out/billing.txt", "kept\r\n");
    const ChildResult refused = Qorhost("export", {"Meters", "--no"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Contains(refused.err, "Specified output file already exists.")) << refused.err;
    EXPECT_EQ(ReadAll(Billing()), "kept\r\n");
    // Refusing writes nothing under sub either.
    EXPECT_FALSE(std::filesystem::exists(Out() / "sub" / "billing.txt"));
  }
}

// A name the file system takes is saved, however long: the temporary name stays short.
TEST_F(ExportCommandTest, LongLegalFileNameIsSaved) {
  ImportSamples();
  // 254 characters. The temporary name, if the file name plus ".~tmp" were used as above, would be
  // 259 characters; on this name the test requires it to stay short enough that the save succeeds.
  const std::string name = std::string(250, 'b') + ".txt";
  Succeeds("sets", {"create", "Long", "--folder", Out().string(), "--file", name});
  const ChildResult result = Qorhost("export", {"Long"});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(std::filesystem::file_size(Out() / name), 25u * 225);
}

// Readings wider than 32 bits keep their last six digits, and so does the consumption.
TEST_F(ExportCommandTest, WideReadingsKeepTheirLastSixDigits) {
  Succeeds("import", {(kSource / "samples" / "sites.txt").string()});
  // 4294968296 is 2^32 + 1000. 9999999999 needs 34 bits, and 2147483648 is 2^31, one past the
  // largest signed 32-bit value.
  temp_.WriteBytes("readings.csv",
                   "SITE,VALF,DT_RDT_DATE\n"
                   "1204-0031-0007,4294968296,2024-03-04\n"
                   "1204-0031-0020,9999999999,2024-03-04\n"
                   "1204-0031-0033,2147483648,2024-03-04\n");
  Succeeds("readings", {"import", temp_.NativePath("readings.csv").string()});
  Succeeds("sets", {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt"});
  const ChildResult result = Qorhost("export", {"Meters"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(ReadAll(Billing()));
  ASSERT_EQ(lines.size(), 3u);
  const int64_t readings[] = {4294968296, 9999999999, 2147483648};
  for (size_t i = 0; i < 3; ++i) {
    // The previous reading is the six digits at offset 134 of the written line.
    const int64_t previous = std::stoll(lines[i].substr(134, 6));
    char expected[32];
    // Offsets 140 to 151 hold the reading and then the consumption, each as its last six digits.
    // For example, 4294968296 % 1000000 = 968296, and the consumption is (reading - previous) %
    // 1000000, zero-padded.
    std::snprintf(expected, sizeof expected, "%06lld%06lld",
                  static_cast<long long>(readings[i] % 1000000),
                  static_cast<long long>((readings[i] - previous) % 1000000));
    EXPECT_EQ(lines[i].substr(140, 12), expected) << lines[i];
  }
}

// The new file keeps the permissions of the file it replaces: customer data that only its owner
// could read stays so.
TEST_F(ExportCommandTest, ReplacedFileKeepsItsPermissions) {
  ImportSamples();
  temp_.WriteBytes("out/billing.txt", "previous\r\n");
  std::filesystem::permissions(
      Billing(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(Qorhost("export", {"Meters", "--yes"}).exitCode, 0);
  EXPECT_EQ(std::filesystem::file_size(Billing()), 25u * 225);
  // Masking with perms::all drops any bits beyond the nine read, write and execute bits, so the
  // new file must be exactly owner read and write.
  EXPECT_EQ(std::filesystem::status(Billing()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A file the user may not write is not replaced either: the export fails with the system's
// access-denied message and changes nothing. Run as an unprivileged user, which root has to
// switch to first.
TEST_F(ExportCommandTest, FileTheUserMayNotWriteIsRefused) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "root without setpriv";
  ImportSamples();
  temp_.WriteBytes("out/billing.txt", "previous\r\n");
  std::filesystem::permissions(Billing(), std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  // The same arguments as Qorhost builds, run through RunUnprivileged in the temp root.
  std::vector<std::string> args = Arguments("export", {"Meters", "--yes"});
  const ChildResult result = RunUnprivileged(QORHOST_PATH, args, Env(), temp_.Root());
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "Export failed: Cannot replace file \"" + Billing().string() +
                                       "\". Permission denied"))
      << result.err;
  // Only the old file remains: no backup and no temporary file were left behind.
  EXPECT_EQ(FolderContents(Out()),
            (std::map<std::string, std::string>{{"billing.txt", "previous\r\n"}}));
}

// Whenever the exporting process dies, the billing file's name holds either the previous file
// or the complete new one.
TEST_F(ExportCommandTest, ExportKilledMidwayLeavesACompleteFile) {
  // Enough sites that the kills below can land while the export is still under way.
  constexpr int kSites = 60000;
  std::string sites, readings = "SITE,VALF,DT_RDT_DATE\n";
  for (int i = 0; i < kSites; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "7777%08d", i);
    const std::string site(id);
    // 12 + 8 + 16 + 25 + 27 + 40 + 24 + 13 + 6 + 5 = 176 characters before the CRLF: the same
    // record width as the 176 characters cut from sites.txt above.
    sites += site + "04711000" + std::string(16, ' ') + "Calle Mayor     0012    3" +
             "Anna Schmidt" + std::string(15, ' ') + "Cellar" + std::string(34, ' ') +
             "000025001000000000000000" + "0000000000005" + std::string(6, ' ') + "00000\r\n";
    // The readings name each site in dashed form, for example 7777-0000-0042 for 777700000042.
    readings += site.substr(0, 4) + "-" + site.substr(4, 4) + "-" + site.substr(8, 4) +
                ",1234.5,2024-03-04\n";
  }
  temp_.WriteBytes("sites.txt", sites);
  temp_.WriteBytes("readings.csv", readings);
  Succeeds("import", {temp_.NativePath("sites.txt").string()});
  Succeeds("readings", {"import", temp_.NativePath("readings.csv").string()});
  Succeeds("sets", {"create", "Meters", "--folder", Out().string(), "--file", "billing.txt"});

  const std::vector<std::string> args = Arguments("export", {"Meters", "--yes"});
  // The kill lands at a different point in each round. An early one may find nothing written yet,
  // which the previous-file branch below accepts.
  for (int delayMs : {20, 150, 400, 800, 1500}) {
    SCOPED_TRACE(delayMs);
    temp_.WriteBytes("out/billing.txt", "previous\r\n");
    const pid_t child = fork();
    if (child == 0) {
      // A variable with no value is removed from the child's environment instead of being set
      // empty.
      for (const auto& [name, value] : Env())
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
      std::vector<char*> argv = {const_cast<char*>(QORHOST_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      // Output goes to /dev/null so that 54 lines of reports need no reader. If the redirect or
      // the exec fails, the child ends with 127.
      if (::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(127);
      ::execv(QORHOST_PATH, argv.data());
      ::_exit(127);
    }
    // The waitpid after the kill reaps the child, so it cannot still be writing while the file is
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    const std::string written = ReadAll(Billing());
    // The old file is untouched: the export died before replacing it.
    if (written == "previous\r\n") continue;
    // Otherwise the new file must be whole: 60000 lines of 225 bytes, 13,500,000 bytes, with each
    // line's CRLF at offsets 223 and 224.
    ASSERT_EQ(written.size(), static_cast<size_t>(kSites) * 225);
    for (size_t at = 0; at < written.size(); at += 225)
      ASSERT_EQ(written.substr(at + 223, 2), "\r\n");
    // Once replaced, the previous file must have been kept under the backup name.
    EXPECT_EQ(ReadAll(Out() / "billing (orig).txt"), "previous\r\n");
  }
}

}  // namespace
}  // namespace hosttest
