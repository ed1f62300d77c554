// qorhost settings: the per-user settings key that the library keeps for this host, with its
// sections and values.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "Registry.h"
#include "contract/HostIdentity.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"
#include "report/JsonLines.h"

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

void AddValue(JsonObject& object, rtl::TRegistry& key, const rtl::String& name) {
  switch (key.GetDataType(name)) {
    case rtl::TRegDataType::rdString:
      object.Add("value", ToUtf8(key.ReadString(name))).Add("kind", "string");
      break;
    case rtl::TRegDataType::rdExpandString:
      object.Add("value", ToUtf8(key.ReadString(name))).Add("kind", "expandable");
      break;
    case rtl::TRegDataType::rdInteger:
      object.Add("value", int64_t{key.ReadInteger(name)}).Add("kind", "number");
      break;
    default:
      object.AddNull("value").Add("kind", "binary");
  }
}

// One "value" object per value, with the section it is in ("" for the key itself, else the
// subkeys' names joined with backslashes), depth first.
void PrintKeyJson(JsonLinesWriter& out, const rtl::String& path, const std::string& section) {
  rtl::TRegistry key;
  if (!key.OpenKey(path, false)) return;
  for (const rtl::String& name : key.GetValueNames()) {
    JsonObject value;
    value.Add("type", "value").Add("section", section).Add("name", ToUtf8(name));
    AddValue(value, key, name);
    out.Write(value);
  }
  for (const rtl::String& name : key.GetKeyNames()) {
    PrintKeyJson(out, path + u"\\" + name,
                 section.empty() ? ToUtf8(name) : section + "\\" + ToUtf8(name));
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
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  // Loading the library opens, and creates, the key as the library's start-up does.
  const auto library = PluginLibrary::Load(LibraryPath(options));
  const std::u16string path = SettingsKeyPath(ReadHostIdentity());
  rtl::TRegistry key;
  if (!key.OpenKey(path, false))
    throw std::runtime_error("HKEY_CURRENT_USER" + ToUtf8(path) + " does not exist");
  if (options.Json()) {
    JsonLinesWriter out(stdout);
    out.Write(JsonObject().Add("type", "key").Add("path", "HKEY_CURRENT_USER" + ToUtf8(path)));
    PrintKeyJson(out, path, std::string());
    return 0;
  }
  std::printf("HKEY_CURRENT_USER%s\n", ToUtf8(path).c_str());
  if (key.GetValueNames().empty() && key.GetKeyNames().empty()) std::printf("  (empty)\n");
  PrintKey(path, std::string(), 0);
  return 0;
}

const CommandRegistration kSettings(
    {.name = "settings",
     .summary = "shows the per-user settings that the library keeps",
     .example = "qorhost settings\nqorhost settings --json",
     .run = RunSettings});

}  // namespace

}  // namespace qorhost
