// The user's special folders under POSIX, after the XDG base-directory conventions.
#include "posix/PosixFolders.h"

#include <exception>
#include <string>

#include "OsBackend.h"
#include "OsCalls.h"
#include "ShellFolders.h"
#include "TextFile.h"

namespace rtl {

namespace posix {

namespace {

// Strips every trailing slash but keeps a lone root: "/home/u//" gives "/home/u" and "/" stays
// "/".
String WithoutTrailingDelimiters(String path) {
  while (path.size() > 1 && path.back() == u'/') path.pop_back();
  return path;
}

String HomeFolder() {
  return WithoutTrailingDelimiters(Os().homeDirectory());
}

// The value of `name` in a user-dirs.dirs text: NAME="$HOME/sub" or NAME="/absolute", the
// quoted part shell-escaped. Empty when the file does not set it to a usable path.
String UserDirsEntry(const std::string& text, std::string_view name, const String& home) {
  // found is overwritten by each usable line, so the last usable assignment in the file wins.
  // Unusable lines leave an earlier result in place.
  String found;
  size_t lineBegin = 0;
  while (lineBegin < text.size()) {
    size_t lineEnd = text.find('\n', lineBegin);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string_view line(text.data() + lineBegin, lineEnd - lineBegin);
    lineBegin = lineEnd + 1;

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // A line is taken only when, after leading blanks, it starts with the name followed
    // immediately by an equals sign and a quote. Other lines are skipped.
    if (line.substr(0, name.size()) != name || line.substr(name.size(), 2) != "=\"") continue;
    line.remove_prefix(name.size() + 2);
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < line.size() && !closed; ++i) {
      // A backslash makes the next character literal, so an escaped quote does not close the
      // value.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
      } else {
        value += line[i];
      }
    }
    // A value without a closing quote is ignored.
    if (!closed) continue;
    // Only $HOME alone or followed by a slash is expanded. With home /home/u, "$HOME/Docs" drops
    // the five characters of $HOME and becomes "/home/u/Docs", and "$HOME" becomes "/home/u".
    // Relative values are ignored.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
      if (home.empty()) continue;
      found = home + Utf8ToString(std::string_view(value).substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = Utf8ToString(value);
    }
  }
  return WithoutTrailingDelimiters(found);
}

}  // namespace

String UserConfigFolder() {
  String configHome;
  // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG conventions require.
  if (Os().getEnv("XDG_CONFIG_HOME", &configHome) && !configHome.empty() &&
      configHome.front() == u'/') {
    return WithoutTrailingDelimiters(configHome);
  }
  const String home = HomeFolder();
  return home.empty() ? String() : home + u"/.config";
}

String UserDocumentsFolder() {
  const String home = HomeFolder();
  const String config = UserConfigFolder();
  if (!config.empty()) {
    const String userDirs = config + u"/user-dirs.dirs";
    // Only a regular file is read; a missing path or another kind of path keeps the default.
    if (Os().pathKind(userDirs) == PathKind::File) {
      try {
        const String documents = UserDirsEntry(ReadFileBytes(userDirs), "XDG_DOCUMENTS_DIR", home);
        if (!documents.empty()) return documents;
      } catch (const std::exception&) {
        // An unreadable user-dirs.dirs leaves the default in place, as the XDG tools do.
      }
    }
  }
  return home.empty() ? String() : home + u"/Documents";
}

}  // namespace posix

namespace {

bool FolderPath(void*, int csidl, char16_t* buffer, size_t capacity) {
  String path;
  // Only the application data and documents folders are known here; every other CSIDL answers
  // false.
  switch (csidl) {
    case CSIDL_APPDATA:
      path = posix::UserConfigFolder();
      break;
    case CSIDL_PERSONAL:
      path = posix::UserDocumentsFolder();
      break;
    default:
      return false;
  }
  // Fails when there is no room for the terminating zero as well: with capacity 10, a path of 10
  // characters is refused.
  if (path.empty() || path.size() >= capacity) return false;
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  return true;
}

const ShellFolderCalls kPosixShellFolderCalls = {"posix", nullptr, FolderPath};

}  // namespace

// The same static table is returned on every call.
const ShellFolderCalls& BackendShellFolderCalls() {
  return kPosixShellFolderCalls;
}

}  // namespace rtl
