// Access to the library's string table (StringTable.inc). Texts are looked up each time they
// are used, so a translated table takes effect without restarting anything.
#pragma once

#include "String.h"

namespace harbel {

enum class Str : int {
#define STR(id, number, text) id = number,
#include "StringTable.inc"
#undef STR
};

rtl::String LoadStr(Str id);

}  // namespace harbel
