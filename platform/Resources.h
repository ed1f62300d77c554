// The string resources of the module (executable or library) that contains the calling code.
// Windows: the module's STRINGTABLE, read with LoadStringW at every call. POSIX modules carry no
// string resources.
#pragma once

#include "String.h"

namespace rtl {

// The string under id; false when the module has none (always under POSIX).
bool LoadResourceString(int id, String& text);

}  // namespace rtl
