/*
 * Defines the options several commands share, the lookups of one command line's options, and the
 * reading of count options such as --limit. Each shared spec is a function-local static, so every
 * command's option list and every Has check use the same name.
 */
#include "Options.h"

#include <charconv>
#include <limits>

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
  // values_ keeps only the latest value of a repeated option, while inOrder_ gains an entry each
  // time.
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

std::optional<int64_t> CountOption(const Options& options, const OptionSpec& option) {
  if (!options.Has(option.name)) return std::nullopt;
  const std::string text = options.Value(option.name);
  // Only digits pass, and an empty value is refused, so from_chars never sees a sign, blank or
  // prefix and can fail only by overflow.
  const bool digitsOnly =
      !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digitsOnly)
    throw UsageError("--" + option.name + " wants a whole number of 0 or more, not '" + text + "'");
  int64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  // A count too large for 64 bits becomes the largest: "99999999999999999999" answers
  // 9223372036854775807.
  if (error == std::errc::result_out_of_range) return std::numeric_limits<int64_t>::max();
  return count;
}

}  // namespace qorhost
