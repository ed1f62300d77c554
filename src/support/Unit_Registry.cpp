#include "Unit_Registry.h"

#include "Unit_TxsUtils.h"

namespace harbel {

namespace {

rtl::String& KeyPath() {
  static rtl::String path;
  return path;
}

std::unique_ptr<TRegCurrentUser>& Instance() {
  static std::unique_ptr<TRegCurrentUser> instance;
  return instance;
}

// Stores the key path first: the base class opens the key with it.
const rtl::String& ComposeKeyPath() {
  KeyPath() = u"\\Software\\" + AppDescription() + u"\\" + AppShortVersion();
  return KeyPath();
}

}  // namespace

TRegCurrentUser::TRegCurrentUser() : rtl::TRegIniFile(ComposeKeyPath(), rtl::KEY_ALL_ACCESS) {}

const rtl::String& RegKeyPath() {
  return KeyPath();
}

TRegCurrentUser* RegCurrentUser() {
  return Instance().get();
}

void CreateRegCurrentUser() {
  Instance() = std::make_unique<TRegCurrentUser>();
}

void DestroyRegCurrentUser() {
  Instance().reset();
  KeyPath().clear();
}

}  // namespace harbel
