// qorhost: the reference host of the plug-in library. It loads the library at run time, as the
// meter-reading application does, and drives its plug-ins from the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "commands/CommandLine.h"
#include "commands/HelpText.h"
#include "report/JsonLines.h"
#include "report/Progress.h"

namespace {

constexpr int kFailed = 1;
constexpr int kWrongCommandLine = 2;

// A failure as the user asked for output: an "error" object on standard output with --json,
// else a line on standard error.
void ReportFailure(bool json, const std::string& message) {
  if (json) {
    qorhost::JsonLinesWriter out(stdout);
    out.Write(qorhost::JsonObject().Add("type", "error").Add("error", message));
    out.Flush();
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

std::string Where(const std::vector<std::string>& path) {
  std::string where = "qorhost";
  for (const std::string& name : path) where += " " + name;
  return where;
}

// Output that could not be written (a full disk, a closed pipe) fails the command.
int Finish(int code) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int error = errno;
  std::fprintf(stderr, "qorhost: write error%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return kFailed;
}

// Where to read about a command line that does not fit: the page of the command concerned.
void PrintHelpHint(const std::vector<std::string>& command) {
  if (command.empty() || command[0] == "help")
    std::fprintf(stderr, "\"qorhost --help\" lists the commands and options.\n");
  else
    std::fprintf(stderr, "\"%s\" describes the command.\n",
                 ("qorhost help" + Where(command).substr(std::string("qorhost").size())).c_str());
}

int Run(const std::vector<std::string>& args) {
  // Known before the command line is read, so that a fault in it is reported as JSON too;
  // after "--" the word is an argument.
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  const bool json = std::find(args.begin(), optionsEnd, "--json") != optionsEnd;
  qorhost::CommandLine line;
  try {
    line = qorhost::ParseCommandLine(args);
  } catch (const qorhost::MissingCommand& error) {
    if (json)
      ReportFailure(json, error.what());
    else
      std::fputs(qorhost::OverviewHelp().c_str(), stderr);
    return kWrongCommandLine;
  } catch (const qorhost::UsageError& error) {
    ReportFailure(json, error.what());
    if (!json) PrintHelpHint(error.Command());
    return kWrongCommandLine;
  }
  qorhost::SetProgressShown(!line.options.Quiet());
  const std::string where = Where(line.path);
  try {
    return line.command->run(line.options);
  } catch (const qorhost::UsageError& error) {
    ReportFailure(json, json ? error.what() : where + ": " + error.what());
    if (!json) PrintHelpHint(line.path);
    return kWrongCommandLine;
  } catch (const std::exception& error) {
    ReportFailure(json, json ? error.what() : where + ": " + error.what());
    return kFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return Finish(Run(std::vector<std::string>(argv + 1, argv + argc)));
}
