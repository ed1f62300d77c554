/*
 * Provides path helpers that accept both '/' and '\\' as delimiters, and file operations through
 * the active Os() table. The file operations record the OS error of a failure in a per-thread
 * variable, which LastOsError and LastOsErrorMessage read. A successful call leaves the last
 * recorded error as it was.
 */
#include "FileUtils.h"

#include "OsCalls.h"

namespace rtl {

namespace {

// Per thread, so a failure on one thread does not overwrite another thread's error. It stays 0
// until the first failure.
thread_local int lastOsError = 0;

bool IsDelimiter(char16_t c) {
  return c == u'/' || c == u'\\';
}

// Index of the last delimiter, or npos.
size_t LastDelimiter(const String& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsDelimiter(path[i - 1])) return i - 1;
  }
  return String::npos;
}

bool Remember(bool succeeded, int error) {
  if (!succeeded) lastOsError = error;
  return succeeded;
}

}  // namespace

char16_t PathDelim() {
#ifdef _WIN32
  return u'\\';
#else
  return u'/';
#endif
}

bool FileExists(const String& fileName) {
  const PathKind kind = Os().pathKind(fileName);
  // Other also counts as a file; only Directory is excluded.
  return kind == PathKind::File || kind == PathKind::Other;
}

bool DirectoryExists(const String& dirName) {
  return Os().pathKind(dirName) == PathKind::Directory;
}

bool DeleteFile(const String& fileName) {
  int error = 0;
  const bool deleted = Os().remove(fileName, &error);
  return Remember(deleted, error);
}

bool RenameFile(const String& from, const String& to) {
  int error = 0;
  const bool renamed = Os().rename(from, to, &error);
  return Remember(renamed, error);
}

bool ForceDirectories(const String& dirName) {
  if (dirName.empty()) return false;
  // Recurses from the deepest folder upward: "a/b/c/" becomes "a/b/c", its parent "a/b/" then
  // becomes "a/b", and so on down to "a", whose parent is empty. "/" trims to "" and counts as
  // existing.
  const String dir = ExcludeTrailingPathDelimiter(dirName);
  if (dir.empty() || DirectoryExists(dir)) return true;  // empty: the root itself
  const String parent = ExtractFilePath(dir);
  if (!parent.empty() && !ForceDirectories(parent)) return false;
  int error = 0;
  if (Os().makeDirectory(dir, &error)) return true;
  // Another process may have created it meanwhile.
  const bool exists = DirectoryExists(dir);
  // Records makeDirectory's error only when the folder is still missing.
  return Remember(exists, error);
}

String IncludeTrailingPathDelimiter(const String& path) {
  if (!path.empty() && IsDelimiter(path.back())) return path;
  return path + PathDelim();
}

String ExcludeTrailingPathDelimiter(const String& path) {
  if (!path.empty() && IsDelimiter(path.back())) return path.substr(0, path.size() - 1);
  return path;
}

String ExtractFileName(const String& path) {
  const size_t delimiter = LastDelimiter(path);
  return delimiter == String::npos ? path : path.substr(delimiter + 1);
}

String ExtractFilePath(const String& path) {
  const size_t delimiter = LastDelimiter(path);
  // Keeps the trailing delimiter: "a/b.txt" gives "a/".
  return delimiter == String::npos ? String() : path.substr(0, delimiter + 1);
}

String ExtractFileExt(const String& path) {
  const size_t dot = path.find_last_of(u'.');
  const size_t delimiter = LastDelimiter(path);
  // A dot before the last delimiter belongs to a folder: "x.d/file" gives "". ".bashrc" gives
  // ".bashrc".
  if (dot == String::npos || (delimiter != String::npos && dot < delimiter)) return String();
  return path.substr(dot);
}

String LastOsErrorMessage() {
  return Os().errorMessage(lastOsError);
}

int LastOsError() {
  return lastOsError;
}

}  // namespace rtl
