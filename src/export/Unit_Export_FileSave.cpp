#include "Unit_Export_FileSave.h"

#include "Exception.h"
#include "FileUtils.h"
#include "OsCalls.h"
#include "Unit_Export_SaveErrors.h"

namespace harbel {

namespace {

// Emptying the file in place would fail: replacing it must not succeed either.
void RequireWritable(const rtl::String& fileName) {
  int error = 0;
  if (!rtl::Os().mayWrite(fileName, &error))
    RaiseSaveError(Str::CannotReplaceTarget, fileName, error);
}

void WriteOrRaise(const TTemporaryFile& temporary, std::string_view bytes) {
  int error = 0;
  if (!rtl::Os().write(temporary.Handle(), bytes.data(), bytes.size(), &error))
    RaiseSaveError(Str::CannotWriteTemporaryFile, temporary.Name(), error);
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

}  // namespace

TFileSave::TFileSave(rtl::String fileName, rtl::String backupName, Backup backup)
    : fileName_(std::move(fileName)), backupName_(std::move(backupName)), backup_(backup) {}

TFileSave::TFileSave(rtl::String fileName, rtl::String backupName)
    : TFileSave(std::move(fileName), std::move(backupName), Backup::Keep) {}

// The previous file is kept under a side name until the new one is in, so that a failure can
// still put it back.
TFileSave::TFileSave(rtl::String fileName)
    : TFileSave(fileName, SaveFileName(fileName, u"prev"), Backup::Drop) {}

TFileSave::~TFileSave() = default;

// The temporary file with the previous file's permissions first, so that the data is never
// readable to more users than the previous file was.
void TFileSave::Begin() {
  temporary_.emplace(fileName_);
  // A name that cannot be told (a folder on the way that we may not search) counts as nothing:
  // the save then fails at the first step that needs it.
  const auto regularFileOrNothing = [](const rtl::String& name, Str what) {
    TExisting found;
    int ignored = 0;
    if (!rtl::Os().statPath(name, &found.status, &ignored)) return found;
    if (found.status.kind != rtl::PathKind::File) RaiseSaveProblem(what, name, Str::NotAFile);
    found.exists = true;
    return found;
  };
  previous_ = regularFileOrNothing(fileName_, Str::CannotReplaceTarget);
  older_ = regularFileOrNothing(backupName_, Str::CannotKeepBackup);
  if (previous_.exists) RequireWritable(fileName_);
  temporary_->RemoveLeftover(u"old");
  temporary_->RemoveLeftover(u"bak");
  int error = 0;
  if (previous_.exists &&
      !rtl::Os().adoptPermissions(temporary_->Handle(), previous_.status, &error))
    RaiseSaveError(Str::CannotWriteTemporaryFile, temporary_->Name(), error);
}

void TFileSave::Write(std::string_view bytes) {
  if (!temporary_) Begin();
  WriteOrRaise(*temporary_, bytes);
}

void TFileSave::Finish(const TEncodedLines& lines) {
  if (!temporary_) Begin();
  TTemporaryFile& temporary = *temporary_;
  for (const std::string_view block : lines.Blocks()) WriteOrRaise(temporary, block);
  int error = 0;
  if (!rtl::Os().flush(temporary.Handle(), &error))
    RaiseSaveError(Str::CannotWriteTemporaryFile, temporary.Name(), error);

  TNameChanges changes(fileName_, backupName_, SaveFileName(fileName_, u"old"));
  try {
    if (previous_.exists) {
      if (older_.exists) changes.SetOldBackupAside();
      changes.KeepPreviousAsBackup(SaveFileName(fileName_, u"bak"));
    }
    changes.MoveNewFileIn(temporary);
    FlushFolderOf(fileName_);
  } catch (const rtl::Exception& error) {
    if (!changes.Undo())
      throw rtl::EInOutError(error.Message() + u". " + LoadStr(Str::NotAllPutBack));
    throw;
  }
  changes.DropOldBackup();
  int ignored = 0;
  // An old backup with no previous file to take its place goes too.
  if (older_.exists && !previous_.exists) rtl::Os().remove(backupName_, &ignored);
  if (backup_ == Backup::Drop && previous_.exists) rtl::Os().remove(backupName_, &ignored);
  // The data is on disk already; a close that fails after that is reported all the same.
  temporary.Close(fileName_);
}

void SaveKeepingBackup(const TEncodedLines& lines, const rtl::String& fileName,
                       const rtl::String& backupName) {
  TFileSave(fileName, backupName).Finish(lines);
}

void SaveReplacing(const TEncodedLines& lines, const rtl::String& fileName) {
  TFileSave(fileName).Finish(lines);
}

}  // namespace harbel
