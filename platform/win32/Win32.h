// <windows.h> for the Win32 backends, and the conversions between the platform layer's strings
// and the OS's wide strings (both hold UTF-16 code units).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The A/W switch macros of these names would rename the platform layer's own functions.
#undef DeleteFile
#undef MessageBox

#include <string>

#include "String.h"

namespace rtl::win32 {

inline std::wstring Wide(StringView text) {
  return std::wstring(text.begin(), text.end());
}

inline String FromWide(const wchar_t* text, size_t length) {
  return String(text, text + length);
}

inline String FromWide(const wchar_t* text) {
  return FromWide(text, std::char_traits<wchar_t>::length(text));
}

}  // namespace rtl::win32
