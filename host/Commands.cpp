/*
 * Keeps the table of commands that each command file's static CommandRegistration fills while the
 * program starts, and builds a command's usage text from its option specs. AllCommands hands the
 * same table out to be looked up by name.
 */
#include "Commands.h"

#include <algorithm>
#include <stdexcept>

namespace qorhost {

namespace {

std::map<std::string, Command>& Table() {
  // A function-local static is built on its first call, so the table exists before any other
  // file's static CommandRegistration constructor adds to it, whatever order those files are
  // initialised in.
  static std::map<std::string, Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  const std::string name = command.name;
  // emplace keeps the first entry under a name, so a second command with the same name throws
  // during static initialisation rather than replacing the first.
  if (!Table().emplace(name, std::move(command)).second)
    throw std::logic_error("qorhost command registered twice: " + name);
}

const std::map<std::string, Command>& AllCommands() {
  return Table();
}

std::string UsageText(const Command& command) {
  std::string text = "usage: qorhost " + command.name;
  for (const OptionSpec& option : command.options) {
    text += " [--" + option.name + (option.valueName.empty() ? "" : " " + option.valueName) + "]";
  }
  if (!command.arguments.empty()) text += " " + command.arguments;
  text += "\n";
  for (const OptionSpec& option : command.options) {
    std::string left = "  --" + option.name;
    if (!option.valueName.empty()) left += " " + option.valueName;
    // Pads the option column to at least 24 characters and always leaves two blanks: "  --library
    // PATH" (16) grows to 24, while a 30-character one grows to 32.
    left.resize(std::max<size_t>(left.size() + 2, 24), ' ');
    text += left + option.help + "\n";
  }
  return text;
}

}  // namespace qorhost
