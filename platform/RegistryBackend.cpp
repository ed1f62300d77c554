/*
 * Routes each registry operation to the active RegistryCalls table, looked up again at every call.
 * A replacement installed by SetRegistryOs or ScopedRegistryOs therefore applies from the next
 * call on. Each call receives the table's context first, and NativeRegistryOs always answers the
 * backend's own table.
 */
#include "RegistryBackend.h"

#include "OsBackend.h"

namespace rtl {

namespace registry {

const RegistryCalls& RegistryOs() {
  return ActiveCalls(BackendRegistryCalls());
}

const RegistryCalls& NativeRegistryOs() {
  return BackendRegistryCalls();
}

// The previous table comes back to the caller, who can restore it with another SetRegistryOs to
// undo the replacement.
RegistryCalls SetRegistryOs(const RegistryCalls& calls) {
  return ReplaceCalls(BackendRegistryCalls(), calls);
}

bool KeyExists(const String& path) {
  const RegistryCalls& os = RegistryOs();
  return os.keyExists(os.context, path);
}

bool CreateKey(const String& path) {
  const RegistryCalls& os = RegistryOs();
  return os.createKey(os.context, path);
}

bool DeleteKey(const String& path) {
  const RegistryCalls& os = RegistryOs();
  return os.deleteKey(os.context, path);
}

std::vector<String> SubKeyNames(const String& path) {
  const RegistryCalls& os = RegistryOs();
  return os.subKeyNames(os.context, path);
}

std::vector<String> ValueNames(const String& path) {
  const RegistryCalls& os = RegistryOs();
  return os.valueNames(os.context, path);
}

std::optional<Value> ReadValue(const String& path, const String& name) {
  const RegistryCalls& os = RegistryOs();
  return os.readValue(os.context, path, name);
}

bool WriteValue(const String& path, const String& name, const Value& value) {
  const RegistryCalls& os = RegistryOs();
  return os.writeValue(os.context, path, name, value);
}

bool DeleteValue(const String& path, const String& name) {
  const RegistryCalls& os = RegistryOs();
  return os.deleteValue(os.context, path, name);
}

String LastWriteFailure() {
  const RegistryCalls& os = RegistryOs();
  return os.lastWriteFailure(os.context);
}

}  // namespace registry

}  // namespace rtl
