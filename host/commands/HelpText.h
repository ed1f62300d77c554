// qorhost's help: the overview of its commands, and each command's and action's page with its
// options and an example.
#pragma once

#include <string>
#include <vector>

namespace qorhost {

// Fits one screen: the commands, the options every command takes, and where to read more.
std::string OverviewHelp();

// The page of the command or action at `path` ({"sets", "create"}); UsageError, with the name
// meant where one is close, for a path that names none.
std::string CommandHelp(const std::vector<std::string>& path);

}  // namespace qorhost
