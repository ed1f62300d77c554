// The user's locale settings as the POSIX C library gives them (LC_NUMERIC, LC_TIME).
#pragma once

#include <string_view>

#include "String.h"

namespace rtl::posix {

char16_t LocaleDecimalSeparator();
// The locale's date order and separator as a pattern such as "M/d/yyyy" or "dd.MM.yyyy".
String LocaleShortDateFormat();

// Turns a strftime date pattern (the locale's D_FMT, UTF-8) into the platform's form:
// "%d.%m.%Y" gives "dd.MM.yyyy".
String ShortDateFormatFromStrftime(std::string_view strftimeFormat);

}  // namespace rtl::posix
