// The messages of a failed save: what could not be done, the file concerned, and why.
#pragma once

#include "String.h"
#include "Unit_StringTable.h"

namespace harbel {

// EInOutError: text + " \"" + fileName + "\". " + the system's text for the OS error.
[[noreturn]] void RaiseSaveError(Str text, const rtl::String& fileName, int error);

// EInOutError: text + " \"" + fileName + "\". " + the library's text for the cause.
[[noreturn]] void RaiseSaveProblem(Str text, const rtl::String& fileName, Str cause);

}  // namespace harbel
