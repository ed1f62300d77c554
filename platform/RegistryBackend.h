// What TRegistry needs of an OS's registry below HKEY_CURRENT_USER, as a replaceable table of
// calls (win32/: the real registry; posix/: the hive file). Keys are named by paths of key names
// joined by '\', without a leading delimiter; "" is HKEY_CURRENT_USER itself. Names of keys and
// values compare without case. A hive that cannot be read raises ERegistryException naming it;
// other failures answer false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CallTable.h"
#include "String.h"

namespace rtl::registry {

enum ValueType : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
};

// A value as the registry stores it: its type and its raw bytes (texts in UTF-16LE with their
// terminating zero, numbers in little-endian order).
struct Value {
  uint32_t type = REG_NONE;
  std::string data;

  bool operator==(const Value&) const = default;
};

Value StringValue(StringView text, uint32_t type = REG_SZ);
Value DwordValue(uint32_t number);
// The text of a string value up to its first zero character.
String ValueText(const Value& value);

// Every call gets the table's context first: a test's replacement finds its own state there.
// The backends' calls ignore it.
struct RegistryCalls {
  const char* name;  // "posix hive", "win32"
  void* context;

  bool (*keyExists)(void* context, const String& path);
  // Creates the key with every missing parent; true when it exists afterwards.
  bool (*createKey)(void* context, const String& path);
  // Deletes the key with all its subkeys; false when it does not exist or cannot be deleted.
  bool (*deleteKey)(void* context, const String& path);
  // In the registry's (sorted) order.
  std::vector<String> (*subKeyNames)(void* context, const String& path);
  // In the order the values were made.
  std::vector<String> (*valueNames)(void* context, const String& path);

  std::optional<Value> (*readValue)(void* context, const String& path, const String& name);
  // False when the key does not exist or the value cannot be written.
  bool (*writeValue)(void* context, const String& path, const String& name, const Value& value);
  bool (*deleteValue)(void* context, const String& path, const String& name);

  // Why the last createKey, writeValue, deleteValue or deleteKey that answered false failed,
  // when the store could not be written (naming the file or key and the system's reason); empty
  // when that call succeeded or was refused for another reason (a missing key, an invalid name).
  String (*lastWriteFailure)(void* context);
};

// The active table (the backend of this OS unless a test replaced it).
const RegistryCalls& RegistryOs();
// The backend's own table, never replaced.
const RegistryCalls& NativeRegistryOs();
// Replaces the active table; answers the previous one.
RegistryCalls SetRegistryOs(const RegistryCalls& calls);
using ScopedRegistryOs = ScopedCalls<RegistryCalls, SetRegistryOs>;

// The calls of the active table, as TRegistry makes them.
bool KeyExists(const String& path);
bool CreateKey(const String& path);
bool DeleteKey(const String& path);
std::vector<String> SubKeyNames(const String& path);
std::vector<String> ValueNames(const String& path);
std::optional<Value> ReadValue(const String& path, const String& name);
bool WriteValue(const String& path, const String& name, const Value& value);
bool DeleteValue(const String& path, const String& name);
String LastWriteFailure();

}  // namespace rtl::registry
