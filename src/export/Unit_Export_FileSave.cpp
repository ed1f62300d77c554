#include "Unit_Export_FileSave.h"

#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_Export_SaveErrors.h"

namespace harbel {

namespace {

// What a name holds before the save: a regular file or nothing.
struct TExisting {
  bool exists = false;
  rtl::FileStatus status;
};

// A name that cannot be told (a folder on the way that we may not search) counts as nothing:
// the save then fails at the first step that needs it.
TExisting RegularFileOrNothing(const rtl::String& name, Str what) {
  TExisting found;
  int ignored = 0;
  if (!rtl::Os().statPath(name, &found.status, &ignored)) return found;
  if (found.status.kind != rtl::PathKind::File) RaiseSaveProblem(what, name, Str::NotAFile);
  found.exists = true;
  return found;
}

// Emptying the file in place would fail: replacing it must not succeed either.
void RequireWritable(const rtl::String& fileName) {
  int error = 0;
  if (!rtl::Os().mayWrite(fileName, &error))
    RaiseSaveError(Str::CannotReplaceTarget, fileName, error);
}

// The previous file's permissions first, so that the data is never readable to more users than
// the previous file was; then every block, flushed to stable storage.
void WriteTemporary(const TEncodedLines& lines, const TTemporaryFile& temporary,
                    const TExisting& previous) {
  const rtl::OsHandle file = temporary.Handle();
  int error = 0;
  bool written = !previous.exists || rtl::Os().adoptPermissions(file, previous.status, &error);
  for (const std::string_view block : lines.Blocks()) {
    if (!written) break;
    written = rtl::Os().write(file, block.data(), block.size(), &error);
  }
  if (written) written = rtl::Os().flush(file, &error);
  if (!written) RaiseSaveError(Str::CannotWriteTemporaryFile, temporary.Name(), error);
}

// The rename that gives the new file its name is only safe once the folder's entry is on disk.
void FlushFolderOf(const rtl::String& fileName) {
  rtl::String folder = rtl::ExtractFilePath(fileName);
  if (folder.empty()) folder = u".";
  int error = 0;
  if (!rtl::Os().flushFolder(folder, &error)) RaiseSaveError(Str::CannotFlushFolder, folder, error);
}

// The name changes that put the new file in place, remembered so that a failure can put back
// what was there. A hard link keeps a file under its old name until the next step replaces that
// name in one go; only where the file system has no hard links is a file renamed, which leaves
// its name empty for a moment.
class TNameChanges {
 public:
  TNameChanges(const rtl::String& fileName, const rtl::String& backupName, rtl::String aside)
      : file_(fileName), backup_(backupName), aside_(std::move(aside)) {}

  // The old backup goes to the side name, so that it can come back until the new file is in.
  void SetOldBackupAside() {
    int error = 0;
    if (rtl::Os().hardLink(backup_, aside_, &error)) {
      olderAtBackup_ = true;
    } else if (rtl::Os().rename(backup_, aside_, &error)) {
      olderAtBackup_ = false;
    } else {
      RaiseSaveError(Str::CannotSetOldBackupAside, backup_, error);
    }
    olderAside_ = true;
  }

  void KeepPreviousAsBackup(const rtl::String& linkName) {
    int error = 0;
    if (rtl::Os().hardLink(file_, linkName, &error)) {
      if (!rtl::Os().rename(linkName, backup_, &error)) {
        int ignored = 0;
        rtl::Os().remove(linkName, &ignored);
        RaiseSaveError(Str::CannotKeepBackup, backup_, error);
      }
    } else if (rtl::Os().rename(file_, backup_, &error)) {
      previousAtFile_ = false;
    } else {
      RaiseSaveError(Str::CannotKeepBackup, backup_, error);
    }
    previousAtBackup_ = true;
    olderAtBackup_ = false;
  }

  void MoveNewFileIn(TTemporaryFile& temporary) {
    int error = 0;
    if (!rtl::Os().rename(temporary.Name(), file_, &error))
      RaiseSaveError(Str::CannotReplaceFile, file_, error);
    temporary.Committed();
    newAtFile_ = true;
    previousAtFile_ = false;
  }

  // Answers whether every name holds again what it held before the save. Each step relies on
  // the one before: after a step that fails, nothing more is moved, so that no file is lost.
  bool Undo() {
    int ignored = 0;
    if (newAtFile_) {
      if (!(previousAtBackup_ ? rtl::Os().rename(backup_, file_, &ignored)
                              : rtl::Os().remove(file_, &ignored)))
        return false;
    } else if (previousAtBackup_ && !previousAtFile_) {
      if (!rtl::Os().rename(backup_, file_, &ignored)) return false;
    } else if (previousAtBackup_ && !olderAside_) {
      // A second name of the previous file. With an old backup set aside, that one's return
      // below replaces it in one step instead.
      if (!rtl::Os().remove(backup_, &ignored)) return false;
    }
    if (!olderAside_) return true;
    return olderAtBackup_ ? rtl::Os().remove(aside_, &ignored)
                          : rtl::Os().rename(aside_, backup_, &ignored);
  }

  // After success. A side name left by a failure here is removed by the next save.
  void DropOldBackup() {
    int ignored = 0;
    if (olderAside_) rtl::Os().remove(aside_, &ignored);
  }

 private:
  const rtl::String& file_;
  const rtl::String& backup_;
  const rtl::String aside_;
  bool olderAside_ = false;    // the old backup has the side name
  bool olderAtBackup_ = true;  // ... and still the backup name
  bool previousAtBackup_ = false;
  bool previousAtFile_ = true;
  bool newAtFile_ = false;
};

enum class Backup { Keep, Drop };

void Save(const TEncodedLines& lines, const rtl::String& fileName, const rtl::String& backupName,
          Backup backup) {
  TTemporaryFile temporary(fileName);
  const TExisting previous = RegularFileOrNothing(fileName, Str::CannotReplaceTarget);
  const TExisting older = RegularFileOrNothing(backupName, Str::CannotKeepBackup);
  if (previous.exists) RequireWritable(fileName);
  temporary.RemoveLeftover(u"old");
  temporary.RemoveLeftover(u"bak");
  WriteTemporary(lines, temporary, previous);

  TNameChanges changes(fileName, backupName, SaveFileName(fileName, u"old"));
  try {
    if (previous.exists) {
      if (older.exists) changes.SetOldBackupAside();
      changes.KeepPreviousAsBackup(SaveFileName(fileName, u"bak"));
    }
    changes.MoveNewFileIn(temporary);
    FlushFolderOf(fileName);
  } catch (const rtl::Exception& error) {
    if (!changes.Undo())
      throw rtl::EInOutError(error.Message() + u". " + LoadStr(Str::NotAllPutBack));
    throw;
  }
  changes.DropOldBackup();
  int ignored = 0;
  // An old backup with no previous file to take its place goes too.
  if (older.exists && !previous.exists) rtl::Os().remove(backupName, &ignored);
  if (backup == Backup::Drop && previous.exists) rtl::Os().remove(backupName, &ignored);
  // The data is on disk already; a close that fails after that is reported all the same.
  temporary.Close(fileName);
}

}  // namespace

void SaveKeepingBackup(const TEncodedLines& lines, const rtl::String& fileName,
                       const rtl::String& backupName) {
  Save(lines, fileName, backupName, Backup::Keep);
}

// The previous file is kept under a side name until the new one is in, so that a failure can
// still put it back.
void SaveReplacing(const TEncodedLines& lines, const rtl::String& fileName) {
  Save(lines, fileName, SaveFileName(fileName, u"prev"), Backup::Drop);
}

}  // namespace harbel
