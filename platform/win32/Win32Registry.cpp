// The registry below HKEY_CURRENT_USER, through the Reg* API. Keys are opened with full access
// (KEY_ALL_ACCESS), as the settings object asks; only the existence test reads with less.
#include <vector>

#include "OsBackend.h"
#include "OsCalls.h"
#include "RegistryBackend.h"
#include "win32/Win32.h"

namespace rtl {

namespace registry {

namespace {

using win32::FromWide;
using win32::Wide;

// Every open except KeyExists asks for this access, so reads also open keys with write rights.
constexpr REGSAM kFullAccess = KEY_ALL_ACCESS;

// Holds the reason for the last failed write. It is shared by CreateKey, WriteValue and
// LastWriteFailure, and both writers clear it before trying.
String& WriteFailure() {
  static String failure;
  return failure;
}

// Answers whether status is success, keeping the system's reason when it is not.
bool Written(LSTATUS status, const String& path) {
  if (status == ERROR_SUCCESS) return true;
  // The message names the full key, e.g. "HKEY_CURRENT_USER\Software\Demo: Access is denied".
  WriteFailure() =
      u"HKEY_CURRENT_USER\\" + path + u": " + Os().errorMessage(static_cast<int>(status));
  return false;
}

// An open key below HKEY_CURRENT_USER, closed when it goes out of scope.
class Key {
 public:
  // A key that fails to open leaves a null handle, which IsOpen reports; the status itself is not
  // kept.
  Key(const String& path, REGSAM access) {
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, access, &handle_) !=
        ERROR_SUCCESS) {
      handle_ = nullptr;
    }
  }
  ~Key() {
    if (handle_ != nullptr) ::RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  HKEY Handle() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

bool KeyExists(void*, const String& path) {
  // Only existence is tested, so the key is opened for reading and closed at once.
  return Key(path, KEY_READ).IsOpen();
}

bool CreateKey(void*, const String& path) {
  WriteFailure().clear();
  HKEY key = nullptr;
  // RegCreateKeyExW opens the key when it already exists, so creating an existing key succeeds.
  if (!Written(::RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, kFullAccess, nullptr, &key, nullptr),
               path)) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

bool DeleteKey(void*, const String& path) {
  // An empty path is refused, so the whole HKEY_CURRENT_USER tree is never deleted. RegDeleteTreeW
  // removes the key with all its subkeys and values, and a failure here leaves WriteFailure
  // untouched.
  if (path.empty() || !KeyExists(nullptr, path)) return false;
  return ::RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path).c_str()) == ERROR_SUCCESS;
}

std::vector<String> SubKeyNames(void*, const String& path) {
  std::vector<String> names;
  const Key key(path, kFullAccess);
  if (!key.IsOpen()) return names;
  wchar_t name[256];  // a key name has at most 255 characters
  for (DWORD index = 0;; ++index) {
    // The length is an in-out argument that each call overwrites, so it is reset to the buffer
    // size before every index.
    DWORD length = std::size(name);
    // Enumeration ends at the first error, including the ERROR_NO_MORE_ITEMS that follows the last
    // key.
    if (::RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.push_back(FromWide(name, length));
  }
  return names;
}

std::vector<String> ValueNames(void*, const String& path) {
  std::vector<String> names;
  const Key key(path, kFullAccess);
  if (!key.IsOpen()) return names;
  // The buffer is sized for the longest value name plus its terminating zero.
  std::vector<wchar_t> name(16384);  // a value name has at most 16383 characters
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    if (::RegEnumValueW(key.Handle(), index, name.data(), &length, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.push_back(FromWide(name.data(), length));
  }
  return names;
}

std::optional<Value> ReadValue(void*, const String& path, const String& name) {
  const Key key(path, kFullAccess);
  if (!key.IsOpen()) return std::nullopt;
  const std::wstring valueName = Wide(name);
  // The value may grow between asking its size and reading it; then ask again.
  for (;;) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first call asks only for the data's type and size in bytes.
    if (::RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    Value value{type, std::string(size, '\0')};
    const LSTATUS status = ::RegQueryValueExW(key.Handle(), valueName.c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(value.data.data()), &size);
    // ERROR_MORE_DATA means the value grew after its size was read, so the loop measures it again.
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.type = type;
    // The second call may report fewer bytes than first measured, so the data is cut to that size.
    value.data.resize(size);
    return value;
  }
}

bool WriteValue(void*, const String& path, const String& name, const Value& value) {
  WriteFailure().clear();
  const Key key(path, kFullAccess);
  // When the key cannot be opened, the result is false and WriteFailure stays empty, since only
  // Written fills it.
  return key.IsOpen() && Written(::RegSetValueExW(key.Handle(), Wide(name).c_str(), 0, value.type,
                                                  reinterpret_cast<const BYTE*>(value.data.data()),
                                                  static_cast<DWORD>(value.data.size())),
                                 path);
}

bool DeleteValue(void*, const String& path, const String& name) {
  const Key key(path, kFullAccess);
  // A missing key or value is reported as false.
  return key.IsOpen() && ::RegDeleteValueW(key.Handle(), Wide(name).c_str()) == ERROR_SUCCESS;
}

String LastWriteFailure(void*) {
  return WriteFailure();
}

// Designated initialisers tie each function to its RegistryCalls member. The context is null, and
// every function here ignores its void* argument.
const RegistryCalls kWin32RegistryCalls = {
    .name = "win32",
    .context = nullptr,
    .keyExists = KeyExists,
    .createKey = CreateKey,
    .deleteKey = DeleteKey,
    .subKeyNames = SubKeyNames,
    .valueNames = ValueNames,
    .readValue = ReadValue,
    .writeValue = WriteValue,
    .deleteValue = DeleteValue,
    .lastWriteFailure = LastWriteFailure,
};

}  // namespace

}  // namespace registry

const registry::RegistryCalls& BackendRegistryCalls() {
  return registry::kWin32RegistryCalls;
}

}  // namespace rtl
