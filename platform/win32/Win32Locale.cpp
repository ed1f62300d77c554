#include "win32/Win32Locale.h"

#include <iterator>

#include "win32/Win32.h"

namespace rtl::win32 {

namespace {

// The settings Windows ships for en-US, for a locale that answers nothing.
constexpr char16_t kDefaultDecimalSeparator = u'.';
constexpr char16_t kDefaultShortDateFormat[] = u"M/d/yyyy";

String UserLocaleInfo(LCTYPE item) {
  wchar_t buffer[128] = {};  // the longest setting, a short date format, has 80
  const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer, std::size(buffer));
  return length > 1 ? FromWide(buffer, static_cast<size_t>(length - 1)) : String();
}

}  // namespace

char16_t LocaleDecimalSeparator() {
  const String separator = UserLocaleInfo(LOCALE_SDECIMAL);
  return separator.empty() ? kDefaultDecimalSeparator : separator.front();
}

String LocaleShortDateFormat() {
  const String format = UserLocaleInfo(LOCALE_SSHORTDATE);
  return format.empty() ? String(kDefaultShortDateFormat) : format;
}

}  // namespace rtl::win32
