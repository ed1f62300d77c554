// What TRegistry needs of an OS's registry below HKEY_CURRENT_USER (win32/: the real registry;
// posix/: the hive file). Keys are named by paths of key names joined by '\', without a leading
// delimiter; "" is HKEY_CURRENT_USER itself. Names of keys and values compare without case.
// A hive that cannot be read raises ERegistryException naming it; other failures answer false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

bool KeyExists(const String& path);
// Creates the key with every missing parent; true when it exists afterwards.
bool CreateKey(const String& path);
// Deletes the key with all its subkeys; false when it does not exist or cannot be deleted.
bool DeleteKey(const String& path);
std::vector<String> SubKeyNames(const String& path);  // in the registry's (sorted) order
std::vector<String> ValueNames(const String& path);   // in the order the values were made

std::optional<Value> ReadValue(const String& path, const String& name);
// False when the key does not exist or the value cannot be written.
bool WriteValue(const String& path, const String& name, const Value& value);
bool DeleteValue(const String& path, const String& name);

// Why the last CreateKey, WriteValue, DeleteValue or DeleteKey that answered false failed, when
// the store could not be written (naming the file or key and the system's reason); empty when
// that call succeeded or was refused for another reason (a missing key, an invalid name).
String LastWriteFailure();

}  // namespace rtl::registry
