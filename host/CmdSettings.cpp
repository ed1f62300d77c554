// qorhost settings: the per-user settings key that the library keeps for this host, with its
// sections and values.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "HostIdentity.h"
#include "HostText.h"
#include "PluginLibrary.h"
#include "Registry.h"

namespace qorhost {

namespace {

std::string ValueText(rtl::TRegistry& key, const rtl::String& name) {
  switch (key.GetDataType(name)) {
    case rtl::TRegDataType::rdString:
      return ToUtf8(key.ReadString(name));
    case rtl::TRegDataType::rdExpandString:
      return ToUtf8(key.ReadString(name)) + "  (expandable)";
    case rtl::TRegDataType::rdInteger:
      return std::to_string(key.ReadInteger(name)) + "  (number)";
    default:
      return "(binary)";
  }
}

// Prints the key's values, then each subkey as a section below it, depth first.
void PrintKey(const rtl::String& path, const std::string& section, int depth) {
  rtl::TRegistry key;
  if (!key.OpenKey(path, false)) return;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (!section.empty()) std::printf("%s[%s]\n", indent.c_str(), section.c_str());
  for (const rtl::String& name : key.GetValueNames()) {
    std::printf("%s  %s = %s\n", indent.c_str(), name.empty() ? "(default)" : ToUtf8(name).c_str(),
                ValueText(key, name).c_str());
  }
  for (const rtl::String& name : key.GetKeyNames()) {
    PrintKey(path + u"\\" + name, ToUtf8(name), depth + (section.empty() ? 0 : 1));
  }
}

int RunSettings(const Options& options) {
  // Loading the library opens, and creates, the key as the library's start-up does.
  const auto library = PluginLibrary::Load(LibraryPath(options));
  const std::u16string path = SettingsKeyPath(ReadHostIdentity());
  rtl::TRegistry key;
  if (!key.OpenKey(path, false)) {
    std::fprintf(stderr, "qorhost settings: HKEY_CURRENT_USER%s does not exist\n",
                 ToUtf8(path).c_str());
    return 1;
  }
  std::printf("HKEY_CURRENT_USER%s\n", ToUtf8(path).c_str());
  if (key.GetValueNames().empty() && key.GetKeyNames().empty()) std::printf("  (empty)\n");
  PrintKey(path, std::string(), 0);
  return 0;
}

const CommandRegistration kSettings(
    {.name = "settings",
     .summary = "shows the per-user settings that the library keeps",
     .options = {LibraryOption()},
     .run = RunSettings});

}  // namespace

}  // namespace qorhost
