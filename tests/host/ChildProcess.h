// Runs a program as a child process with a changed environment and collects what it wrote.
#pragma once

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

}  // namespace hosttest
