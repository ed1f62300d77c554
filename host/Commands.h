// qorhost's commands. Each command lives in a file of its own (host/Cmd<Name>.cpp) and
// registers itself with a static CommandRegistration:
//
//   const CommandRegistration kInfo({.name = "info",
//                                    .summary = "lists the plug-ins that the library offers",
//                                    .options = {LibraryOption()},
//                                    .run = RunInfo});
//
// main looks the command up by name, parses its options and runs it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Options.h"

namespace qorhost {

struct Command {
  std::string name;
  std::string summary;  // one line for the list of commands
  std::vector<OptionSpec> options;
  std::string arguments = {};  // positional arguments for the usage line, e.g. "FILE"
  // Answers the process's exit code; may raise UsageError or any std::exception.
  std::function<int(const Options&)> run;
};

class CommandRegistration {
 public:
  explicit CommandRegistration(Command command);
};

// Every registered command, by name.
const std::map<std::string, Command>& AllCommands();

// "usage: qorhost NAME [--option VALUE]... ARGUMENTS" followed by one line per option.
std::string UsageText(const Command& command);

}  // namespace qorhost
