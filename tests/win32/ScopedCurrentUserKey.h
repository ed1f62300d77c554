// Windows: HKEY_CURRENT_USER of this process mapped onto a fresh, empty key while the object
// lives, so that what a test writes to the user's registry stays its own. (Under POSIX the hive
// file follows XDG_CONFIG_HOME instead.)
#pragma once

#include <string>

namespace testsupport {

class ScopedCurrentUserKey {
 public:
  // Creates HKCU\Software\lHarbel tests\<random> and redirects HKEY_CURRENT_USER to it.
  ScopedCurrentUserKey();
  // Restores HKEY_CURRENT_USER and deletes the key with everything written below it.
  ~ScopedCurrentUserKey();
  ScopedCurrentUserKey(const ScopedCurrentUserKey&) = delete;
  ScopedCurrentUserKey& operator=(const ScopedCurrentUserKey&) = delete;

 private:
  void* key_ = nullptr;  // HKEY
  std::wstring path_;
};

}  // namespace testsupport
