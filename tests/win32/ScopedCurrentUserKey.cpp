/*
 * Creates a randomly named key under the real HKCU and overrides this process's HKEY_CURRENT_USER
 * with it, so later HKCU access lands below that key; the destructor lifts the override first,
 * then closes the handle and deletes the key by path.
 */
#include "ScopedCurrentUserKey.h"

#include <random>
#include <stdexcept>

#include "win32/Win32.h"

namespace testsupport {

ScopedCurrentUserKey::ScopedCurrentUserKey()
    : path_(L"Software\\lHarbel tests\\user " + std::to_wstring(std::random_device()())) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS ||
      ::RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot give the test a registry of its own");
  }
  key_ = key;
}

ScopedCurrentUserKey::~ScopedCurrentUserKey() {
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  ::RegCloseKey(static_cast<HKEY>(key_));
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

}  // namespace testsupport
