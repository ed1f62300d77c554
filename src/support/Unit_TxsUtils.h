// The library's own error, the version information of an executable, the user's special
// folders, and the module-wide values computed once at start-up from the host executable.
#pragma once

#include <cstdint>

#include "Exception.h"
#include "String.h"

namespace harbel {

class ETxsInternalError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Raises ETxsInternalError with the message "App Error : " + text.
[[noreturn]] void RaiseInternalError(const rtl::String& text);

struct TFileVersion {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};

// Reads the named file's version information: its file version and "FileDescription" (empty
// when there is no translation list or no string table for its first translation). Raises
// "App Error : ReadVersionInfo" when the file carries no readable version information.
void ReadVersionInfo(const rtl::String& fileName, TFileVersion& version, rtl::String& description);

// The user's roaming application-data and documents folders, each with a trailing delimiter.
// Raise "App Error : GetAppDataPath" / "App Error : GetPersonalPath" when the OS cannot say.
rtl::String GetAppDataPath();
rtl::String GetPersonalPath();

// Computes the module-wide values below from the host executable; creates AppUserDataPath.
void InitModuleInfo(const rtl::String& exeFileName);
// Empties the module-wide values (unload).
void FinalizeModuleInfo();

const rtl::String& AppDescription();
const rtl::String& AppShortVersion();
const rtl::String& AppUserDataPath();
const rtl::String& PersonalPath();

}  // namespace harbel
