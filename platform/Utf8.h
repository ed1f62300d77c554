// UTF-8 decoding into an existing UTF-16 string, for callers that reuse their buffers.
#pragma once

#include <string_view>

#include "String.h"

namespace rtl {

// Appends the UTF-16 form of `utf8` to `out`. Every byte that does not begin a complete,
// well-formed sequence becomes one U+FFFD (overlong forms, surrogates and code points above
// U+10FFFF included), and decoding resumes at the next byte.
void AppendUtf8(std::string_view utf8, String& out);

}  // namespace rtl
