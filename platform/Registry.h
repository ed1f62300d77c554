// Registry access below HKEY_CURRENT_USER, with the platform's behaviour and messages.
// Backends: win32/ uses the real registry; posix/ keeps the user's HKEY_CURRENT_USER in one
// REGEDIT4-style hive file under the user's config folder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "String.h"

namespace rtl {

inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// A registry object: one root, one current key.
class TRegistry {
 public:
  explicit TRegistry(uint32_t access = KEY_ALL_ACCESS);
  virtual ~TRegistry();

  // Opens key (absolute with a leading '\', else relative to the current key); with canCreate
  // creates every missing key on the way. False when it cannot be opened.
  bool OpenKey(const String& key, bool canCreate);
  void CloseKey();
  const String& CurrentPath() const { return currentPath_; }

  bool KeyExists(const String& key);
  bool ValueExists(const String& name);
  // A missing value reads as "". A value of another type raises ERegistryException
  // "Invalid data type for '<name>'".
  String ReadString(const String& name);
  void WriteString(const String& name, const String& value);
  void WriteExpandString(const String& name, const String& value);
  // A missing value raises ERegistryException "Failed to get data for '<name>'"; a value of
  // another type "Invalid data type for '<name>'".
  int32_t ReadInteger(const String& name);
  void WriteInteger(const String& name, int32_t value);
  bool DeleteValue(const String& name);
  bool DeleteKey(const String& key);
  std::vector<String> GetKeyNames();
  std::vector<String> GetValueNames();
  // The type of a value of the current key; rdUnknown when it does not exist.
  TRegDataType GetDataType(const String& name);

 protected:
  // The path below the root that key names: absolute with a leading '\', else relative to the
  // current key when one is open.
  String AbsolutePath(const String& key) const;

  uint32_t access_;
  String currentPath_;
  bool open_ = false;
};

// INI-style access: a section is a subkey of the object's key, an identifier a value name.
class TRegIniFile : public TRegistry {
 public:
  // Opens (and creates when missing) fileName below HKEY_CURRENT_USER.
  TRegIniFile(const String& fileName, uint32_t access = KEY_ALL_ACCESS);
  using TRegistry::ReadString;
  using TRegistry::WriteString;
  // Default when the section or the value does not exist; a value of another type raises as
  // TRegistry::ReadString does.
  String ReadString(const String& section, const String& ident, const String& defaultValue);
  // Creates the section when missing. ERegistryException "Failed to set data for '<ident>'"
  // when the value cannot be written, followed by ": " and the reason when the store could not
  // be written.
  void WriteString(const String& section, const String& ident, const String& value);

 protected:
  // Not open yet: a derived class opens the key itself.
  explicit TRegIniFile(uint32_t access);
};

}  // namespace rtl
