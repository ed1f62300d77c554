// Saving a billing file so that its name always holds a complete file: either the previous one
// or the new one, never a half-written one, whatever fails or however the process ends.
#pragma once

#include "String.h"
#include "Unit_Export_EncodedLines.h"

namespace harbel {

// "<file name without its extension> (orig)<extension>": D:\Billing\export.txt is backed up as
// D:\Billing\export (orig).txt, D:\Billing\export as D:\Billing\export (orig).
rtl::String BackupFileName(const rtl::String& fileName);

// The temporary file beside fileName that a save writes first.
rtl::String TemporaryFileName(const rtl::String& fileName);

// Writes lines to a temporary file beside fileName and flushes it to disk; then deletes an old
// file at backupName and gives the previous file at fileName the backup name; finally the
// temporary file takes fileName. When a step fails the temporary file is removed, the previous
// file stays under fileName, and EInOutError names the file concerned.
void SaveKeepingBackup(const TEncodedLines& lines, const rtl::String& fileName,
                       const rtl::String& backupName);

// The same without a backup: a previous file at fileName is replaced.
void SaveReplacing(const TEncodedLines& lines, const rtl::String& fileName);

}  // namespace harbel
