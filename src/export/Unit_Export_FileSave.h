// Saving a billing file so that its name always holds a complete file: either the previous one
// or the new one, never a half-written one, whatever fails or however the process ends. One
// save of a file runs at a time, links are never followed, and a failed save leaves every file
// that was there before as it was.
#pragma once

#include <optional>
#include <string_view>

#include "OsCalls.h"
#include "String.h"
#include "Unit_Export_BackupName.h"
#include "Unit_Export_EncodedLines.h"
#include "Unit_Export_TemporaryFile.h"

namespace harbel {

// Checks that fileName and backupName are each a regular file or nothing, and that a file at
// fileName may be written; writes lines to the locked temporary file beside fileName, with the
// previous file's permissions, and flushes it to disk. Only then the previous file takes the
// backup name, the new file takes fileName, and the old backup goes last. Any failure raises
// EInOutError naming the file concerned and puts back what was there.
void SaveKeepingBackup(const TEncodedLines& lines, const rtl::String& fileName,
                       const rtl::String& backupName);

// The same without a backup: a previous file at fileName is replaced.
void SaveReplacing(const TEncodedLines& lines, const rtl::String& fileName);

// The same save, begun before all of the lines are there, so that a large file is written as it
// is made instead of being held whole. A save that does not finish (an error, a run that ends
// early) removes its temporary file and changes no other file.
class TFileSave {
 public:
  // As SaveKeepingBackup.
  TFileSave(rtl::String fileName, rtl::String backupName);
  // As SaveReplacing.
  explicit TFileSave(rtl::String fileName);
  ~TFileSave();
  TFileSave(const TFileSave&) = delete;
  TFileSave& operator=(const TFileSave&) = delete;

  // Writes bytes to the temporary file; the first call makes it, after the checks above.
  void Write(std::string_view bytes);
  // Writes what lines still hold, flushes the file to disk and puts it in place.
  void Finish(const TEncodedLines& lines);

 private:
  // What a name holds before the save: a regular file or nothing.
  struct TExisting {
    bool exists = false;
    rtl::FileStatus status;
  };
  enum class Backup { Keep, Drop };
  TFileSave(rtl::String fileName, rtl::String backupName, Backup backup);
  void Begin();

  const rtl::String fileName_;
  const rtl::String backupName_;
  const Backup backup_;
  std::optional<TTemporaryFile> temporary_;
  TExisting previous_, older_;
};

}  // namespace harbel
