// The user's locale settings as Windows gives them (GetLocaleInfoEx).
#pragma once

#include "String.h"

namespace rtl::win32 {

char16_t LocaleDecimalSeparator();
// The user's short date format, such as "M/d/yyyy" or "dd.MM.yyyy".
String LocaleShortDateFormat();

}  // namespace rtl::win32
