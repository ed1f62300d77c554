// qorhost's own version information, which names its per-user settings key, as the library
// reads it from the host executable at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace qorhost {

struct HostIdentity {
  std::u16string description;  // "FileDescription" of the first translation
  uint16_t major = 0;
  uint16_t minor = 0;
};

// Raises std::runtime_error when the executable carries no version information.
HostIdentity ReadHostIdentity();

// The file version "major.minor.release.build" of a file's version information; empty when the
// file carries none.
std::string FileVersion(const std::string& utf8Path);

// "\Software\<description>\<major>.<minor>", the key below HKEY_CURRENT_USER that a plug-in
// library loaded by this host keeps its settings in.
std::u16string SettingsKeyPath(const HostIdentity& identity);

}  // namespace qorhost
