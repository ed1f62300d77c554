// Command-line options of qorhost's commands: "--name value", "--name=value" and flags.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qorhost {

// A command line that does not fit the command; main prints the command's usage with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;       // without the leading "--"
  std::string valueName;  // e.g. "PATH"; empty for a flag
  std::string help;
};

// Options that several commands share.
const OptionSpec& LibraryOption();  // --library PATH: the plug-in library to load
const OptionSpec& JsonOption();     // --json: JSON Lines instead of text

class Options {
 public:
  // Raises UsageError for an option not in known, a value missing or given to a flag.
  static Options Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& known);

  bool Has(std::string_view name) const;
  // The option's value; fallback when it was not given.
  std::string Value(std::string_view name, const std::string& fallback = {}) const;
  // Arguments that are not options, in order ("--" ends the options).
  const std::vector<std::string>& Positional() const { return positional_; }
  // Every option given, with its value, in command-line order; repeated ones each time.
  const std::vector<std::pair<std::string, std::string>>& InOrder() const { return inOrder_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> inOrder_;
};

}  // namespace qorhost
