// qorhost help [COMMAND [ACTION]]: the overview of the commands, or a command's page.
#include <cstdio>

#include "Commands.h"
#include "HelpText.h"

namespace qorhost {

namespace {

int RunHelp(const Options& options) {
  const std::string text =
      options.Positional().empty() ? OverviewHelp() : CommandHelp(options.Positional());
  std::fputs(text.c_str(), stdout);
  return 0;
}

const CommandRegistration kHelp({.name = "help",
                                 .summary = "describes qorhost's commands, or one command",
                                 .arguments = "[COMMAND [ACTION]]",
                                 .example = "qorhost help sets create",
                                 .run = RunHelp});

}  // namespace

}  // namespace qorhost
