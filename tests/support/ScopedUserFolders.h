// Test fixture support: HOME and XDG_CONFIG_HOME of this process point at a fresh folder while
// a test runs, so the per-user settings hive it writes is its own. Under Windows the settings
// live in the registry, whose HKEY_CURRENT_USER is mapped onto a fresh key instead.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "TempDir.h"
#ifdef _WIN32
#include "win32/ScopedCurrentUserKey.h"
#endif

namespace testsupport {

class ScopedUserFolders {
 public:
  ScopedUserFolders() {
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
    SetVariable("HOME", temp_.Root().string());
    SetVariable("XDG_CONFIG_HOME", (temp_.Root() / "config").string());
  }
  ~ScopedUserFolders() {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", config_);
  }
  ScopedUserFolders(const ScopedUserFolders&) = delete;
  ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

  const testsupport::TempDir& Temp() const { return temp_; }

 private:
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* value = std::getenv(name)) slot = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) {
      SetVariable(name, *slot);
    } else {
#ifdef _WIN32
      _putenv_s(name, "");  // removes it
#else
      unsetenv(name);
#endif
    }
  }
  static void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
  }

  testsupport::TempDir temp_;
#ifdef _WIN32
  testsupport::ScopedCurrentUserKey registry_;
#endif
  std::optional<std::string> home_;
  std::optional<std::string> config_;
};

}  // namespace testsupport
