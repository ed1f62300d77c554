/*
 * Keeps the user's registry in a REGEDIT4-style text file and turns it into a tree of Keys and
 * back. HiveParser splits the text into lines and fills a RegistryHive, with key lines calling
 * Create and value lines calling SetValue; any error raises ERegistryException naming the file and
 * the line. Serialize walks the tree through AppendKey and AppendValue. Names compare
 * case-insensitively for ASCII letters only, and Create keeps subkeys sorted. LoadHive reads the
 * file afresh on every call. UpdateHive locks a separate lock file, reloads the hive, applies the
 * caller's change, writes a temporary file and renames it over the hive, and records any failure
 * in one process-wide string.
 */
#include "posix/PosixRegistryHive.h"

#include <algorithm>
#include <cstdio>

#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "TextFile.h"
#include "posix/PosixFolders.h"

namespace rtl::posix {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kHeaderVersion5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

// Only A to Z are folded, so "Key" matches "KEY", but non-ASCII letters such as "É" and "é" stay
// distinct.
char16_t Fold(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(StringView a, StringView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Fold(x) == Fold(y); });
}

// This uses the same folding as SameName, so "apple" sorts before "Banana" because 'a' < 'b' once
// folded. Create relies on it to keep subkeys in order.
bool NameBefore(StringView a, StringView b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

// Empty segments are dropped, so "\\A\\\\B\\" gives {A, B} and "" gives no names, which means the
// root. Trace of "A\\B" (size 3): begin 0 finds end 1 and takes "A", then begin 2 finds no
// backslash so end is 3 and it takes "B". Begin then becomes 4, which is past the size, and the
// loop stops. The <= lets a final segment with no backslash after it still be taken.
std::vector<StringView> SplitPath(StringView path) {
  std::vector<StringView> names;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find(u'\\', begin);
    if (end == StringView::npos) end = path.size();
    if (end > begin) names.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return names;
}

using Key = RegistryHive::Key;

// This is a linear scan with case-insensitive matching, so the stored spelling of an existing name
// is the one that is returned.
Key* FindSubkey(Key& parent, StringView name) {
  for (auto& subkey : parent.subkeys) {
    if (SameName(subkey->name, name)) return subkey.get();
  }
  return nullptr;
}

// ---- Writing ------------------------------------------------------------------------------

void AppendQuoted(std::string& out, StringView text) {
  out += '"';
  // Only backslash and quote are escaped, after conversion to UTF-8; these are exactly the two
  // escapes that ParseQuoted accepts.
  for (char c : StringToUtf8(text)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// Each byte becomes two lower-case digits, with commas between bytes and no line wrapping; bytes
// 0x0A 0xFF give "0a,ff". The 4-character buffer holds two digits and the terminator.
void AppendHex(std::string& out, const std::string& bytes) {
  char digits[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i > 0) out += ',';
    out += digits;
  }
}

// The text of a REG_SZ value when the quoted form holds it exactly: one terminating zero, no
// other control character, and nothing that UTF-8 cannot carry.
bool QuotableText(const registry::Value& value, String& text) {
  // REG_SZ data is UTF-16 code units with a terminator, so it needs an even size of at least 2
  // bytes.
  if (value.data.size() < 2 || value.data.size() % 2 != 0) return false;
  text = registry::ValueText(value);
  // The size must equal the text plus exactly one zero code unit. For example, "ab" needs 6 bytes;
  // data with more than that goes out as hex, so nothing after the text is lost.
  if ((text.size() + 1) * 2 != value.data.size()) return false;
  // A control character such as a newline would break the line-based parser, so such text is
  // written as hex.
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; })) return false;
  // The text is converted to UTF-8 and back; text that does not come back unchanged is written as
  // hex instead of being altered.
  return Utf8ToString(StringToUtf8(text)) == text;
}

void AppendValue(std::string& out, const String& name, const registry::Value& value) {
  // An empty name is the default value and is written as @; the parser maps @ back to an empty
  // name.
  if (name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, name);
  }
  out += '=';
  String text;
  char number[16];
  // A REG_SZ whose text cannot be quoted, and a REG_DWORD whose data is not exactly 4 bytes, both
  // fall through to the hex(type) form, so no data is lost.
  if (value.type == registry::REG_SZ && QuotableText(value, text)) {
    AppendQuoted(out, text);
  } else if (value.type == registry::REG_DWORD && value.data.size() == 4) {
    uint32_t n = 0;
    // The data is read as little-endian: bytes 2a,00,00,00 give n = 0x2a and the text
    // "dword:0000002a". That is 14 characters plus a terminator, which fits in 16. So does
    // "hex(ffffffff):".
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(value.data[i]);
    std::snprintf(number, sizeof number, "dword:%08x", n);
    out += number;
  } else {
    if (value.type == registry::REG_BINARY) {
      out += "hex:";
    } else {
      std::snprintf(number, sizeof number, "hex(%x):", value.type);
      out += number;
    }
    AppendHex(out, value.data);
  }
  out += '\n';
}

void AppendKey(std::string& out, const Key& key, const std::string& path, bool isRoot) {
  // The root gets a section only when it has values, so an empty hive serializes to just the
  // header. Every other key gets a section even without values, so that empty keys are made again
  // when the file is read.
  if (!isRoot || !key.values.empty()) {
    out += "\n[" + path + "]\n";
    for (const auto& [name, value] : key.values) AppendValue(out, name, value);
  }
  for (const auto& subkey : key.subkeys) {
    // Key names cannot contain a backslash, so joining them with '\' here can be split apart again
    // without ambiguity when the file is read. Subkeys are written in their sorted order.
    AppendKey(out, *subkey, path + "\\" + StringToUtf8(subkey->name), false);
  }
}

// ---- Reading ------------------------------------------------------------------------------

class HiveParser {
 public:
  // Lines are kept as views into text, so text must outlive the parser. RegistryHive::Parse
  // ensures this by using the parser within a single statement. A UTF-8 byte order mark is
  // skipped, and a '\r' before '\n' is dropped so CRLF files read the same. A final '\n' adds no
  // empty line because the loop stops when begin reaches the size.
  HiveParser(std::string_view text, const String& fileName, RegistryHive& hive)
      : fileName_(fileName), hive_(hive) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t begin = 0;
    while (begin < text.size()) {
      size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      begin = end + 1;
    }
  }

  void Parse() {
    bool headerSeen = false;
    // index_ is a member so that Fail can report the line and ParseHexBytes can consume
    // continuation lines; the loop's increment then moves past those lines.
    for (index_ = 0; index_ < lines_.size(); ++index_) {
      std::string_view line = Trimmed(lines_[index_]);
      if (line.empty() || line.front() == ';') continue;
      if (!headerSeen) {
        // The header must be the first line that is neither blank nor a comment. Either form is
        // accepted, but Serialize always writes REGEDIT4.
        if (line != kHeader && line != kHeaderVersion5)
          Fail("the file does not begin with REGEDIT4");
        headerSeen = true;
      } else if (line.front() == '[') {
        ParseKeyLine(line);
      } else if (line.front() == '"' || line.front() == '@') {
        ParseValueLine(line);
      } else {
        Fail("a line that is neither a key nor a value");
      }
    }
  }

 private:
  // index_ counts from zero, so the message adds one to give the line number a reader sees.
  [[noreturn]] void Fail(const std::string& reason) const {
    throw ERegistryException(u"Registry hive \"" + fileName_ + u"\" is damaged at line " +
                             AsciiToString(std::to_string(index_ + 1)) + u": " +
                             AsciiToString(reason));
  }

  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }

  // Parse has already trimmed the line and made sure it starts with '['. A lone "[" fails here
  // because its last character is not ']'.
  void ParseKeyLine(std::string_view line) {
    if (line.back() != ']') Fail("a key line without its closing ']'");
    const String path = Utf8ToString(line.substr(1, line.size() - 2));
    const String root = AsciiToString(kRootName);
    // The root prefix matches regardless of case, and the next character must be a backslash. So
    // "HKEY_CURRENT_USERX" is refused, while a bare "[HKEY_CURRENT_USER]" names the root.
    if (!SameName(StringView(path).substr(0, root.size()), root) ||
        (path.size() > root.size() && path[root.size()] != u'\\')) {
      Fail("a key outside of HKEY_CURRENT_USER");
    }
    // Create adds missing parents and returns an existing key, so a section that appears twice
    // merges into one key. An empty remainder yields the root.
    key_ = hive_.Create(StringView(path).substr(root.size()));
    if (key_ == nullptr) Fail("a key name that is not valid");
  }

  // A quoted text at the start of rest; rest is left after its closing quote.
  String ParseQuoted(std::string_view& rest) {
    // Raw bytes are collected and converted once at the closing quote, so multi-byte UTF-8
    // sequences stay whole. The loop starts at 1 because the caller has seen the opening quote at
    // rest[0].
    std::string text;
    for (size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] == '\\') {
        if (i + 1 >= rest.size() || (rest[i + 1] != '\\' && rest[i + 1] != '"'))
          Fail("an escape other than \\\\ or \\\" in a quoted text");
        text += rest[++i];
      } else if (rest[i] == '"') {
        rest.remove_prefix(i + 1);
        return Utf8ToString(text);
      } else {
        text += rest[i];
      }
    }
    // Fail never returns, so this is the end of the function on this path.
    Fail("a quoted text without its closing quote");
  }

  void ParseValueLine(std::string_view line) {
    // A value must follow a key line; key_ holds the key of the section that is currently open.
    if (key_ == nullptr) Fail("a value before the first key");
    String name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else {
      name = ParseQuoted(line);
      // This is the same name rule that WriteValue applies, so every value read from the file
      // could also have been written.
      if (!RegistryHive::IsValidValueName(name)) Fail("a value name that is not valid");
    }
    line = Trimmed(line);
    if (line.empty() || line.front() != '=') Fail("a value name without '='");
    line = Trimmed(line.substr(1));

    registry::Value value;
    if (!line.empty() && line.front() == '"') {
      const String text = ParseQuoted(line);
      // Only spaces and tabs may follow the closing quote.
      if (!Trimmed(line).empty()) Fail("text after a quoted value");
      value = registry::StringValue(text);
    } else if (line.substr(0, 6) == "dword:") {
      uint32_t number = 0;
      // At most 8 hex digits are allowed, so the number always fits in 32 bits; "dword:2a" gives
      // 0x2a.
      if (!ParseHexNumber(line.substr(6), number)) Fail("a dword that is not 1 to 8 hex digits");
      value = registry::DwordValue(number);
    } else if (line.substr(0, 4) == "hex:") {
      value.type = registry::REG_BINARY;
      value.data = ParseHexBytes(line.substr(4));
    } else if (line.substr(0, 4) == "hex(") {
      const size_t close = line.find("):");
      // The line starts with "hex(", so a "):" can only be found at position 4 or later and close
      // - 4 cannot go negative. "hex():" leaves no digits and fails.
      if (close == std::string_view::npos || !ParseHexNumber(line.substr(4, close - 4), value.type))
        Fail("a hex value type that is not 1 to 8 hex digits");
      value.data = ParseHexBytes(line.substr(close + 2));
    } else {
      Fail("value data of an unknown form");
    }
    // A name already present in the key, compared without case, is replaced, so with repeated
    // lines the last one wins.
    key_->SetValue(name, std::move(value));
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // An empty digit string and more than 8 digits are both rejected, so the shifts cannot overflow.
  static bool ParseHexNumber(std::string_view digits, uint32_t& number) {
    if (digits.empty() || digits.size() > 8) return false;
    number = 0;
    for (char c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      number = (number << 4) | static_cast<uint32_t>(digit);
    }
    return true;
  }

  // Comma-separated byte pairs; a trailing '\' continues the list on the next line.
  std::string ParseHexBytes(std::string_view list) {
    // Each pass handles one line of the list.
    std::string bytes;
    for (;;) {
      list = Trimmed(list);
      // The list is trimmed before the trailing backslash is removed, so whitespace before that
      // backslash is still left over, e.g. "00, \\" leaves "00, ".
      const bool continued = !list.empty() && list.back() == '\\';
      if (continued) list.remove_suffix(1);
      size_t begin = 0;
      while (begin < list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view pair = Trimmed(list.substr(begin, end - begin));
        // An empty piece is refused when a comma follows it, as in "00,,01". A trailing blank
        // piece such as the " " in "00, " is skipped. "hex:" with nothing after it gives zero
        // bytes.
        if (!pair.empty() || end < list.size()) {
          if (pair.size() != 2 || HexDigit(pair[0]) < 0 || HexDigit(pair[1]) < 0)
            Fail("a hex list with something other than two-digit bytes");
          bytes += static_cast<char>(HexDigit(pair[0]) * 16 + HexDigit(pair[1]));
        }
        begin = end + 1;
      }
      if (!continued) return bytes;
      if (index_ + 1 >= lines_.size()) Fail("a hex list continued past the end of the file");
      // index_ moves onto the continuation line, so Parse does not read it again and Fail reports
      // that line.
      list = lines_[++index_];
    }
  }

  // This is a reference to the caller's string, so the parser must not outlive the
  // RegistryHive::Parse call.
  const String& fileName_;
  RegistryHive& hive_;
  std::vector<std::string_view> lines_;
  size_t index_ = 0;
  // Points into hive_'s tree. It stays valid while later sections add keys, because each Key is
  // held by a unique_ptr and so does not move when a subkeys vector grows.
  Key* key_ = nullptr;
};

// ---- The file -----------------------------------------------------------------------------

class HandleCloser {
 public:
  explicit HandleCloser(OsHandle handle) : handle_(handle) {}
  // This closes the lock file on every return path of UpdateHive once it has been opened.
  ~HandleCloser() {
    if (handle_ != kInvalidOsHandle) Os().close(handle_);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;

 private:
  OsHandle handle_;
};

// The error comes from whichever of create, write or flush failed. The flush happens before the
// caller renames the file, and the result of close is not checked.
bool WriteWholeFile(const String& fileName, const std::string& bytes, int* error) {
  const OsHandle file = Os().createWrite(fileName, error);
  if (file == kInvalidOsHandle) return false;
  const bool written =
      Os().write(file, bytes.data(), bytes.size(), error) && Os().flush(file, error);
  Os().close(file);
  return written;
}

// A single message is kept for the whole process. Each failure overwrites it, and UpdateHive
// clears it when it starts.
String& WriteFailure() {
  static String failure;
  return failure;
}

// It always returns false so that callers can write "return Failed(...)".
bool Failed(const String& what, const String& fileName, int error) {
  WriteFailure() = what + u" \"" + fileName + u"\": " + Os().errorMessage(error);
  return false;
}

}  // namespace

// ---- RegistryHive ---------------------------------------------------------------------------

registry::Value* Key::FindValue(StringView valueName) {
  // Matching ignores case, so "count" finds a value stored as "Count".
  for (auto& [name, value] : values) {
    if (SameName(name, valueName)) return &value;
  }
  return nullptr;
}

// Replacing a value keeps its original spelling and position, and a new name goes at the end, so
// values stay in the order they were made.
void Key::SetValue(const String& valueName, registry::Value value) {
  if (registry::Value* existing = FindValue(valueName)) {
    *existing = std::move(value);
  } else {
    values.emplace_back(valueName, std::move(value));
  }
}

// erase keeps the remaining values in their order.
bool Key::RemoveValue(StringView valueName) {
  const auto found = std::find_if(values.begin(), values.end(), [&](const auto& entry) {
    return SameName(entry.first, valueName);
  });
  if (found == values.end()) return false;
  values.erase(found);
  return true;
}

// The root always exists, so Find, Create and Remove always have a key to start from.
RegistryHive::RegistryHive() : root_(std::make_unique<Key>()) {
  root_->name = AsciiToString(kRootName);
}

bool RegistryHive::IsValidKeyName(StringView name) {
  // A key name cannot be empty, cannot hold control characters, and cannot hold a backslash,
  // because the backslash separates the names in a path.
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == u'\\'; });
}

bool RegistryHive::IsValidValueName(StringView name) {
  // An empty value name is allowed; it is the default value, written as @.
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; });
}

RegistryHive RegistryHive::Parse(std::string_view text, const String& fileName) {
  RegistryHive hive;
  // When the parser fails, the exception leaves this function and the partly filled hive is
  // discarded.
  HiveParser(text, fileName, hive).Parse();
  return hive;
}

std::string RegistryHive::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  // The root's section is written under the constant root name.
  AppendKey(out, *root_, std::string(kRootName), true);
  return out;
}

RegistryHive::Key* RegistryHive::Find(StringView path) {
  // A path with no names returns the root.
  Key* key = root_.get();
  for (StringView name : SplitPath(path)) {
    key = FindSubkey(*key, name);
    if (key == nullptr) return nullptr;
  }
  return key;
}

RegistryHive::Key* RegistryHive::Create(StringView path) {
  const std::vector<StringView> names = SplitPath(path);
  // Every name is checked before anything is added, so a path with one bad name leaves the tree
  // unchanged.
  if (!std::all_of(names.begin(), names.end(), IsValidKeyName)) return nullptr;
  Key* key = root_.get();
  for (StringView name : names) {
    Key* subkey = FindSubkey(*key, name);
    if (subkey == nullptr) {
      auto fresh = std::make_unique<Key>();
      fresh->name = String(name);
      // lower_bound keeps subkeys sorted under NameBefore; adding "b" between "A" and "C" puts it
      // in the middle. Because existing keys are matched by SameName, "software" reuses "Software"
      // and keeps that spelling.
      const auto at = std::lower_bound(
          key->subkeys.begin(), key->subkeys.end(), name,
          [](const std::unique_ptr<Key>& k, StringView n) { return NameBefore(k->name, n); });
      subkey = key->subkeys.insert(at, std::move(fresh))->get();
    }
    key = subkey;
  }
  return key;
}

bool RegistryHive::Remove(StringView path) {
  std::vector<StringView> names = SplitPath(path);
  // An empty path names the root, which cannot be removed.
  if (names.empty()) return false;
  const StringView last = names.back();
  names.pop_back();
  Key* parent = root_.get();
  for (StringView name : names) {
    parent = FindSubkey(*parent, name);
    if (parent == nullptr) return false;
  }
  const auto found =
      std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                   [&](const std::unique_ptr<Key>& k) { return SameName(k->name, last); });
  if (found == parent->subkeys.end()) return false;
  // The unique_ptr frees the key together with its whole subtree.
  parent->subkeys.erase(found);
  return true;
}

// ---- The file -------------------------------------------------------------------------------

String HiveFileName() {
  const String config = UserConfigFolder();
  // The file name is fixed below the config folder, and an unknown folder gives an empty name.
  return config.empty() ? String() : config + u"/registry/HKEY_CURRENT_USER.reg";
}

RegistryHive LoadHive() {
  const String fileName = HiveFileName();
  // An absent file, or an unknown folder, gives an empty hive. Read errors become
  // ERegistryException with the same message, and parse errors raise one too, so a damaged file
  // makes every access, writes included, fail before anything is written.
  if (fileName.empty() || Os().pathKind(fileName) == PathKind::None) return RegistryHive();
  std::string text;
  try {
    text = ReadFileBytes(fileName);
  } catch (const Exception& e) {
    throw ERegistryException(e.Message());
  }
  return RegistryHive::Parse(text, fileName);
}

bool UpdateHive(const std::function<HiveChange(RegistryHive&)>& change) {
  // Clearing first means that after a success or a refusal HiveWriteFailure is empty.
  WriteFailure().clear();
  const String fileName = HiveFileName();
  // With no file name this returns false with an empty failure message.
  if (fileName.empty()) return false;
  const String folder = ExtractFilePath(fileName);
  if (!ForceDirectories(folder)) {
    WriteFailure() = u"Cannot create folder \"" + ExcludeTrailingPathDelimiter(folder) + u"\"";
    return false;
  }

  int error = 0;
  // The hive itself is replaced by rename on every write, so a lock held on it would stay with the
  // replaced file; the lock file beside it is never replaced.
  const OsHandle lock = Os().openReadWrite(fileName + u".lock", &error);
  if (lock == kInvalidOsHandle) return Failed(u"Cannot open", fileName + u".lock", error);
  HandleCloser closeLock(lock);
  if (!Os().lock(lock, &error)) return Failed(u"Cannot lock", fileName + u".lock", error);

  // The hive is reloaded under the lock so that changes made by other processes since any earlier
  // unlocked read are kept.
  RegistryHive hive = LoadHive();
  switch (change(hive)) {
    case HiveChange::None:
      return true;
    case HiveChange::Refused:
      return false;
    case HiveChange::Made:
      break;
  }
  // The temporary file sits beside the hive, so the rename replaces the hive in one step and
  // readers see either the old file or the new one.
  const String temporary = fileName + u".tmp";
  if (!WriteWholeFile(temporary, hive.Serialize(), &error)) {
    int ignored = 0;
    // Removing the partial file is best effort. The hive itself has not been touched yet.
    Os().remove(temporary, &ignored);
    return Failed(u"Cannot write", temporary, error);
  }
  if (!Os().rename(temporary, fileName, &error)) {
    int ignored = 0;
    Os().remove(temporary, &ignored);
    // The temporary file is removed, and the old hive is left in place.
    return Failed(u"Cannot replace", fileName, error);
  }
  return true;
}

const String& HiveWriteFailure() {
  return WriteFailure();
}

}  // namespace rtl::posix
