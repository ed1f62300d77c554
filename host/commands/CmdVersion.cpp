// qorhost version (also -V, --version): qorhost's version and the plug-in library's, both read
// from the files' version information.
#include <cstdio>

#include "Commands.h"
#include "OsCalls.h"
#include "contract/HostIdentity.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"
#include "report/JsonLines.h"

namespace qorhost {

namespace {

int RunVersion(const Options& options) {
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  const std::string own = FileVersion(rtl::StringToUtf8(rtl::Os().executablePath()));
  const std::string library = LibraryPath(options);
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
