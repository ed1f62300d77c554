/*
 * Builds the help text from the registered commands. OverviewHelp lists every command with its
 * summary, then the global options and the help flags. CommandHelp finds a command or action by
 * its path through FindCommand. For a command with actions, it shows only the list of actions.
 * Otherwise it shows the usage line, the command's own options, the options of every command and
 * the example lines. OptionLine lays out each option as a names column and help that wraps at
 * kWidth, and ListCommands aligns names and summaries.
 */
#include "HelpText.h"

#include <algorithm>

#include "CommandLine.h"
#include "Suggestion.h"

namespace qorhost {

namespace {

// Wrapped help lines stay within this many columns unless a single word is wider than the space
// left.
constexpr size_t kWidth = 79;
// A command's option help starts at this column; names too long for it push the help onto the next
// line.
constexpr size_t kOptionColumn = 24;
// The overview's options are shorter, and so is their column.
constexpr size_t kOverviewColumn = 18;

// "  --name VALUE" padded to the help's column, then the help wrapped below that column.
std::string OptionLine(const std::string& names, const std::string& help,
                       size_t indent = kOptionColumn) {
  std::string line = "  " + names;
  // At least two spaces must separate names from help. "  --db FILE" (11 characters) is padded to
  // column 24, while names reaching column 23 make the help start on a new line, indented to the
  // column.
  line += line.size() + 2 <= indent ? std::string(indent - line.size(), ' ')
                                    : "\n" + std::string(indent, ' ');
  size_t column = indent;
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find(' ', start);
    if (end == std::string::npos) end = help.size();
    const std::string word = help.substr(start, end - start);
    // The first word of each line is placed whatever its length, so an over-wide word overruns
    // kWidth instead of being moved again and again.
    if (column > indent && column + 1 + word.size() > kWidth) {
      line += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (column > indent) {
      line += ' ';
      ++column;
    }
    line += word;
    column += word.size();
    start = end + 1;
  }
  return line + "\n";
}

std::string Names(const OptionSpec& option) {
  return "--" + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
}

std::string Joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : " ") + name;
  return text;
}

bool IsGlobal(const OptionSpec& option) {
  const std::vector<OptionSpec>& global = GlobalOptions();
  return std::any_of(global.begin(), global.end(),
                     [&](const OptionSpec& g) { return g.name == option.name; });
}

std::string ListCommands(const std::vector<const Command*>& commands) {
  size_t width = 0;
  // Summaries start two spaces past the longest name: with "help" and "version", "help" gets five
  // spaces and "version" two.
  for (const Command* command : commands) width = std::max(width, command->name.size());
  std::string text;
  for (const Command* command : commands) {
    text += "  " + command->name + std::string(width - command->name.size() + 2, ' ') +
            command->summary + "\n";
  }
  return text;
}

}  // namespace

std::string OverviewHelp() {
  std::vector<const Command*> commands;
  for (const auto& [name, command] : AllCommands()) commands.push_back(&command);
  std::string text = "usage: qorhost [OPTIONS] COMMAND [ARGUMENTS]\n\ncommands:\n";
  text += ListCommands(commands);
  text += "\noptions, before or after the command:\n";
  for (const OptionSpec& option : GlobalOptions())
    text += OptionLine(Names(option), option.help, kOverviewColumn);
  text += OptionLine("-h, --help", "this help, or a command's; -V, --version: the versions",
                     kOverviewColumn);
  text += "\n\"qorhost help COMMAND\" describes a command, its options and an example.\n";
  return text;
}

std::string CommandHelp(const std::vector<std::string>& path) {
  const Command* command = FindCommand(path);
  if (!command) {
    std::vector<std::string> known;
    // The path must not be empty, since path.end() - 1 and path.back() are read. For a single
    // name, the suggestions come from all commands; otherwise they come from the parent's actions,
    // and the list is left empty when the parent is unknown too.
    const Command* parent = FindCommand({path.begin(), path.end() - 1});
    if (path.size() == 1) {
      for (const auto& [name, registered] : AllCommands()) known.push_back(name);
    } else if (parent) {
      for (const Command& action : parent->actions) known.push_back(action.name);
    }
    throw UsageError("no command '" + Joined(path) + "'" + DidYouMean(path.back(), known));
  }
  const std::string name = Joined(path);
  std::string text = "qorhost " + name + ": " + command->summary + "\n\n";
  // A command with actions lists only them; each action's options and example appear in that
  // action's own help, reached by the longer path.
  if (!command->actions.empty()) {
    text += "usage: qorhost " + name + " ACTION [OPTIONS] [ARGUMENTS]\n\nactions:\n";
    std::vector<const Command*> actions;
    for (const Command& action : command->actions) actions.push_back(&action);
    text += ListCommands(actions);
    text += "\n\"qorhost help " + name + " ACTION\" describes an action, its options and an " +
            "example.\n";
    return text;
  }
  text += "usage: qorhost " + name + " [OPTIONS]" +
          (command->arguments.empty() ? "" : " " + command->arguments) + "\n";
  std::string own;
  for (const OptionSpec& option : command->options)
    if (!IsGlobal(option)) own += OptionLine(Names(option), option.help);
  if (!own.empty()) text += "\noptions:\n" + own;
  text += "\noptions of every command:\n";
  for (const OptionSpec& option : GlobalOptions()) text += OptionLine(Names(option), option.help);
  if (!command->example.empty()) {
    text += "\nexample:\n";
    size_t start = 0;
    // Each example line is indented two spaces; a trailing newline adds no empty line, because
    // start then equals the size and the loop ends.
    while (start < command->example.size()) {
      size_t end = command->example.find('\n', start);
      if (end == std::string::npos) end = command->example.size();
      text += "  " + command->example.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  return text;
}

}  // namespace qorhost
