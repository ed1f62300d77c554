// The user's HKEY_CURRENT_USER under POSIX: one text file in the REGEDIT4 form,
// $XDG_CONFIG_HOME/registry/HKEY_CURRENT_USER.reg, UTF-8 encoded:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Example\1.0]
//   "Folder"="/home/user/data"       a string value (REG_SZ), '\' and '"' escaped by '\'
//   "Count"=dword:0000002a           a 32-bit number (REG_DWORD)
//   "Path"=hex(2):25,00,48,00,00,00  any other type, or a text that the quoted form cannot
//                                    hold: its UTF-16LE bytes (hex: for REG_BINARY)
//
// Every key has a section of its own, so empty keys survive. Lines starting with ';' are
// comments; a hex list may continue on the next line after a trailing '\'.
//
// Readers read the whole file. Writers take an exclusive lock on a lock file beside it, read
// the file again, change it and replace it atomically (a temporary file, flushed, then
// renamed), so concurrent writers in several processes lose nothing. A file that is not in
// this form is never written over: every access raises ERegistryException naming the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RegistryBackend.h"
#include "String.h"

namespace rtl::posix {

class RegistryHive {
 public:
  struct Key {
    String name;
    std::vector<std::pair<String, registry::Value>> values;  // in the order they were made
    std::vector<std::unique_ptr<Key>> subkeys;               // sorted by name, without case

    registry::Value* FindValue(StringView valueName);
    void SetValue(const String& valueName, registry::Value value);
    bool RemoveValue(StringView valueName);
  };

  RegistryHive();

  // Raises ERegistryException naming fileName and the line when the text is not a hive.
  static RegistryHive Parse(std::string_view text, const String& fileName);
  std::string Serialize() const;

  // Paths as in RegistryBackend.h.
  Key* Find(StringView path);
  // Creates the key and its missing parents; nullptr when a name is not valid for a key.
  Key* Create(StringView path);
  // Removes the key with its subkeys; false when it does not exist or is the root.
  bool Remove(StringView path);

  static bool IsValidKeyName(StringView name);
  static bool IsValidValueName(StringView name);

 private:
  std::unique_ptr<Key> root_;
};

// The hive file's name; empty when the user's config folder is unknown.
String HiveFileName();

// The hive as the file holds it now; an absent file is an empty hive.
RegistryHive LoadHive();

enum class HiveChange { None, Made, Refused };

// Applies change to the current hive under the hive's lock and writes the result when it
// answers Made. False when change refused or the file could not be written; in the second case
// HiveWriteFailure() then names the file and the reason.
bool UpdateHive(const std::function<HiveChange(RegistryHive&)>& change);
const String& HiveWriteFailure();

}  // namespace rtl::posix
