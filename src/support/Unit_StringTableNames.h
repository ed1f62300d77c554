// Looking up string-table texts by their identifier, as window definitions name them
// ("@ExportSetCaption").
#pragma once

#include "String.h"

namespace harbel {

// The text of the string-table entry with that identifier; raises the library's internal error
// for an unknown one.
rtl::String LoadStrByName(const rtl::String& identifier);

}  // namespace harbel
