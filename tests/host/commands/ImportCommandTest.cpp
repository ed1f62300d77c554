// qorhost import and qorhost sites, run as a person or a script runs them: billing files into
// the database, bad input, the JSON Lines output and interrupted imports.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UserFolders.h"
#include "support/TextContains.h"

namespace hosttest {
namespace {

using testsupport::Contains;

// Samples folder under the compile-time SOURCE_ROOT macro; the tests read sites.txt from it and
// expect 25 sites from it.
const std::filesystem::path kSamples = std::filesystem::path(SOURCE_ROOT) / "samples";

// Splits output at '\n'; getline drops each separator and adds no empty entry after a final
// newline, so "a\nb\n" gives {"a", "b"}, while a '\r' before a '\n' stays on its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A 176-character billing line (Windows-1252) with the given site id, serial number and ADC
// value; the other columns are fixed.
std::string BillingLine(const std::string& siteId, const std::string& serial = "00471100",
                        const std::string& adc = "000017") {
  // Cuts text to width or pads it with blanks; width - min(width, size) keeps the unsigned
  // subtraction from wrapping when text is longer, so column("0012", 4) is "0012" and
  // column("Cellar", 40) is "Cellar" with 34 blanks.
  const auto column = [](const std::string& text, size_t width) {
    return text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
  };
  // The widths add up to the 176 characters: 12+8+16+16+4+5+27+40+6+6, then the literals of 12,
  // 13, 6 and 5. The name uses the single bytes \xE9 and \xF1, which the JSON test expects back as
  // UTF-8 "José Muñoz".
  return column(siteId, 12) + column(serial, 8) + column("", 16) + column("Calle Mayor", 16) +
         column("0012", 4) + column("00000", 5) + column("Jos\xE9 Mu\xF1oz", 27) +
         column("Cellar", 40) + column(adc, 6) + column("001234", 6) + "000000000000" +
         "0000000000005" + column("", 6) + "00000";
}

class ImportCommandTest : public UserFolders {
 protected:
  // The database lies under this test's temporary root, so the first import of a test meets an
  // empty database.
  std::string Db() const { return (temp_.Root() / "qorhost.db").string(); }

  // qorhost COMMAND --db <this test's database> ARGS...
  ChildResult Qorhost(const std::string& command, const std::vector<std::string>& args = {}) {
    // The database option comes right after the command name, ahead of the command's own
    // arguments.
    std::vector<std::string> all = {command, "--db", Db()};
    all.insert(all.end(), args.begin(), args.end());
    return RunChild(QORHOST_PATH, all, ChildEnvironment());
  }

  // Returns the native path so the result can be passed straight to qorhost as the FILE argument.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    temp_.WriteBytes(name, bytes);
    return temp_.NativePath(name).string();
  }

  // Every stored site as one JSON line each.
  std::string Sites() {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    const ChildResult result = Qorhost("sites", {"--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
};

TEST_F(ImportCommandTest, FillsTheDatabaseAndASecondImportUpdatesInsteadOfDuplicating) {
  const std::string sample = (kSamples / "sites.txt").string();
  ChildResult first = Qorhost("import", {sample});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Nothing is remembered yet in a fresh run, so no folder is proposed; the second import below
  // proposes the samples folder.
  EXPECT_TRUE(Contains(first.out, "Proposed folder: (none)\n")) << first.out;
  EXPECT_TRUE(Contains(first.out,
                       "  lines read      25\n"
                       "  sites inserted  25\n"
                       "  sites updated   0\n"
                       "  lines failed    0\n"))
      << first.out;

  // Values keep their types: a missing house number is NULL, readings are numbers.
  const std::vector<std::string> sites = Lines(Sites());
  // One stored site per line read, matching the 25 in the summary.
  ASSERT_EQ(sites.size(), 25u);
  EXPECT_EQ(sites[0],
            R"({"SITE":"1204-0031-0007","SBH_SERIALNO":"04711000","STREET":"Calle Mayor",)"
            R"("STREETNO1":"12","STREETNO2":null,"CSTNAME":"José Muñoz",)"
            R"("SITELCT":"Cellar, left of the stairs","ADC_VALF":0,"SBH_VALF":1000,)"
            R"("SBH_UNT":"m3","AMR_SERIALNO":"04711000"})");

  const ChildResult second = Qorhost("import", {sample});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_TRUE(Contains(second.out, "Proposed folder: " + kSamples.string() + "\n"))
      << second.out;  // remembered by the plug-in
  EXPECT_TRUE(Contains(second.out, "  sites inserted  0\n  sites updated   25\n")) << second.out;
  // Re-importing rewrites the same values, so the whole listing is equal to the first, with no
  // duplicate rows.
  EXPECT_EQ(Lines(Sites()), sites);

  const ChildResult table = Qorhost("sites", {"--limit", "2"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const std::vector<std::string> rows = Lines(table.out);
  // Header, a line between it and the data that is not checked, two site rows at 2 and 3, and the
  // count line at 4.
  ASSERT_EQ(rows.size(), 5u) << table.out;
  // rfind(prefix, 0) == 0 is a starts-with test, so only the first columns of the table are
  // pinned.
  EXPECT_EQ(rows[0].rfind("SITE            SBH_SERIALNO  STREET", 0), 0u) << rows[0];
  EXPECT_EQ(rows[2].rfind("1204-0031-0007  04711000      Calle Mayor", 0), 0u) << rows[2];
  EXPECT_EQ(rows[4], "(2 of 25 sites)");
}

TEST_F(ImportCommandTest, BadInputGetsAClearMessageAndLosesNothing) {
  ASSERT_EQ(Qorhost("import", {(kSamples / "sites.txt").string()}).exitCode, 0);
  // Snapshot compared after every case below: no case may add, drop or alter a site.
  const std::string stored = Sites();

  std::string binary;
  // 4096 bytes of generated non-text data, far from any billing line.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 151) % 256);
  // The first sample line again, in UTF-16 (its letters are all below U+0100), then a stray
  // byte: a line of its own that decodes to a replacement character.
  std::string sampleLine;
  // Binary mode leaves the bytes as stored; getline stops at '\n', so a '\r' ending the line is
  // kept in sampleLine.
  std::getline(std::ifstream(kSamples / "sites.txt", std::ios::binary), sampleLine);
  // FF FE is the little-endian UTF-16 byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // Each byte followed by a zero byte is its little-endian UTF-16 unit, which holds for characters
  // below U+0100.
  for (char c : sampleLine + "\n") utf16 += std::string{c, '\0'};
  utf16 += 'x';
  const std::string folder = temp_.Root().string();

  // Each case names a file, the exit code and a text expected somewhere in standard output and
  // error joined; a file that cannot be opened exits 1, bad lines still exit 0.
  const struct {
    const char* what;
    std::string file;
    int exitCode;
    std::string output;  // expected in standard output and error together
  } cases[] = {
      {"missing file", folder + "/missing.txt", 1,
       "qorhost import: Cannot open file \"" + folder +
           "/missing.txt\". No such file or directory\n"},
      {"folder given as file", folder + "/", 1,
       "qorhost import: Cannot open file \"" + folder + "/\". Is a directory\n"},
      {"empty file", WriteFile("empty.txt", ""), 0, "  lines read      0\n"},
      {"binary file", WriteFile("binary.dat", binary), 0,
       "line 1: Source line read failed - Line: 0  Error: "},
      {"UTF-16 with an odd byte count", WriteFile("odd.txt", utf16), 0,
       "line 2: Source line read failed - Line: 1  Error: '' is not a valid floating point "
       "value\n"},
      {"UTF-16 with an odd byte count, the good line", folder + "/odd.txt", 0,
       "  sites updated   1\n"},
      {"short and empty lines", WriteFile("short.txt", "120400310007 0471\r\n\r\n"), 0,
       "line 1: Source line read failed - Line: 0  Error: '' is not a valid floating point "
       "value\nline 2: Source line read failed - Line: 1  Error: '' is not a valid floating "
       "point value\n"},
  };
  // The "good line" case imports odd.txt a second time, after the case that wrote it.
  for (const auto& c : cases) {
    const ChildResult result = Qorhost("import", {c.file});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << "\n" << result.err;
    EXPECT_TRUE(Contains(result.out + result.err, c.output)) << c.what << "\n"
                                                             << result.out << result.err;
    // \x1b is the escape byte that starts terminal control sequences; no error text may pass it
    // through.
    EXPECT_FALSE(Contains(result.err, "\x1b"))
        << c.what << ": control characters reach the terminal";
    // Holds for the updating cases too, because the re-imported first sample line carries the
    // values already stored.
    EXPECT_EQ(Sites(), stored) << c.what;
  }
}

TEST_F(ImportCommandTest, JsonLinesDescribeEveryEventForScripts) {
  // A double quote in the serial tests JSON escaping (12\"34); the trailing "\r\n\r\n" adds an
  // empty second line, hence records 2.
  const std::string file = WriteFile("two.txt", BillingLine("ABCDEFGHIJKL", "12\"34") + "\r\n\r\n");
  const ChildResult result = Qorhost("import", {"--json", file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 7u) << result.out;
  // proposed_folder is null because nothing was imported before in this database.
  EXPECT_EQ(lines[0], R"({"type":"start","file":")" + file +
                          R"(","proposed_folder":null,"options":{"Update_Existing_Records":true,)"
                          R"("Search_Existing_Source":"SITE","Search_Existing_Target":"SITE",)"
                          R"("Use_Route_Name":"0","Use_Sequence":"0"}})");
  EXPECT_EQ(lines[1], R"({"type":"loaded","records":2})");
  // The 12-character site id is shown in groups of four: ABCDEFGHIJKL becomes ABCD-EFGH-IJKL.
  EXPECT_EQ(lines[2], R"({"type":"message","text":"Importing Site ID: ABCD-EFGH-IJKL 12\"34"})");
  // Readings lose their leading zeros and become numbers: the ADC column 000017 gives 17 and
  // 001234 gives 1234.
  EXPECT_EQ(lines[3],
            R"({"type":"record","line":1,"result":"inserted","values":{"SITE":"ABCD-EFGH-IJKL",)"
            R"("SBH_SERIALNO":"12\"34","STREET":"Calle Mayor","STREETNO1":"12","STREETNO2":null,)"
            R"("CSTNAME":"José Muñoz","SITELCT":"Cellar","ADC_VALF":17,"SBH_VALF":1234,)"
            R"("SBH_UNT":"m3","AMR_SERIALNO":"12\"34"}})");
  EXPECT_EQ(lines[4], R"({"type":"message","text":"Importing Site ID:  "})");  // the empty line
  EXPECT_EQ(lines[5], R"({"type":"failed","line":2,"error":"Source line read failed - Line: 1 )"
                      R"( Error: '' is not a valid floating point value"})");
  // Only the prefix is compared, since the elapsed seconds differ from run to run.
  EXPECT_EQ(lines[6].rfind(R"({"type":"summary","file":")" + file +
                               R"(","lines":2,"inserted":1,"updated":0,"failed":1,"seconds":)",
                           0),
            0u)
      << lines[6];
}

// Runs `qorhost import --json FILE`, reads its output until it has stored `records` records,
// sends `signal`, and answers the exit status and everything it wrote. The import cannot get
// ahead: it blocks on the pipe while nothing reads it. The child inherits this test's user
// folders.
struct Interrupted {
  // Raw waitpid status, read with WIFEXITED, WEXITSTATUS and WIFSIGNALED.
  int status = 0;
  std::string out;
};

Interrupted InterruptImport(const std::vector<std::string>& args, long records, int signal) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
  // The child writes its standard output into the pipe; its standard error is inherited.
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    // execv takes non-const char pointers, hence the casts; the strings stay alive because args is
    // held by reference throughout.
    std::vector<char*> argv = {const_cast<char*>(QORHOST_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv needs a null pointer after the last argument.
    argv.push_back(nullptr);
    ::execv(QORHOST_PATH, argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  Interrupted result;
  char buffer[4096];
  bool signalled = false;
  // read returns 0 only once every write end is closed, which is why the parent closes its own
  // copy first; reading goes on after the signal so the child can write its last line and exit.
  for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    result.out.append(buffer, static_cast<size_t>(count));
    // Signals once more than `records` newline-terminated lines have arrived, e.g. 101 for 100;
    // the whole output is recounted on each read.
    if (!signalled && std::count(result.out.begin(), result.out.end(), '\n') > records) {
      ::kill(child, signal);
      signalled = true;
    }
  }
  ::close(pipeEnds[0]);
  ::waitpid(child, &result.status, 0);
  return result;
}

TEST_F(ImportCommandTest, AnInterruptedOrKilledImportLeavesTheDatabaseAsItWas) {
  ASSERT_EQ(Qorhost("import", {(kSamples / "sites.txt").string()}).exitCode, 0);
  const std::string stored = Sites();
  std::string many;
  // Site ids NEW100000000 to NEW100019999: each fills the 12-character column and none repeats.
  for (int i = 0; i < 20000; ++i)
    many += BillingLine("NEW" + std::to_string(100000000 + i)) + "\r\n";
  const std::string file = WriteFile("many.txt", many);
  // Built by hand because InterruptImport runs the program directly, not through Qorhost; the
  // order matches Qorhost's.
  const std::vector<std::string> args = {"import", "--db", Db(), "--json", file};

  const Interrupted interrupted = InterruptImport(args, 100, SIGINT);
  ASSERT_TRUE(WIFEXITED(interrupted.status));
  // 130 is 128 plus SIGINT's number 2, the usual shell status for an interrupted program.
  EXPECT_EQ(WEXITSTATUS(interrupted.status), 130);
  EXPECT_TRUE(Contains(Lines(interrupted.out).back(), R"({"type":"interrupted",)"))
      << Lines(interrupted.out).back();
  // None of the records read before the interrupt remain stored.
  EXPECT_EQ(Sites(), stored);

  const Interrupted killed = InterruptImport(args, 100, SIGKILL);
  // SIGKILL cannot be caught, so the child ends by the signal itself, yet the database still holds
  // only the sample sites.
  ASSERT_TRUE(WIFSIGNALED(killed.status));
  EXPECT_EQ(Sites(), stored);

  // The database is usable afterwards.
  const ChildResult again = Qorhost("import", {file});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // The complete import after both aborted runs stores all 20000 new sites beside the 25 samples.
  EXPECT_EQ(Lines(Sites()).size(), 25u + 20000u);
}

}  // namespace
}  // namespace hosttest
