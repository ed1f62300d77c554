// qorhost's command line as people expect it: options before or after the command, help and
// versions everywhere, a hint for a mistyped name, a non-zero exit for every failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SampleSession.h"

namespace hosttest {
namespace {

enum class Stream { Out, Err };

struct Case {
  std::vector<std::string> args;  // "DB" stands for the samples' database
  Environment environment;
  int exitCode;
  Stream stream;
  std::string fragment;
};

class CommandLineTest : public SampleSession {
 protected:
  std::vector<std::string> WithDatabase(std::vector<std::string> args) const {
    for (std::string& arg : args)
      if (arg == "DB") arg = Database().string();
    return args;
  }
};

TEST_F(CommandLineTest, EveryFormGivesItsExitCodeAndText) {
  const std::string db = Database().string();
  // In order: the two exports show the question of the second.
  const std::vector<Case> cases = {
      {{"--db", "DB", "sites", "--limit", "1"}, {}, 0, Stream::Out, "(1 of 25 sites)"},
      {{"sites", "--limit", "1", "--db", "DB"}, {}, 0, Stream::Out, "(1 of 25 sites)"},
      {{"--limit", "1", "--db", "DB", "--quiet", "sites"}, {}, 0, Stream::Out, "(1 of 25 sites)"},
      {{"--library", LIBRARY_PATH, "info"}, {}, 0, Stream::Out, "108  QorPlugin_Export"},
      {{"readings", "--db", "DB", "list", "--limit", "1"}, {}, 0, Stream::Out, "25 readings"},
      {{"sites"}, {{"QORHOST_DB", db}}, 0, Stream::Out, "(25 sites)"},
      {{"--db", "DB", "sites"},
       {{"QORHOST_DB", "/nonexistent/q.db"}},
       0,
       Stream::Out,
       "(25 sites)"},
      {{"--version"}, {}, 0, Stream::Out, "qorhost " QORHOST_SHORT_VERSION "."},
      {{"-V"}, {}, 0, Stream::Out, "lHarbel " QORHOST_SHORT_VERSION "."},
      {{"version"}, {}, 0, Stream::Out, "qorhost " QORHOST_SHORT_VERSION "."},
      {{"--version", "--library", "/nonexistent/lib.so"},
       {},
       1,
       Stream::Err,
       "Cannot open file \"/nonexistent/lib.so\". No such file or directory"},
      {{"-h"}, {}, 0, Stream::Out, "\"qorhost help COMMAND\""},
      {{"readings", "import", "--help"}, {}, 0, Stream::Out, "example:\n  qorhost readings import"},
      {{"sets", "create", "--help"}, {}, 0, Stream::Out, "--folder DIR"},
      {{"import", "x", "--help"}, {}, 0, Stream::Out, "usage: qorhost import [OPTIONS] FILE"},
      {{"help", "sets", "create"}, {}, 0, Stream::Out, "example:\n  qorhost sets create"},
      {{"sets", "-h"}, {}, 0, Stream::Out, "create  makes an export set"},
      {{"improt"}, {}, 2, Stream::Err, "did you mean 'import'?"},
      {{"sites", "--limt", "3"}, {}, 2, Stream::Err, "did you mean '--limit'?"},
      {{"readings", "lsit"}, {}, 2, Stream::Err, "did you mean 'list'?"},
      {{"help", "exprot"}, {}, 2, Stream::Err, "did you mean 'export'?"},
      {{"sets"}, {}, 2, Stream::Err, "give one of its actions: create, list, show, delete"},
      {{"--db", "DB", "edit", "Meters", "--set", "cxTextEditName=", "--click", "ActionSave"},
       {},
       1,
       Stream::Err,
       "Name of export set cannot be empty"},
      {{"--db", "DB", "edit", "Meters", "--key", "Ctrl+Q"}, {}, 1, Stream::Err, "answers Ctrl+Q"},
      {{"--db", "DB", "edit", "Meters", "--set", "cxComboBoxTimeRange=Fortnight"},
       {},
       1,
       Stream::Err,
       "Error: "},
      {{"--db", "DB", "edit", "Meters", "--set", "cxTextEditName=  Monthly  "},
       {},
       0,
       Stream::Out,
       "cxTextEditName: Text=  Monthly  ,"},
      {{"--db", "DB", "readings", "import", "/nonexistent/readings.csv"},
       {},
       1,
       Stream::Err,
       "Cannot open file \"/nonexistent/readings.csv\". No such file or directory"},
      {{"--db", "DB", "export", "Meters"}, {}, 0, Stream::Out, "Lines in file: 25"},
      {{"--db", "DB", "export", "Meters"}, {}, 1, Stream::Err, "give --yes to replace it"},
      {{"--db", "DB", "export", "Meters"},
       {},
       1,
       Stream::Err,
       "Specified output file already exists. Please enter the valid file name."},
      {{"--db", "DB", "preview", "Meters"}, {}, 1, Stream::Err, "give --yes to replace it"},
      {{"--db", "DB", "export", "Meters", "--no"}, {}, 1, Stream::Err, "already exists"},
      {{"--db", "DB", "export", "Nope", "--json"}, {}, 1, Stream::Out, "{\"type\":\"error\""},
      // Help wins over what else is wrong on the line.
      {{"import", "--bogus", "--help"}, {}, 0, Stream::Out, "usage: qorhost import [OPTIONS] FILE"},
      {{"sets", "create", "-h", "--range"}, {}, 0, Stream::Out, "usage: qorhost sets create"},
      // "--" ends the options: what follows is an argument, whatever it looks like.
      {{"--db", "DB", "sites", "--", "--limit"}, {}, 2, Stream::Err, "takes no arguments"},
      {{"--db", "DB", "readings", "import", "--quiet", "--", "/nonexistent/-r.csv"},
       {},
       1,
       Stream::Err,
       "Cannot open file \"/nonexistent/-r.csv\""},
      // An action's missing or extra arguments are named as such.
      {{"sets", "show"}, {}, 2, Stream::Err, "sets show: give exactly one export set NAME"},
      {{"sets", "list", "extra"}, {}, 2, Stream::Err, "sets list: takes no arguments"},
      {{"readings", "import"}, {}, 2, Stream::Err, "readings import: give exactly one FILE"},
      {{"readings", "list", "x"}, {}, 2, Stream::Err, "readings list: takes no arguments"},
      // Options without a command are a command line that does not fit, as no arguments are.
      {{}, {}, 2, Stream::Err, "usage: qorhost [OPTIONS] COMMAND"},
      {{"--db", "DB"}, {}, 2, Stream::Err, "usage: qorhost [OPTIONS] COMMAND"},
      {{"--json"}, {}, 2, Stream::Out, "{\"type\":\"error\",\"error\":\"qorhost: give a command"},
      // A flag takes no value: "--json=false" would otherwise mean --json.
      {{"--db", "DB", "sites", "--json=false"}, {}, 2, Stream::Err, "--json takes no value"},
      {{"--quiet=no", "--db", "DB", "sites"}, {}, 2, Stream::Err, "--quiet takes no value"},
      // A limit is a whole number of 0 or more, for readings as for sites.
      {{"--db", "DB", "readings", "list", "--limit", "-1"}, {}, 2, Stream::Err, "not '-1'"},
      {{"--db", "DB", "readings", "list", "--limit", "2x"}, {}, 2, Stream::Err, "not '2x'"},
      // A mistyped option points to the page of the command that has the option.
      {{"sets", "create", "M", "--fodler", "x"},
       {},
       2,
       Stream::Err,
       "\"qorhost help sets create\""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = WithDatabase(c.args);
    const ChildResult result = Qorhost(args, c.environment);
    std::ostringstream where;
    for (const std::string& arg : args) where << arg << ' ';
    EXPECT_EQ(result.exitCode, c.exitCode) << where.str() << "\n" << result.out << result.err;
    EXPECT_TRUE(Contains(c.stream == Stream::Out ? result.out : result.err, c.fragment))
        << where.str() << "\nwants: " << c.fragment << "\n"
        << result.out << result.err;
  }
}

// The names listed under "commands:" or "actions:" of a help page.
std::vector<std::string> ListedNames(const std::string& page, const std::string& heading) {
  std::vector<std::string> names;
  std::istringstream lines(page.substr(page.find(heading + "\n") + heading.size() + 1));
  for (std::string line; std::getline(lines, line) && line.rfind("  ", 0) == 0;)
    names.push_back(line.substr(2, line.find(' ', 2) - 2));
  return names;
}

TEST_F(CommandLineTest, HelpFitsOneScreenAndEveryCommandHasAnExample) {
  const ChildResult help = Qorhost({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  std::istringstream lines(help.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_LE(count, 24);

  const std::vector<std::string> commands = ListedNames(help.out, "commands:");
  EXPECT_GE(commands.size(), 12u) << help.out;
  for (const std::string& command : commands) {
    const ChildResult page = Qorhost({"help", command});
    ASSERT_EQ(page.exitCode, 0) << command << page.err;
    if (!Contains(page.out, "actions:")) {
      EXPECT_TRUE(Contains(page.out, "example:\n  qorhost ")) << page.out;
      continue;
    }
    for (const std::string& action : ListedNames(page.out, "actions:")) {
      const ChildResult actionPage = Qorhost({command, action, "--help"});
      EXPECT_EQ(actionPage.exitCode, 0) << command << " " << action;
      EXPECT_TRUE(Contains(actionPage.out, "example:\n  qorhost " + command + " " + action))
          << actionPage.out;
    }
  }
}

TEST_F(CommandLineTest, AFullStandardOutputIsAWriteError) {
  const ChildResult result = RunChild(
      "/bin/sh", {"-c", "\"$0\" --db \"$1\" sites >/dev/full", QORHOST_PATH, Database().string()},
      Env());
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(Contains(result.err, "qorhost: write error")) << result.err;
}

// A file whose name starts with a dash is imported after "--".
TEST_F(CommandLineTest, DoubleDashEndsTheOptions) {
  std::filesystem::copy_file(Sample("sites.txt"), temp_.Root() / "-sites.txt");
  const ChildResult result =
      RunChild("/bin/sh",
               {"-c", "cd \"$1\" && exec \"$0\" --db \"$2\" import --quiet -- -sites.txt",
                QORHOST_PATH, temp_.Root().string(), Database().string()},
               Env());
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_TRUE(Contains(result.out, "sites updated   25")) << result.out << result.err;
}

// On a terminal the readings import draws its progress as wide as the terminal, whatever COLUMNS
// says; where the terminal tells no width COLUMNS does, and a width beyond any terminal is not
// taken.
TEST_F(CommandLineTest, ProgressIsAsWideAsTheTerminal) {
  if (!CanRunOnTerminal()) GTEST_SKIP() << "no script(1)";
  struct Case {
    const char* terminalColumns;
    const char* columnsVariable;
    size_t barWidth;
  };
  for (const Case& c : {Case{"50", "200", 49}, Case{"0", "120", 119}, Case{"0", "100000", 79},
                        Case{"0", "99999999999", 79}}) {
    SCOPED_TRACE(std::string(c.terminalColumns) + " " + c.columnsVariable);
    Environment environment = Env();
    environment["COLUMNS"] = c.columnsVariable;
    const ChildResult result = RunOnTerminal(
        "stty cols " + std::string(c.terminalColumns) +
            " rows 20; exec \"$0\" --db \"$1\" readings import \"$2\"",
        {QORHOST_PATH, Database().string(), Sample("readings.csv").string()}, environment);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const size_t bar = result.out.find("\r[");
    ASSERT_NE(bar, std::string::npos) << result.out.substr(0, 500);
    const size_t end = result.out.find_first_of("\r\n", bar + 1);
    EXPECT_EQ(end - bar - 1, c.barWidth) << result.out.substr(0, 500);
  }
}

}  // namespace
}  // namespace hosttest
