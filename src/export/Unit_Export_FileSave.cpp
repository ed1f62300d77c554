#include "Unit_Export_FileSave.h"

#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_StringTable.h"

namespace harbel {

namespace {

[[noreturn]] void RaiseFileError(Str text, const rtl::String& fileName, int error) {
  throw rtl::EInOutError(LoadStr(text) + u" \"" + fileName + u"\". " +
                         rtl::Os().errorMessage(error));
}

bool Exists(const rtl::String& fileName) {
  return rtl::Os().pathKind(fileName) != rtl::PathKind::None;
}

// Removes the temporary file unless the save got as far as giving it its final name.
class TemporaryFile {
 public:
  explicit TemporaryFile(rtl::String name) : name_(std::move(name)) {}
  ~TemporaryFile() {
    int ignored = 0;
    if (!name_.empty()) rtl::Os().remove(name_, &ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const rtl::String& Name() const { return name_; }
  void Release() { name_.clear(); }

 private:
  rtl::String name_;
};

// Writes every block and flushes the file to stable storage. Failures name fileName, the file
// the user asked for, rather than the temporary file they happen in.
void WriteToDisk(const TEncodedLines& lines, const TemporaryFile& temporary,
                 const rtl::String& fileName) {
  int error = 0;
  const rtl::OsHandle file = rtl::Os().createWrite(temporary.Name(), &error);
  if (file == rtl::kInvalidOsHandle) RaiseFileError(Str::CannotCreateFile, fileName, error);
  bool written = true;
  for (const std::string_view block : lines.Blocks()) {
    written = rtl::Os().write(file, block.data(), block.size(), &error);
    if (!written) break;
  }
  if (written) written = rtl::Os().flush(file, &error);
  rtl::Os().close(file);
  if (!written) RaiseFileError(Str::CannotWriteFile, fileName, error);
}

void DeleteOldBackup(const rtl::String& backupName) {
  int error = 0;
  if (Exists(backupName) && !rtl::Os().remove(backupName, &error)) {
    RaiseFileError(Str::CannotDeleteOldBackup, backupName, error);
  }
}

enum class BackupKind { None, Linked, Renamed };

// Gives the previous file its backup name. A hard link keeps the file under its own name too,
// until the new file replaces it in one step; only where the file system has no hard links is
// the file renamed, leaving its name empty for a moment.
BackupKind KeepPreviousAsBackup(const rtl::String& fileName, const rtl::String& backupName) {
  if (rtl::Os().pathKind(fileName) != rtl::PathKind::File) return BackupKind::None;
  int error = 0;
  if (rtl::Os().hardLink(fileName, backupName, &error)) return BackupKind::Linked;
  if (!rtl::Os().rename(fileName, backupName, &error)) {
    RaiseFileError(Str::CannotKeepBackup, backupName, error);
  }
  return BackupKind::Renamed;
}

// Undoes KeepPreviousAsBackup after the new file could not take the name.
void RestorePrevious(BackupKind backup, const rtl::String& fileName,
                     const rtl::String& backupName) {
  int ignored = 0;
  if (backup == BackupKind::Linked) rtl::Os().remove(backupName, &ignored);
  if (backup == BackupKind::Renamed) rtl::Os().rename(backupName, fileName, &ignored);
}

void MoveIntoPlace(TemporaryFile& temporary, const rtl::String& fileName) {
  int error = 0;
  if (!rtl::Os().rename(temporary.Name(), fileName, &error)) {
    RaiseFileError(Str::CannotReplaceFile, fileName, error);
  }
  temporary.Release();
}

}  // namespace

rtl::String BackupFileName(const rtl::String& fileName) {
  const rtl::String extension = rtl::ExtractFileExt(fileName);
  return fileName.substr(0, fileName.size() - extension.size()) + u" " +
         LoadStr(Str::BackupSuffix) + extension;
}

rtl::String TemporaryFileName(const rtl::String& fileName) {
  return fileName + u".~tmp";
}

void SaveKeepingBackup(const TEncodedLines& lines, const rtl::String& fileName,
                       const rtl::String& backupName) {
  TemporaryFile temporary(TemporaryFileName(fileName));
  WriteToDisk(lines, temporary, fileName);
  DeleteOldBackup(backupName);
  const BackupKind backup = KeepPreviousAsBackup(fileName, backupName);
  try {
    MoveIntoPlace(temporary, fileName);
  } catch (...) {
    RestorePrevious(backup, fileName, backupName);
    throw;
  }
}

void SaveReplacing(const TEncodedLines& lines, const rtl::String& fileName) {
  TemporaryFile temporary(TemporaryFileName(fileName));
  WriteToDisk(lines, temporary, fileName);
  MoveIntoPlace(temporary, fileName);
}

}  // namespace harbel
