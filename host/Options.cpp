#include "Options.h"

#include <algorithm>

namespace qorhost {

const OptionSpec& LibraryOption() {
  static const OptionSpec option{"library", "PATH",
                                 "the plug-in library to load (default: the one beside qorhost)"};
  return option;
}

const OptionSpec& JsonOption() {
  static const OptionSpec option{"json", "", "write JSON Lines instead of text"};
  return option;
}

Options Options::Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& known) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      options.positional_.insert(options.positional_.end(), args.begin() + i + 1, args.end());
      break;
    }
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      options.positional_.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&](const OptionSpec& o) { return o.name == name; });
    if (option == known.end()) throw UsageError("unknown option --" + name);
    std::string value;
    if (option->valueName.empty()) {
      if (equals != std::string::npos) throw UsageError("--" + name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw UsageError("--" + name + " needs " + option->valueName);
    }
    options.values_[name] = value;
    options.inOrder_.emplace_back(name, value);
  }
  return options;
}

bool Options::Has(std::string_view name) const {
  return values_.find(name) != values_.end();
}

std::string Options::Value(std::string_view name, const std::string& fallback) const {
  const auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

}  // namespace qorhost
