// Test fixture: a fresh home and config folder for the current user, so that nothing a test
// does reaches the real user's files. Sets HOME and XDG_CONFIG_HOME of this process while the
// test runs (the library loaded in-process reads them) and hands the same values to children.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "support/TempDir.h"

namespace hosttest {

class UserFolders : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Home() const { return temp_.Root() / "home"; }
  std::filesystem::path Config() const { return temp_.Root() / "config"; }
  Environment ChildEnvironment() const;
  // A child qorhost's environment as the host tests expect it: the C locale, code page 1252 and
  // no scripted answers to the library's questions.
  Environment QorhostEnvironment() const;
  // Points XDG_CONFIG_HOME somewhere else (it need not exist).
  void UseConfig(const std::filesystem::path& config);

  // True when HKEY_CURRENT_USER\<path> exists in the hive of the current config folder.
  static bool RegistryKeyExists(const std::u16string& path);

  testsupport::TempDir temp_;

 private:
  std::optional<std::string> savedHome_;
  std::optional<std::string> savedConfig_;
};

}  // namespace hosttest
