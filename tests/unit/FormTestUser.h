// Test fixture support: HOME and XDG_CONFIG_HOME of this process point at a fresh folder while
// a test runs, so the per-user settings hive it writes is its own.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/TempDir.h"

namespace formtest {

class ScopedUserFolders {
 public:
  ScopedUserFolders() {
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
    setenv("HOME", temp_.Root().string().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp_.Root() / "config").string().c_str(), 1);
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
      setenv(name, slot->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  testsupport::TempDir temp_;
  std::optional<std::string> home_;
  std::optional<std::string> config_;
};

}  // namespace formtest
