#include "LimitOption.h"

namespace qorhost {

OptionSpec LimitOption(const std::string& what) {
  return {"limit", "N", "show at most N " + what};
}

std::optional<int64_t> LimitOf(const Options& options) {
  if (!options.Has("limit")) return std::nullopt;
  const std::string text = options.Value("limit");
  size_t used = 0;
  long long limit = -1;
  try {
    limit = std::stoll(text, &used);
  } catch (const std::exception&) {
  }
  if (used != text.size() || limit < 0)
    throw UsageError("--limit wants a whole number of 0 or more, not '" + text + "'");
  return limit;
}

}  // namespace qorhost
