// Windows' own conversion between a code page and UTF-16, for the OS call table.
#pragma once

#include <string>
#include <string_view>

#include "String.h"

namespace rtl::win32 {

// MultiByteToWideChar without flags: broken sequences decode as Windows decodes them.
bool DecodeCodePage(int codePage, std::string_view bytes, String* out);
// WideCharToMultiByte without best fit: '?' for what the code page cannot hold (UTF-8, which
// takes no flags, writes U+FFFD for a lone surrogate).
bool EncodeCodePage(int codePage, StringView text, std::string* out);

}  // namespace rtl::win32
