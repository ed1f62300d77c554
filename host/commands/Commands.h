// qorhost's commands. Each command lives in a file of its own (Cmd<Name>.cpp, beside this) and
// registers itself with a static CommandRegistration, declaring its own options:
//
//   const CommandRegistration kSites({.name = "sites",
//                                     .summary = "lists the meter sites in the database",
//                                     .options = {LimitOption()},
//                                     .example = "qorhost sites --limit 10",
//                                     .run = RunSites});
//
// The options every command takes (--db, --library, --json, --quiet) need not be declared.
// A command with actions ("readings import", "readings list") declares each action as a
// Command of its own, with its options; its run receives the action's name as the first
// positional argument.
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
  std::vector<OptionSpec> options = {};
  std::string arguments = {};  // positional arguments for the usage line, e.g. "FILE"
  std::string example = {};    // one or more command lines, one per line
  std::vector<Command> actions = {};
  // Answers the process's exit code; may raise UsageError or any std::exception. Actions
  // leave it empty: their command's run runs them.
  std::function<int(const Options&)> run = {};
};

class CommandRegistration {
 public:
  explicit CommandRegistration(Command command);
};

// Every registered command, by name.
const std::map<std::string, Command>& AllCommands();

}  // namespace qorhost
