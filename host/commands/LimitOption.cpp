/*
 * Builds the shared --limit option and reads it back as a count.
 */
#include "LimitOption.h"

namespace qorhost {

OptionSpec LimitOption(const std::string& what) {
  return {"limit", "N", "show at most N " + what};
}

std::optional<int64_t> LimitOf(const Options& options) {
  return CountOption(options, LimitOption(""));
}

}  // namespace qorhost
