#include "Options.h"

namespace qorhost {

const OptionSpec& LibraryOption() {
  static const OptionSpec option{"library", "PATH",
                                 "the plug-in library (default: the one beside qorhost)"};
  return option;
}

const OptionSpec& JsonOption() {
  static const OptionSpec option{"json", "", "write JSON Lines instead of text"};
  return option;
}

const OptionSpec& QuietOption() {
  static const OptionSpec option{"quiet", "", "show no progress display"};
  return option;
}

void Options::Add(const std::string& name, const std::string& value) {
  values_[name] = value;
  inOrder_.emplace_back(name, value);
}

bool Options::Has(std::string_view name) const {
  return values_.find(name) != values_.end();
}

std::string Options::Value(std::string_view name, const std::string& fallback) const {
  const auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

}  // namespace qorhost
