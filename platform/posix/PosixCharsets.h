// The C library's character set conversion (iconv) for the OS call table.
#pragma once

#include <string>
#include <string_view>

#include "OsCalls.h"

namespace rtl::posix {

OsHandle OpenCharset(const char* charset, bool toUtf16, int* error);
CharsetResult ConvertCharset(OsHandle converter, std::string_view in, std::string* out);
void CloseCharset(OsHandle converter);

}  // namespace rtl::posix
