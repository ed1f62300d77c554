// The options and arguments of one qorhost command line, as the command line parser found them
// (CommandLine.h), and the options that several commands share.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

// A command line that does not fit the command; main prints where to find the command's help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // `command`: the command or action ({"sets", "create"}) whose help page describes the fault.
  UsageError(const std::string& message, std::vector<std::string> command)
      : std::runtime_error(message), command_(std::move(command)) {}

  const std::vector<std::string>& Command() const { return command_; }

 private:
  std::vector<std::string> command_;
};

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // e.g. "PATH"; empty for a flag
  std::string help;
};

// Options that every command takes, before or after the command's name.
const OptionSpec& LibraryOption();  // --library PATH: the plug-in library to load
const OptionSpec& JsonOption();     // --json: JSON Lines instead of text
const OptionSpec& QuietOption();    // --quiet: no progress display

class Options {
 public:
  // Records an option given on the command line; a repeated one keeps every value in InOrder
  // and its last value in Value.
  void Add(const std::string& name, const std::string& value);
  void AddPositional(const std::string& argument) { positional_.push_back(argument); }

  bool Has(std::string_view name) const;
  // The option's value; fallback when it was not given.
  std::string Value(std::string_view name, const std::string& fallback = {}) const;
  // Arguments that are not options, in order; a command with actions ("readings import") gets
  // the action's name first.
  const std::vector<std::string>& Positional() const { return positional_; }
  // Every option given, with its value, in command-line order; repeated ones each time.
  const std::vector<std::pair<std::string, std::string>>& InOrder() const { return inOrder_; }

  bool Json() const { return Has(JsonOption().name); }
  bool Quiet() const { return Has(QuietOption().name); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> inOrder_;
};

// The value of an option that takes a count, such as --limit N: nothing when the option was not
// given. Only digits are a count (no sign, blank, fraction or hexadecimal); a count beyond 64 bits
// is taken as the largest, which no table reaches. Anything else is a UsageError.
std::optional<int64_t> CountOption(const Options& options, const OptionSpec& option);

}  // namespace qorhost
