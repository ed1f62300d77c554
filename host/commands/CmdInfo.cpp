// qorhost info: the plug-ins that the library offers, and the ANSI code page of billing files.
#include <cstdio>

#include "CodePage.h"
#include "Commands.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"
#include "report/JsonLines.h"

namespace qorhost {

namespace {

// Reports the loaded plug-in library's path, its contract version and the system ANSI code page
// with its source, then one entry for each id the library lists. RunInfo loads the library and
// runs the work inside library->Run. With --json, PrintJson writes one "library" object followed
// by one "plugin" object per id; otherwise ListPlugins prints a heading and an indented block per
// plug-in. A plug-in object is created for each id and its texts are read through TextsOf. An id
// for which Create gives nothing is still reported, as a null key in JSON or as a note in the
// text.
struct PluginTexts {
  std::string key, caption, name, description;
};

// Calls each getter once, in the order key, caption, name, description. Each getter fills the
// QorBStr that AnsweredText hands it, and that answer becomes one of the string fields.
PluginTexts TextsOf(TPlugin& plugin) {
  return {AnsweredText([&](QorBStr* r) { plugin.GetKey(r); }),
          AnsweredText([&](QorBStr* r) { plugin.GetCaption(r); }),
          AnsweredText([&](QorBStr* r) { plugin.GetName(r); }),
          AnsweredText([&](QorBStr* r) { plugin.GetDescription(r); })};
}

void PrintJson(const PluginLibrary& library) {
  JsonLinesWriter out(stdout);
  out.Write(JsonObject()
                .Add("type", "library")
                .Add("path", library.Path())
                .Add("contract", QOR_PLUGIN_CONTRACT_VERSION)
                .Add("code_page", rtl::AnsiCodePage::System().Number())
                .Add("code_page_source", ToUtf8(rtl::AnsiCodePage::SystemSource())));
  for (int32_t id : library.Ids()) {
    JsonObject object;
    object.Add("type", "plugin").Add("id", id);
    const PluginPtr plugin = library.Create(id);
    if (plugin) {
      const PluginTexts texts = TextsOf(*plugin);
      object.Add("key", texts.key)
          .Add("caption", texts.caption)
          .Add("name", texts.name)
          .Add("description", texts.description);
    } else {
      // Only the key is written as null; caption, name and description are left out of this object
      // altogether.
      object.AddNull("key");
    }
    out.Write(object);
  }
}

// Declared ahead of RunInfo, which calls it before its definition below.
int ListPlugins(const PluginLibrary& library);

int RunInfo(const Options& options) {
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  const auto library = PluginLibrary::Load(LibraryPath(options));
  return library->Run([&] {
    if (!options.Json()) return ListPlugins(*library);
    PrintJson(*library);
    return 0;
  });
}

int ListPlugins(const PluginLibrary& library) {
  std::printf("library: %s\n", library.Path().c_str());
  std::printf("contract: %s\n", QOR_PLUGIN_CONTRACT_VERSION);
  std::printf("code page: %d, from %s\n", rtl::AnsiCodePage::System().Number(),
              ToUtf8(rtl::AnsiCodePage::SystemSource()).c_str());
  for (int32_t id : library.Ids()) {
    const PluginPtr plugin = library.Create(id);
    if (!plugin) {
      std::printf("\n%d  (the library creates no object for this id)\n", id);
      continue;
    }
    const PluginTexts texts = TextsOf(*plugin);
    std::printf("\n%d  %s\n", id, texts.key.c_str());
    std::printf("     caption      %s\n", texts.caption.c_str());
    std::printf("     name         %s\n", texts.name.c_str());
    std::printf("     description  %s\n", texts.description.c_str());
  }
  return 0;
}

const CommandRegistration kInfo(
    {.name = "info",
     .summary = "lists the plug-ins that the library offers and its code page",
     .example = "qorhost info\nqorhost info --json",
     .run = RunInfo});

}  // namespace

}  // namespace qorhost
