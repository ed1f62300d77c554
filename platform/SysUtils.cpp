// The process-wide locale settings and the integer conversions.
#include "SysUtils.h"

#include <charconv>
#include <limits>

#include "Exception.h"
#include "OsCalls.h"

namespace rtl {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The character between the day, month and year of a pattern such as "dd.MM.yyyy".
char16_t DateSeparatorOf(StringView shortDateFormat) {
  // The first character that is not an ASCII letter is taken: "dd.MM.yyyy" gives '.', and a
  // pattern of letters only, or an empty one, gives '/'.
  for (char16_t c : shortDateFormat) {
    if (!IsAsciiLetter(c)) return c;
  }
  return u'/';
}

TFormatSettings SettingsFromLocale() {
  TFormatSettings settings;
  settings.DecimalSeparator = Os().localeDecimalSeparator();
  settings.ShortDateFormat = Os().localeShortDateFormat();
  settings.DateSeparator = DateSeparatorOf(settings.ShortDateFormat);
  return settings;
}

}  // namespace

TFormatSettings& FormatSettings() {
  // Read from the locale once, on the first call. SetFormatSettings and ReloadFormatSettings
  // overwrite this same object, so references already handed out see the change.
  static TFormatSettings settings = SettingsFromLocale();
  return settings;
}

void SetFormatSettings(const TFormatSettings& settings) {
  FormatSettings() = settings;
}

void ReloadFormatSettings() {
  FormatSettings() = SettingsFromLocale();
}

bool TryStrToInt(StringView text, int32_t& value) {
  // Only spaces are skipped, and only before the sign. Any other character, including a trailing
  // space, makes the text invalid.
  size_t pos = 0;
  while (pos < text.size() && text[pos] == u' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    negative = text[pos] == u'-';
    ++pos;
  }
  if (pos == text.size()) return false;
  // Accumulate as a negative number so that the lowest 32-bit value fits.
  int64_t accumulated = 0;
  for (; pos < text.size(); ++pos) {
    char16_t c = text[pos];
    if (c < u'0' || c > u'9') return false;
    accumulated = accumulated * 10 - (c - u'0');
    // Because this is checked after each digit, a long digit string also cannot overflow the
    // 64-bit sum.
    if (accumulated < std::numeric_limits<int32_t>::min()) return false;
  }
  // "2147483648" passes the loop as -2147483648 but fails here, while "-2147483648" is accepted.
  if (!negative && accumulated < -int64_t{std::numeric_limits<int32_t>::max()}) return false;
  value = static_cast<int32_t>(negative ? accumulated : -accumulated);
  return true;
}

int32_t StrToInt(StringView text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) {
    throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
  }
  return value;
}

String IntToStr(int64_t value) {
  // Twenty characters are enough for any int64_t, the longest being -9223372036854775808.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AsciiToString(std::string_view(buffer, result.ptr - buffer));
}

}  // namespace rtl
