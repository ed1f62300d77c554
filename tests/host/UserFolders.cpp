/*
 * SetUp saves HOME and XDG_CONFIG_HOME and points them at the temporary home and config folders.
 * TearDown puts the saved values back and unsets a variable that was absent before.
 * ChildEnvironment passes on the current values, so after UseConfig the children also get the new
 * config folder.
 */
#include "UserFolders.h"

#include <cstdlib>

#include "Registry.h"

namespace hosttest {

namespace {

std::optional<std::string> GetVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

void UserFolders::SetUp() {
  savedHome_ = GetVariable("HOME");
  savedConfig_ = GetVariable("XDG_CONFIG_HOME");
  // Only the home folder is created here; the config folder is left for the code under test to
  // make.
  std::filesystem::create_directories(Home());
  ::setenv("HOME", Home().c_str(), 1);
  UseConfig(Config());
}

void UserFolders::TearDown() {
  Restore("HOME", savedHome_);
  Restore("XDG_CONFIG_HOME", savedConfig_);
}

void UserFolders::UseConfig(const std::filesystem::path& config) {
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

Environment UserFolders::ChildEnvironment() const {
  return {{"HOME", Home().string()}, {"XDG_CONFIG_HOME", GetVariable("XDG_CONFIG_HOME")}};
}

Environment UserFolders::QorhostEnvironment() const {
  Environment environment = ChildEnvironment();
  environment["LC_ALL"] = "C";
  environment["LHARBEL_ANSI_CODEPAGE"] = "1252";
  environment["LHARBEL_MESSAGEBOX_ANSWER"] = std::nullopt;
  return environment;
}

bool UserFolders::RegistryKeyExists(const std::u16string& path) {
  rtl::TRegistry registry;
  return registry.KeyExists(path);
}

}  // namespace hosttest
