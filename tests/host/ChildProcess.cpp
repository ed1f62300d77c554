#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hosttest {

namespace {

std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, count);
  std::fclose(file);
  return text;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment) {
  // Files rather than pipes: a chatty child cannot block on a full pipe.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!out || !err) throw std::runtime_error("cannot create the child's output files");
  // Flushes every stdio buffer before forking, so text buffered in the parent is not written a
  // second time by the child's copy of the buffer.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start " + program);
  if (child == 0) {
    ::dup2(::fileno(out), STDOUT_FILENO);
    ::dup2(::fileno(err), STDERR_FILENO);
    for (const auto& [name, value] : environment) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::perror(program.c_str());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  ChildResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

bool CanRunUnprivileged() {
  return ::geteuid() != 0 || std::filesystem::exists("/usr/bin/setpriv");
}

ChildResult RunUnprivileged(const std::string& program, std::vector<std::string> args,
                            const Environment& environment, const std::filesystem::path& folder) {
  if (::geteuid() != 0) return RunChild(program, args, environment);
  constexpr uid_t kNobody = 65534;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0)
      throw std::runtime_error("cannot hand " + entry.path().string() + " to nobody");
  if (::chown(folder.c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("cannot hand " + folder.string() + " to nobody");
  args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
  return RunChild("/usr/bin/setpriv", args, environment);
}

bool CanRunOnTerminal() {
  return std::filesystem::exists("/usr/bin/script");
}

ChildResult RunOnTerminal(const std::string& command, const std::vector<std::string>& args,
                          const Environment& environment) {
  std::string line = "sh -c '" + command + "'";
  for (const std::string& arg : args) line += " " + arg;
  return RunChild("/usr/bin/script", {"-qec", line, "/dev/null"}, environment);
}

}  // namespace hosttest
