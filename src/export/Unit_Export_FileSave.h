// Saving a billing file so that its name always holds a complete file: either the previous one
// or the new one, never a half-written one, whatever fails or however the process ends. One
// save of a file runs at a time, links are never followed, and a failed save leaves every file
// that was there before as it was.
#pragma once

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

}  // namespace harbel
