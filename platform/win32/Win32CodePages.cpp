/*
 * Converts between a Windows code page and the platform layer's UTF-16 strings. Each direction
 * calls the system conversion twice: once to measure the result and once to write it. Both
 * functions append to the output, so text already there stays. On failure the output is cut back
 * to its earlier length. Empty input succeeds at once and leaves the output untouched.
 */
#include "win32/Win32CodePages.h"

#include <climits>

#include "win32/Win32.h"

namespace rtl::win32 {

namespace {

constexpr int kUtf8 = 65001;

}  // namespace

bool DecodeCodePage(int codePage, std::string_view bytes, String* out) {
  if (bytes.empty()) return true;
  // Checked before the length is narrowed to the int that the Windows calls take.
  if (bytes.size() > INT_MAX / 2) return false;
  const int size = static_cast<int>(bytes.size());
  const auto page = static_cast<UINT>(codePage);
  const int units = ::MultiByteToWideChar(page, 0, bytes.data(), size, nullptr, 0);
  if (units <= 0) return false;
  const size_t start = out->size();
  out->resize(start + static_cast<size_t>(units));
  auto* target = reinterpret_cast<wchar_t*>(out->data() + start);
  const int written = ::MultiByteToWideChar(page, 0, bytes.data(), size, target, units);
  // On failure written is 0, so the space appended above is dropped again.
  out->resize(start + static_cast<size_t>(written > 0 ? written : 0));
  return written > 0;
}

bool EncodeCodePage(int codePage, StringView text, std::string* out) {
  if (text.empty()) return true;
  if (text.size() > INT_MAX / 4) return false;
  const int size = static_cast<int>(text.size());
  const auto page = static_cast<UINT>(codePage);
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  // UTF-8 takes neither flags nor a default character.
  const DWORD flags = codePage == kUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = codePage == kUtf8 ? nullptr : "?";
  const int bytes = ::WideCharToMultiByte(page, flags, source, size, nullptr, 0, fallback, nullptr);
  if (bytes <= 0) return false;
  const size_t start = out->size();
  out->resize(start + static_cast<size_t>(bytes));
  const int written = ::WideCharToMultiByte(page, flags, source, size, out->data() + start, bytes,
                                            fallback, nullptr);
  out->resize(start + static_cast<size_t>(written > 0 ? written : 0));
  return written > 0;
}

}  // namespace rtl::win32
