// The user's locale settings as the POSIX C library gives them (LC_NUMERIC, LC_TIME).
#pragma once

#include "String.h"

namespace rtl::posix {

char16_t LocaleDecimalSeparator();
// The locale's date order and separator as a pattern such as "M/d/yyyy" or "dd.MM.yyyy".
String LocaleShortDateFormat();

}  // namespace rtl::posix
