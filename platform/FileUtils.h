// File and path operations with the platform's behaviour and messages.
#pragma once

#include "String.h"

namespace rtl {

// The path delimiter of this OS ('\\' under Windows, '/' elsewhere).
char16_t PathDelim();

bool FileExists(const String& fileName);  // a file (not a folder) is there
bool DirectoryExists(const String& dirName);
bool DeleteFile(const String& fileName);                // false on failure, nothing raised
bool RenameFile(const String& from, const String& to);  // false on failure
// Creates the folder and every missing parent; false when that fails.
bool ForceDirectories(const String& dirName);

String IncludeTrailingPathDelimiter(const String& path);
String ExcludeTrailingPathDelimiter(const String& path);
// Both delimiters ('\\' and '/') separate components on every OS, as paths from Windows hosts
// may use either.
String ExtractFileName(const String& path);  // the last component
String ExtractFilePath(const String& path);  // folder part with its trailing delimiter
String ExtractFileExt(const String& path);   // from the last '.' of the last component, or ""

// The system's text for the last failure of one of the calls above, and the raw code.
String LastOsErrorMessage();
int LastOsError();

}  // namespace rtl
