// The name under which an export keeps the previous billing file. Header-only and free of the
// library's other parts, so that a host that reports the backup names it by the same rule.
#pragma once

#include "FileUtils.h"
#include "String.h"

namespace harbel {

// "<file name without its extension> (orig)<extension>": D:\Billing\export.txt is backed up as
// D:\Billing\export (orig).txt, D:\Billing\export as D:\Billing\export (orig).
inline rtl::String BackupFileName(const rtl::String& fileName) {
  const rtl::String extension = rtl::ExtractFileExt(fileName);
  return fileName.substr(0, fileName.size() - extension.size()) + u" (orig)" + extension;
}

}  // namespace harbel
