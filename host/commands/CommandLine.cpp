#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

#include "Suggestion.h"
#include "store/HostDatabase.h"

namespace qorhost {

namespace {

const OptionSpec kHelp{"help", "", "show the help"};

bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' && arg != "--";
}

// The commands, or a command's actions, that may follow.
std::vector<const Command*> Choices(const Command* command) {
  std::vector<const Command*> choices;
  if (!command) {
    for (const auto& [name, registered] : AllCommands()) choices.push_back(&registered);
  } else {
    for (const Command& action : command->actions) choices.push_back(&action);
  }
  return choices;
}

std::vector<std::string> NamesOf(const std::vector<const Command*>& commands) {
  std::vector<std::string> names;
  for (const Command* command : commands) names.push_back(command->name);
  return names;
}

std::string Where(const std::vector<std::string>& path) {
  std::string where = "qorhost";
  for (const std::string& name : path) where += " " + name;
  return where;
}

bool TakesValue(const std::vector<OptionSpec>& options, const std::string& arg) {
  return std::any_of(options.begin(), options.end(), [&](const OptionSpec& o) {
    return !o.valueName.empty() && arg == "--" + o.name;
  });
}

bool TakesValue(const Command& command, const std::string& arg) {
  return TakesValue(command.options, arg) ||
         std::any_of(command.actions.begin(), command.actions.end(),
                     [&](const Command& action) { return TakesValue(action, arg); });
}

// Whether an option given before the command's (or action's) name takes the next argument as
// its value: a global option, or one of the commands that do.
bool TakesValueBeforeName(const std::string& arg) {
  if (arg.find('=') != std::string::npos) return false;
  if (TakesValue(GlobalOptions(), arg)) return true;
  return std::any_of(AllCommands().begin(), AllCommands().end(),
                     [&](const auto& entry) { return TakesValue(entry.second, arg); });
}

// The command's and action's names, which qorhost finds itself: CLI11 would take an argument
// that happens to be a command's name (an export set named "list", "help import") for that
// command. The other arguments stay, in order, for the command's own parser.
struct Split {
  const Command* command = nullptr;  // the command or action named last; nullptr for none
  std::vector<std::string> path;
  std::vector<std::string> rest;
};

Split SplitNames(const std::vector<std::string>& args) {
  Split split;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool wantsName = !split.command || !split.command->actions.empty();
    if (arg == "--" && split.command && split.command->actions.empty()) {
      split.rest.insert(split.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                        args.end());
      break;
    }
    if (IsOption(arg) || !wantsName) {
      split.rest.push_back(arg);
      // An option's value, which may look like anything, before a name.
      if (wantsName && TakesValueBeforeName(arg) && i + 1 < args.size())
        split.rest.push_back(args[++i]);
      continue;
    }
    const std::vector<const Command*> choices = Choices(split.command);
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const Command* c) { return c->name == arg; });
    if (found == choices.end()) {
      const std::string what = split.command ? Where(split.path) + ": unknown action '"
                                             : std::string("qorhost: unknown command '");
      throw UsageError(what + arg + "'" + DidYouMean(arg, NamesOf(choices)), split.path);
    }
    split.command = *found;
    split.path.push_back(arg);
  }
  return split;
}

// One command's options as CLI11 reads them, and reading them back in command-line order.
class OptionParser {
 public:
  explicit OptionParser(const Command* command) : app_("qorhost", "qorhost") {
    app_.set_help_flag();
    // Unknown names are collected, not refused, so that the refusal can suggest a name.
    app_.allow_extras();
    help_ = app_.add_flag("-h,--help")->description(kHelp.help);
    if (!command) version_ = app_.add_flag("-V,--version")->description("show the versions");
    if (command)
      for (const OptionSpec& declared : command->options) Add(declared);
    for (const OptionSpec& global : GlobalOptions()) Add(global);
    if (command && command->actions.empty()) app_.add_option("arguments", arguments_);
  }

  void Parse(const std::vector<std::string>& args, const std::vector<std::string>& path) {
    RefuseFlagValues(args, path);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
      app_.parse(reversed);
    } catch (const CLI::ParseError& error) {
      throw UsageError(Where(path) + ": " + error.what(), path);
    }
    std::vector<std::string> extras = app_.remaining(false);
    // CLI11 passes on the "--" that ended the options; what followed it went to the arguments.
    std::erase(extras, "--");
    if (extras.empty()) return;
    const std::string& first = extras.front();
    if (IsOption(first)) {
      const std::string name = first.substr(0, first.find('='));
      std::vector<std::string> known = {"--help"};
      for (const auto& [option, declared] : declared_) known.push_back("--" + declared->name);
      throw UsageError(Where(path) + ": unknown option " + name + DidYouMean(name, known), path);
    }
    throw UsageError(Where(path) + ": unexpected argument '" + first + "'", path);
  }

  bool Help() const { return help_->count() > 0; }
  bool Version() const { return version_ && version_->count() > 0; }

  // The options in the order given, then the positional arguments.
  void ReadInto(Options& options) const {
    std::map<const CLI::Option*, size_t> seen;
    for (const CLI::Option* option : app_.parse_order()) {
      const auto known = declared_.find(option);
      if (known == declared_.end()) continue;
      const size_t index = seen[option]++;
      const std::vector<std::string>& results = option->results();
      const bool flag = known->second->valueName.empty();
      options.Add(known->second->name, !flag && index < results.size() ? results[index] : "");
    }
    for (const std::string& argument : arguments_) options.AddPositional(argument);
  }

 private:
  // CLI11 would read "--json=false" as --json given; a flag is given or not.
  void RefuseFlagValues(const std::vector<std::string>& args,
                        const std::vector<std::string>& path) const {
    for (const std::string& arg : args) {
      if (arg == "--") return;
      const size_t equals = arg.find('=');
      if (arg.rfind("--", 0) != 0 || equals == std::string::npos) continue;
      const std::string name = arg.substr(2, equals - 2);
      const bool flag = name == "help" || name == "version" ||
                        std::any_of(declared_.begin(), declared_.end(), [&](const auto& entry) {
                          return entry.second->name == name && entry.second->valueName.empty();
                        });
      if (flag) throw UsageError(Where(path) + ": --" + name + " takes no value", path);
    }
  }

  void Add(const OptionSpec& declared) {
    for (const auto& [option, known] : declared_)
      if (known->name == declared.name) return;  // declared by the command and global alike
    CLI::Option* option =
        declared.valueName.empty()
            ? app_.add_flag("--" + declared.name, declared.help)
            : app_.add_option("--" + declared.name, declared.help)->type_name(declared.valueName);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    declared_[option] = &declared;
  }

  CLI::App app_;
  CLI::Option* help_ = nullptr;
  CLI::Option* version_ = nullptr;
  std::map<const CLI::Option*, const OptionSpec*> declared_;
  std::vector<std::string> arguments_;
};

const Command& RegisteredCommand(const std::string& name) {
  const auto found = AllCommands().find(name);
  if (found == AllCommands().end())
    throw std::logic_error("qorhost has no command '" + name + "' registered");
  return found->second;
}

// Whether "-h" or "--help" comes before any "--".
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") return true;
  }
  return false;
}

CommandLine HelpFor(const std::vector<std::string>& path) {
  CommandLine line;
  line.path = path;
  for (const std::string& name : path) line.options.AddPositional(name);
  line.command = &RegisteredCommand("help");
  return line;
}

}  // namespace

const std::vector<OptionSpec>& GlobalOptions() {
  static const std::vector<OptionSpec> options = {DatabaseOption(), LibraryOption(), JsonOption(),
                                                  QuietOption()};
  return options;
}

const Command* FindCommand(const std::vector<std::string>& path) {
  const Command* command = nullptr;
  for (const std::string& name : path) {
    const std::vector<const Command*> choices = Choices(command);
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [&](const Command* c) { return c->name == name; });
    if (found == choices.end()) return nullptr;
    command = *found;
  }
  return command;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  const Split split = SplitNames(args);
  OptionParser parser(split.command);
  try {
    parser.Parse(split.rest, split.path);
  } catch (const UsageError&) {
    // Whoever asks for help is shown it, however the rest of the line is wrong.
    if (!AsksForHelp(split.rest)) throw;
    const bool helpCommand = !split.path.empty() && split.path[0] == "help";
    return HelpFor(helpCommand ? std::vector<std::string>() : split.path);
  }

  CommandLine line;
  line.path = split.path;
  parser.ReadInto(line.options);
  if (!split.command && !parser.Help() && !parser.Version()) throw MissingCommand();
  if (parser.Help()) {
    // The help of the command named, with the arguments given to "help" itself.
    Options help;
    for (const auto& [name, value] : line.options.InOrder()) help.Add(name, value);
    const bool helpCommand = !split.path.empty() && split.path[0] == "help";
    for (const std::string& name : helpCommand ? line.options.Positional() : split.path)
      help.AddPositional(name);
    line.options = help;
    line.command = &RegisteredCommand("help");
    return line;
  }
  if (!split.command) {
    line.command = &RegisteredCommand("version");
    return line;
  }
  if (!split.command->actions.empty()) {
    std::string actions;
    for (const Command& action : split.command->actions)
      actions += (actions.empty() ? "" : ", ") + action.name;
    throw UsageError(Where(split.path) + ": give one of its actions: " + actions, split.path);
  }
  const Command& command = RegisteredCommand(split.path[0]);
  line.command = &command;
  if (split.path.size() > 1) {
    // The command's run finds its action as the first argument.
    Options withAction;
    for (const auto& [name, value] : line.options.InOrder()) withAction.Add(name, value);
    for (size_t i = 1; i < split.path.size(); ++i) withAction.AddPositional(split.path[i]);
    for (const std::string& argument : line.options.Positional())
      withAction.AddPositional(argument);
    line.options = withAction;
  }
  return line;
}

}  // namespace qorhost
