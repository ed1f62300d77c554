// --limit N, which the listing commands share: at most N rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Options.h"

namespace qorhost {

// `what` names the rows in the option's help: "show at most N <what>".
OptionSpec LimitOption(const std::string& what);

// The limit given, or nullopt when none was; a count as CountOption reads it (SQLite would read
// a negative limit as none).
std::optional<int64_t> LimitOf(const Options& options);

}  // namespace qorhost
