// qorhost: the reference host of the plug-in library. It loads the library at run time, as the
// meter-reading application does, and drives its plug-ins from the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Commands.h"

namespace {

void PrintCommandList(std::FILE* out) {
  std::fprintf(out, "usage: qorhost COMMAND [OPTIONS]\n\ncommands:\n");
  for (const auto& [name, command] : qorhost::AllCommands()) {
    std::fprintf(out, "  %-10s %s\n", name.c_str(), command.summary.c_str());
  }
  std::fprintf(out, "\n\"qorhost COMMAND --help\" describes a command's options.\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "help") {
    PrintCommandList(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const auto found = qorhost::AllCommands().find(args[0]);
  if (found == qorhost::AllCommands().end()) {
    std::fprintf(stderr, "qorhost: unknown command '%s'\n\n", args[0].c_str());
    PrintCommandList(stderr);
    return 2;
  }
  const qorhost::Command& command = found->second;
  const std::vector<std::string> commandArgs(args.begin() + 1, args.end());
  if (commandArgs.size() == 1 && commandArgs[0] == "--help") {
    std::printf("%s: %s\n%s", command.name.c_str(), command.summary.c_str(),
                qorhost::UsageText(command).c_str());
    return 0;
  }
  try {
    return command.run(qorhost::Options::Parse(commandArgs, command.options));
  } catch (const qorhost::UsageError& error) {
    std::fprintf(stderr, "qorhost %s: %s\n%s", command.name.c_str(), error.what(),
                 qorhost::UsageText(command).c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qorhost %s: %s\n", command.name.c_str(), error.what());
    return 1;
  }
}
