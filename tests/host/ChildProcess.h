// Runs a program as a child process with a changed environment and collects what it wrote.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// The child's environment is this process's with `environment` applied: a value sets the
// variable, nullopt removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment);

// Runs a program as a user without privileges, so that file permissions hold also in a test run
// as root: root first hands `folder` and all in it to nobody and runs the program through
// setpriv. CanRunUnprivileged tells whether that can be done here.
bool CanRunUnprivileged();
ChildResult RunUnprivileged(const std::string& program, std::vector<std::string> args,
                            const Environment& environment, const std::filesystem::path& folder);

// Runs a shell command on a pseudo-terminal (script(1)); `command` gets `args` as $0, $1, ...
// CanRunOnTerminal tells whether that can be done here.
bool CanRunOnTerminal();
ChildResult RunOnTerminal(const std::string& command, const std::vector<std::string>& args,
                          const Environment& environment);

}  // namespace hosttest
