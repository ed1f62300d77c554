/*
 * Keeps the table of registered commands, by name: each CommandRegistration adds one and throws
 * logic_error on a repeated name, and AllCommands reads it.
 */
#include "Commands.h"

#include <stdexcept>

namespace qorhost {

namespace {

std::map<std::string, Command>& Table() {
  // A function-local static is built on first use, so registrations made by other files' static
  // objects find it ready.
  static std::map<std::string, Command> commands;
  return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  const std::string name = command.name;
  if (!Table().emplace(name, std::move(command)).second)
    throw std::logic_error("qorhost command registered twice: " + name);
}

const std::map<std::string, Command>& AllCommands() {
  return Table();
}

}  // namespace qorhost
