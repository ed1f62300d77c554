/*
 * Implements TRegistry and TRegIniFile over the active registry call table. Paths are normalized
 * and resolved against the current key, values are packed into and out of the raw bytes of
 * registry::Value, and write failures become ERegistryException with the backend's reason
 * appended. The only state is currentPath_ and open_, set by OpenKey and cleared by CloseKey.
 * While no key is open, the value calls answer empty, false or rdUnknown, while the writes and
 * ReadInteger raise.
 */
#include "Registry.h"

#include "Exception.h"
#include "RegistryBackend.h"

namespace rtl {

namespace registry {

// Each UTF-16 unit is stored low byte first and two zero bytes close the text, so "A" becomes 41
// 00 00 00; the reserve counts that terminator.
Value StringValue(StringView text, uint32_t type) {
  Value value{type, {}};
  value.data.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    value.data += static_cast<char>(c & 0xFF);
    value.data += static_cast<char>(c >> 8);
  }
  value.data.append(2, '\0');
  return value;
}

Value DwordValue(uint32_t number) {
  Value value{REG_DWORD, std::string(4, '\0')};
  // Low byte first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) value.data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return value;
}

String ValueText(const Value& value) {
  String text;
  // Only whole two-byte units are read, so an odd last byte is ignored.
  for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const auto c = static_cast<char16_t>(static_cast<unsigned char>(value.data[i]) |
                                         (static_cast<unsigned char>(value.data[i + 1]) << 8));
    if (c == 0) break;
    text += c;
  }
  return text;
}

}  // namespace registry

namespace {

// Joins the names of a path with single delimiters, dropping empty names.
String NormalizedPath(StringView path) {
  String normalized;
  size_t begin = 0;
  // Using <= lets the last name be taken, whether it follows the final delimiter or the path has
  // no delimiter at all. For example "\Software\\App\" becomes "Software\App", and "" stays "".
  while (begin <= path.size()) {
    size_t end = path.find(u'\\', begin);
    if (end == StringView::npos) end = path.size();
    if (end > begin) {
      if (!normalized.empty()) normalized += u'\\';
      normalized += path.substr(begin, end - begin);
    }
    begin = end + 1;
  }
  return normalized;
}

bool IsText(const registry::Value& value) {
  return value.type == registry::REG_SZ || value.type == registry::REG_EXPAND_SZ;
}

[[noreturn]] void InvalidDataType(const String& name) {
  throw ERegistryException(u"Invalid data type for '" + name + u"'");
}

// The platform's message, followed by why the store could not be written when that is known.
[[noreturn]] void SetDataFailed(const String& name) {
  const String why = registry::LastWriteFailure();
  throw ERegistryException(u"Failed to set data for '" + name + u"'" +
                           (why.empty() ? String() : u": " + why));
}

}  // namespace

TRegistry::TRegistry(uint32_t access) : access_(access) {}

TRegistry::~TRegistry() = default;

String TRegistry::AbsolutePath(const String& key) const {
  const bool absolute = !key.empty() && key.front() == u'\\';
  // With no key open, a relative name is taken from the root, the same as an absolute one.
  if (absolute || !open_) return NormalizedPath(key);
  return NormalizedPath(currentPath_ + u'\\' + key);
}

bool TRegistry::OpenKey(const String& key, bool canCreate) {
  const String path = AbsolutePath(key);
  // On failure currentPath_ and open_ are left as they were, so a previously opened key stays
  // current.
  if (!(canCreate ? registry::CreateKey(path) : registry::KeyExists(path))) return false;
  currentPath_ = path;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  currentPath_.clear();
  open_ = false;
}

bool TRegistry::KeyExists(const String& key) {
  return registry::KeyExists(AbsolutePath(key));
}

bool TRegistry::ValueExists(const String& name) {
  return open_ && registry::ReadValue(currentPath_, name).has_value();
}

String TRegistry::ReadString(const String& name) {
  if (!open_) return String();
  const auto value = registry::ReadValue(currentPath_, name);
  if (!value) return String();
  if (!IsText(*value)) InvalidDataType(name);
  return registry::ValueText(*value);
}

void TRegistry::WriteString(const String& name, const String& value) {
  if (!open_ || !registry::WriteValue(currentPath_, name, registry::StringValue(value)))
    SetDataFailed(name);
}

void TRegistry::WriteExpandString(const String& name, const String& value) {
  if (!open_ || !registry::WriteValue(currentPath_, name,
                                      registry::StringValue(value, registry::REG_EXPAND_SZ))) {
    SetDataFailed(name);
  }
}

int32_t TRegistry::ReadInteger(const String& name) {
  const auto value = open_ ? registry::ReadValue(currentPath_, name) : std::nullopt;
  if (!value) throw ERegistryException(u"Failed to get data for '" + name + u"'");
  if (value->type != registry::REG_DWORD || value->data.size() != 4) InvalidDataType(name);
  uint32_t number = 0;
  // The bytes are read from last to first, rebuilding the little-endian number; 0xFFFFFFFF comes
  // back as -1.
  for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value->data[i]);
  return static_cast<int32_t>(number);
}

void TRegistry::WriteInteger(const String& name, int32_t value) {
  if (!open_ ||
      !registry::WriteValue(currentPath_, name, registry::DwordValue(static_cast<uint32_t>(value))))
    SetDataFailed(name);
}

bool TRegistry::DeleteValue(const String& name) {
  return open_ && registry::DeleteValue(currentPath_, name);
}

bool TRegistry::DeleteKey(const String& key) {
  const String path = AbsolutePath(key);
  // A path that normalizes to empty, such as "\" or "" with no key open, names the root and is
  // refused without calling the backend.
  return !path.empty() && registry::DeleteKey(path);
}

std::vector<String> TRegistry::GetKeyNames() {
  return open_ ? registry::SubKeyNames(currentPath_) : std::vector<String>();
}

std::vector<String> TRegistry::GetValueNames() {
  return open_ ? registry::ValueNames(currentPath_) : std::vector<String>();
}

TRegDataType TRegistry::GetDataType(const String& name) {
  const auto value = open_ ? registry::ReadValue(currentPath_, name) : std::nullopt;
  if (!value) return TRegDataType::rdUnknown;
  switch (value->type) {
    case registry::REG_SZ:
      return TRegDataType::rdString;
    case registry::REG_EXPAND_SZ:
      return TRegDataType::rdExpandString;
    case registry::REG_DWORD:
      return TRegDataType::rdInteger;
    case registry::REG_BINARY:
      return TRegDataType::rdBinary;
    default:
      return TRegDataType::rdUnknown;
  }
}

TRegIniFile::TRegIniFile(const String& fileName, uint32_t access) : TRegistry(access) {
  // The result of OpenKey is not kept; when it fails, open_ stays false and the sectioned
  // ReadString answers its defaults.
  OpenKey(fileName, true);
}

TRegIniFile::TRegIniFile(uint32_t access) : TRegistry(access) {}

String TRegIniFile::ReadString(const String& section, const String& ident,
                               const String& defaultValue) {
  if (!open_) return defaultValue;
  // The section is resolved like a key name, relative to the current key, so an empty section
  // reads from the current key itself.
  const auto value = registry::ReadValue(AbsolutePath(section), ident);
  if (!value) return defaultValue;
  if (!IsText(*value)) InvalidDataType(ident);
  return registry::ValueText(*value);
}

void TRegIniFile::WriteString(const String& section, const String& ident, const String& value) {
  const String path = AbsolutePath(section);
  if (!open_) throw ERegistryException(u"Failed to set data for '" + ident + u"'");
  // The section is created first because the backend's writeValue fails for a key that does not
  // exist.
  if (!registry::CreateKey(path) ||
      !registry::WriteValue(path, ident, registry::StringValue(value))) {
    SetDataFailed(ident);
  }
}

}  // namespace rtl
