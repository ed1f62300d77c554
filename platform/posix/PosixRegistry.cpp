// The registry below HKEY_CURRENT_USER, kept in the user's hive file.
#include "RegistryBackend.h"
#include "posix/PosixRegistryHive.h"

namespace rtl::registry {

using posix::HiveChange;
using posix::LoadHive;
using posix::RegistryHive;
using posix::UpdateHive;

bool KeyExists(const String& path) {
  return LoadHive().Find(path) != nullptr;
}

bool CreateKey(const String& path) {
  if (KeyExists(path)) return true;
  return UpdateHive([&](RegistryHive& hive) {
    if (hive.Find(path) != nullptr) return HiveChange::None;
    return hive.Create(path) != nullptr ? HiveChange::Made : HiveChange::Refused;
  });
}

bool DeleteKey(const String& path) {
  return UpdateHive([&](RegistryHive& hive) {
    return hive.Remove(path) ? HiveChange::Made : HiveChange::Refused;
  });
}

std::vector<String> SubKeyNames(const String& path) {
  std::vector<String> names;
  RegistryHive hive = LoadHive();
  if (const RegistryHive::Key* key = hive.Find(path)) {
    for (const auto& subkey : key->subkeys) names.push_back(subkey->name);
  }
  return names;
}

std::vector<String> ValueNames(const String& path) {
  std::vector<String> names;
  RegistryHive hive = LoadHive();
  if (const RegistryHive::Key* key = hive.Find(path)) {
    for (const auto& entry : key->values) names.push_back(entry.first);
  }
  return names;
}

std::optional<Value> ReadValue(const String& path, const String& name) {
  RegistryHive hive = LoadHive();
  RegistryHive::Key* key = hive.Find(path);
  if (key == nullptr) return std::nullopt;
  const Value* value = key->FindValue(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

bool WriteValue(const String& path, const String& name, const Value& value) {
  if (!RegistryHive::IsValidValueName(name)) return false;
  return UpdateHive([&](RegistryHive& hive) {
    RegistryHive::Key* key = hive.Find(path);
    if (key == nullptr) return HiveChange::Refused;
    const Value* existing = key->FindValue(name);
    if (existing != nullptr && *existing == value) return HiveChange::None;
    key->SetValue(name, value);
    return HiveChange::Made;
  });
}

String LastWriteFailure() {
  return posix::HiveWriteFailure();
}

bool DeleteValue(const String& path, const String& name) {
  return UpdateHive([&](RegistryHive& hive) {
    RegistryHive::Key* key = hive.Find(path);
    return key != nullptr && key->RemoveValue(name) ? HiveChange::Made : HiveChange::Refused;
  });
}

}  // namespace rtl::registry
