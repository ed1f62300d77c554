// Reading qorhost's command line: the command (and its action), its options and arguments.
// Options that every command takes may come before or after the command's name; "-h" and
// "--help" anywhere ask for the help of the command given, "-V" and "--version" for the versions.
#pragma once

#include <string>
#include <vector>

#include "Commands.h"
#include "Options.h"

namespace qorhost {

// A command line without a command's name (no arguments at all, or options only).
class MissingCommand : public UsageError {
 public:
  MissingCommand() : UsageError("qorhost: give a command; \"qorhost --help\" lists them") {}
};

// The options that every command takes.
const std::vector<OptionSpec>& GlobalOptions();

struct CommandLine {
  const Command* command = nullptr;  // the registered command to run
  std::vector<std::string> path;     // the names given: {"readings", "import"}
  Options options;
};

// Raises UsageError, naming the command and suggesting the name meant where one is close;
// MissingCommand when no command is named and neither help nor the versions are asked for.
// "--help" answers the "help" command with the path given as its arguments, "--version" the
// "version" command.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The command or action at `path`, or nullptr.
const Command* FindCommand(const std::vector<std::string>& path);

}  // namespace qorhost
