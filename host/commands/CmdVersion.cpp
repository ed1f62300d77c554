// qorhost version (also -V, --version): qorhost's version and the plug-in library's, both read
// from the files' version information.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Commands.h"
#include "OsCalls.h"
#include "contract/HostIdentity.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"
#include "report/JsonLines.h"

namespace qorhost {

namespace {

// A library that is not there has no version to show, which is a failure, not an absent version.
void RequireFile(const std::string& utf8Path) {
  const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) throw std::runtime_error("Cannot open file \"" + utf8Path + "\". " + error.message());
  if (!std::filesystem::is_regular_file(status))
    throw std::runtime_error("Cannot open file \"" + utf8Path + "\". It is not a regular file");
}

int RunVersion(const Options& options) {
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  const std::string own = FileVersion(rtl::StringToUtf8(rtl::Os().executablePath()));
  const std::string library = LibraryPath(options);
  RequireFile(library);
  const std::string libraryVersion = FileVersion(library);
  if (options.Json()) {
    JsonObject object;
    object.Add("type", "version").Add("qorhost", own).Add("library", library);
    if (libraryVersion.empty())
      object.AddNull("library_version");
    else
      object.Add("library_version", libraryVersion);
    JsonLinesWriter(stdout).Write(object);
    return 0;
  }
  std::printf("qorhost %s\n", own.c_str());
  std::printf("lHarbel %s  %s\n",
              libraryVersion.empty() ? "(no version information)" : libraryVersion.c_str(),
              library.c_str());
  return 0;
}

const CommandRegistration kVersion({.name = "version",
                                    .summary = "shows the versions of qorhost and the library",
                                    .example = "qorhost version\nqorhost --version --json",
                                    .run = RunVersion});

}  // namespace

}  // namespace qorhost
