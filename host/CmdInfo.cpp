// qorhost info: the plug-ins that the library offers, and the ANSI code page of billing files.
#include <cstdio>

#include "CodePage.h"
#include "Commands.h"
#include "HostText.h"
#include "PluginLibrary.h"

namespace qorhost {

namespace {

int ListPlugins(const PluginLibrary& library);

int RunInfo(const Options& options) {
  // Whatever the library's Run answers for the listing becomes the command's exit code.
  const auto library = PluginLibrary::Load(LibraryPath(options));
  return library->Run([&] { return ListPlugins(*library); });
}

int ListPlugins(const PluginLibrary& library) {
  std::printf("library: %s\n", library.Path().c_str());
  std::printf("contract: %s\n", QOR_PLUGIN_CONTRACT_VERSION);
  std::printf("code page: %d, from %s\n", rtl::AnsiCodePage::System().Number(),
              ToUtf8(rtl::AnsiCodePage::SystemSource()).c_str());
  for (int32_t id : library.Ids()) {
    // An id the library lists may still create nothing; that id gets a note instead of its texts,
    // and the loop goes on with the next id.
    const PluginPtr plugin = library.Create(id);
    if (!plugin) {
      std::printf("\n%d  (the library creates no object for this id)\n", id);
      continue;
    }
    // AnsweredText is given each getter as a callable that fills the out parameter r, and the text
    // it answers is printed.
    std::printf("\n%d  %s\n", id, AnsweredText([&](QorBStr* r) { plugin->GetKey(r); }).c_str());
    std::printf("     caption      %s\n",
                AnsweredText([&](QorBStr* r) { plugin->GetCaption(r); }).c_str());
    std::printf("     name         %s\n",
                AnsweredText([&](QorBStr* r) { plugin->GetName(r); }).c_str());
    std::printf("     description  %s\n",
                AnsweredText([&](QorBStr* r) { plugin->GetDescription(r); }).c_str());
  }
  return 0;
}

// Registers "info" while the program starts; a second command of that name would make
// CommandRegistration throw.
const CommandRegistration kInfo(
    {.name = "info",
     .summary = "lists the plug-ins that the library offers and its code page",
     .options = {LibraryOption()},
     .run = RunInfo});

}  // namespace

}  // namespace qorhost
