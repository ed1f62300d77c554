#include "Unit_Export_TemporaryFile.h"

#include "FileUtils.h"
#include "Unit_Export_SaveErrors.h"

namespace harbel {

namespace {

// Names up to this length are kept whole; longer ones keep their first kKeptLength characters.
constexpr size_t kWholeNameLength = 64;
constexpr size_t kKeptLength = 40;
// Creating starts again when another save removed or renamed the file meanwhile; this many
// times in a row means saves keep coming and going.
constexpr int kAttempts = 8;

// FNV-1a of the name with ASCII letters folded, so that names that a case-insensitive file
// system takes for one get one temporary file.
uint32_t NameCheckSum(rtl::StringView name) {
  uint32_t hash = 2166136261u;
  for (char16_t c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    hash = (hash ^ (c & 0xFFu)) * 16777619u;
    hash = (hash ^ (c >> 8)) * 16777619u;
  }
  return hash;
}

rtl::String Hex8(uint32_t value) {
  rtl::String text(8, u'0');
  for (size_t i = 8; i > 0; --i, value >>= 4) text[i - 1] = u"0123456789abcdef"[value & 0xFu];
  return text;
}

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool SameFile(const rtl::FileStatus& a, const rtl::FileStatus& b) {
  return a.volume == b.volume && a.node == b.node;
}

// A file that a save of this user left behind: a regular file with no other name. A link, a
// folder, a FIFO, another user's file or a second name of some other file is not.
bool IsLeftover(const rtl::FileStatus& status) {
  return status.kind == rtl::PathKind::File && status.ownedByUser && status.links == 1;
}

[[noreturn]] void RaiseInTheWay(const rtl::String& name) {
  RaiseSaveProblem(Str::CannotCreateTemporaryFile, name, Str::NotALeftover);
}

}  // namespace

rtl::String SaveFileName(const rtl::String& target, rtl::StringView kind) {
  const rtl::String name = rtl::ExtractFileName(target);
  rtl::String shortName = name;
  if (name.size() > kWholeNameLength) {
    size_t kept = kKeptLength;
    if (IsHighSurrogate(name[kept - 1])) --kept;
    shortName = name.substr(0, kept) + u"~" + Hex8(NameCheckSum(name));
  }
  return rtl::ExtractFilePath(target) + shortName + u".~" + rtl::String(kind);
}

rtl::String TemporaryFileName(const rtl::String& target) {
  return SaveFileName(target, u"tmp");
}

TTemporaryFile::TTemporaryFile(const rtl::String& target)
    : target_(target), name_(TemporaryFileName(target)) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int error = 0;
    rtl::OsHandle file = rtl::Os().createNew(name_, &error);
    const bool created = file != rtl::kInvalidOsHandle;
    if (!created) {
      // Something is at the name, or the folder does not let us create anything.
      rtl::FileStatus found;
      int ignored = 0;
      if (!rtl::Os().statPath(name_, &found, &ignored)) {
        if (attempt > 0) continue;  // removed meanwhile
        RaiseSaveError(Str::CannotCreateTemporaryFile, name_, error);
      }
      if (!IsLeftover(found)) RaiseInTheWay(name_);
      file = rtl::Os().openNoFollow(name_, &error);
      if (file == rtl::kInvalidOsHandle) {
        if (!rtl::Os().statPath(name_, &found, &ignored)) continue;
        RaiseSaveError(Str::CannotCreateTemporaryFile, name_, error);
      }
    }
    if (Acquire(file, created)) return;
  }
  RaiseSaveProblem(Str::CannotSave, target_, Str::FileBeingWritten);
}

bool TTemporaryFile::Acquire(rtl::OsHandle file, bool created) {
  int error = 0;
  switch (rtl::Os().tryLock(file, &error)) {
    case rtl::LockAttempt::Locked:
      break;
    case rtl::LockAttempt::Busy:
      rtl::Os().close(file);
      RaiseSaveProblem(Str::CannotSave, target_, Str::FileBeingWritten);
    case rtl::LockAttempt::Failed:
      rtl::Os().close(file);
      if (created) rtl::Os().remove(name_, &error);
      RaiseSaveError(Str::CannotLockTemporaryFile, name_, error);
  }
  // Only the file at the name counts: the save that held it may have renamed or removed it
  // between our opening and our locking it.
  rtl::FileStatus mine, atName;
  int ignored = 0;
  if (!rtl::Os().statFile(file, &mine, &ignored) || !rtl::Os().statPath(name_, &atName, &ignored) ||
      !SameFile(mine, atName)) {
    rtl::Os().close(file);
    return false;
  }
  if (!created) {
    // Left by a save that ended without cleaning up: no one holds it, so it goes.
    if (!IsLeftover(mine)) {
      rtl::Os().close(file);
      RaiseInTheWay(name_);
    }
    const bool removed = rtl::Os().remove(name_, &error);
    rtl::Os().close(file);
    if (!removed) RaiseSaveError(Str::CannotCreateTemporaryFile, name_, error);
    return false;
  }
  handle_ = file;
  return true;
}

TTemporaryFile::~TTemporaryFile() {
  if (handle_ == rtl::kInvalidOsHandle) return;
  int ignored = 0;
  if (!committed_) rtl::Os().remove(name_, &ignored);
  rtl::Os().close(handle_);
}

void TTemporaryFile::RemoveLeftover(rtl::StringView kind) const {
  const rtl::String name = SaveFileName(target_, kind);
  rtl::FileStatus found;
  int error = 0;
  if (!rtl::Os().statPath(name, &found, &error)) return;
  // A second name of another file may be left too; removing a name never touches the file.
  if (found.kind != rtl::PathKind::File || !found.ownedByUser)
    RaiseSaveProblem(Str::CannotCreateTemporaryFile, name, Str::NotALeftover);
  if (!rtl::Os().remove(name, &error)) RaiseSaveError(Str::CannotCreateTemporaryFile, name, error);
}

void TTemporaryFile::Close(const rtl::String& fileName) {
  const rtl::OsHandle file = handle_;
  handle_ = rtl::kInvalidOsHandle;
  int error = 0;
  if (!rtl::Os().closeWritten(file, &error)) RaiseSaveError(Str::CannotCloseFile, fileName, error);
}

}  // namespace harbel
