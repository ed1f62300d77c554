// The library's string: UTF-16 code units, as the host's strings are. Widths, positions and
// lengths always count code units. UTF-8 is used only at the OS boundary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

using String = std::u16string;
using StringView = std::u16string_view;

// UTF-8 <-> UTF-16. Malformed input never fails: each bad sequence decodes to U+FFFD, and a lone
// surrogate encodes as U+FFFD.
String Utf8ToString(std::string_view utf8);
std::string StringToUtf8(StringView text);
// StringToUtf8 into `out`, reusing its storage.
void AssignUtf8(StringView text, std::string& out);
// StringToUtf8 added to the end of `out`.
void AppendUtf8(StringView text, std::string& out);
// Writes text as UTF-8 from target on, which has room for three bytes per code unit; answers
// the end of what it wrote.
char* EncodeUtf8(StringView text, char* target);

// Removes leading and trailing characters whose code is 32 or less.
String Trim(StringView text);
StringView TrimView(StringView text);
// Equal but for the case of the ASCII letters, as component and property names compare.
bool SameText(StringView a, StringView b);

// ASCII-only helpers for building texts from numbers and literals.
String AsciiToString(std::string_view ascii);

}  // namespace rtl
