// The registry below HKEY_CURRENT_USER, kept in the user's hive file.
#include "OsBackend.h"
#include "RegistryBackend.h"
#include "posix/PosixRegistryHive.h"

namespace rtl {

namespace registry {

namespace {

using posix::HiveChange;
using posix::LoadHive;
using posix::RegistryHive;
using posix::UpdateHive;

// Each call reads and parses the whole hive file, so it can raise ERegistryException when the file
// is damaged. An empty path, or one made only of backslashes, names the root, which exists even
// when there is no file.
bool KeyExists(void*, const String& path) {
  return LoadHive().Find(path) != nullptr;
}

bool CreateKey(void*, const String& path) {
  // This first check reads the file without the lock, so a key that already exists costs no lock
  // and no rewrite.
  if (KeyExists(nullptr, path)) return true;
  return UpdateHive([&](RegistryHive& hive) {
    // The check is repeated under the lock because another process may have made the key since the
    // unlocked read; None makes UpdateHive return true without writing.
    if (hive.Find(path) != nullptr) return HiveChange::None;
    // Create answers nullptr when any name on the path is not valid for a key; that is reported as
    // Refused and then as false.
    return hive.Create(path) != nullptr ? HiveChange::Made : HiveChange::Refused;
  });
}

bool DeleteKey(void*, const String& path) {
  return UpdateHive([&](RegistryHive& hive) {
    // Remove is false both for a missing key and for the root, so neither can be deleted and
    // DeleteKey answers false for both.
    return hive.Remove(path) ? HiveChange::Made : HiveChange::Refused;
  });
}

std::vector<String> SubKeyNames(void*, const String& path) {
  std::vector<String> names;
  RegistryHive hive = LoadHive();
  if (const RegistryHive::Key* key = hive.Find(path)) {
    for (const auto& subkey : key->subkeys) names.push_back(subkey->name);
  }
  return names;
}

std::vector<String> ValueNames(void*, const String& path) {
  std::vector<String> names;
  RegistryHive hive = LoadHive();
  if (const RegistryHive::Key* key = hive.Find(path)) {
    for (const auto& entry : key->values) names.push_back(entry.first);
  }
  return names;
}

std::optional<Value> ReadValue(void*, const String& path, const String& name) {
  RegistryHive hive = LoadHive();
  RegistryHive::Key* key = hive.Find(path);
  if (key == nullptr) return std::nullopt;
  const Value* value = key->FindValue(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

bool WriteValue(void*, const String& path, const String& name, const Value& value) {
  // The name is checked before the lock is taken, so a bad name never touches the file. The key
  // itself must already exist, because WriteValue never creates keys.
  if (!RegistryHive::IsValidValueName(name)) return false;
  return UpdateHive([&](RegistryHive& hive) {
    RegistryHive::Key* key = hive.Find(path);
    if (key == nullptr) return HiveChange::Refused;
    const Value* existing = key->FindValue(name);
    // An equal value already in place answers None, so the file is not rewritten and the result is
    // still true.
    if (existing != nullptr && *existing == value) return HiveChange::None;
    key->SetValue(name, value);
    return HiveChange::Made;
  });
}

// The message is cleared at the start of each UpdateHive, so it stays empty after a refusal and
// names the file only after a failed write.
String LastWriteFailure(void*) {
  return posix::HiveWriteFailure();
}

bool DeleteValue(void*, const String& path, const String& name) {
  return UpdateHive([&](RegistryHive& hive) {
    RegistryHive::Key* key = hive.Find(path);
    // A missing key and a missing value are both Refused, so DeleteValue cannot tell the caller
    // which of the two was absent.
    return key != nullptr && key->RemoveValue(name) ? HiveChange::Made : HiveChange::Refused;
  });
}

// Every handler ignores its first void* argument, which matches the null context given here.
const RegistryCalls kPosixRegistryCalls = {
    .name = "posix hive",
    .context = nullptr,
    .keyExists = KeyExists,
    .createKey = CreateKey,
    .deleteKey = DeleteKey,
    .subKeyNames = SubKeyNames,
    .valueNames = ValueNames,
    .readValue = ReadValue,
    .writeValue = WriteValue,
    .deleteValue = DeleteValue,
    .lastWriteFailure = LastWriteFailure,
};

}  // namespace

}  // namespace registry

const registry::RegistryCalls& BackendRegistryCalls() {
  return registry::kPosixRegistryCalls;
}

}  // namespace rtl
