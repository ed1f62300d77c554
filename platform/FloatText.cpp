// Floating-point numbers to and from text in the locale's decimal separator. The C library's
// global locale is never consulted: the text is mapped to the "C" form and converted with
// <charconv>.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "Exception.h"
#include "SysUtils.h"

namespace rtl {
namespace {

constexpr int kSignificantDigits = 15;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

void SkipBlanks(StringView text, size_t& pos) {
  while (pos < text.size() && text[pos] == u' ') ++pos;
}

// The parts of a number's text: "-12.5E3" gives sign "-", integer digits "12", fraction digits
// "5" and exponent 3.
struct NumberText {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  long exponent = 0;
};

bool ScanNumberText(StringView text, char16_t decimalSeparator, NumberText& number) {
  size_t pos = 0;
  SkipBlanks(text, pos);
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
    number.negative = text[pos] == u'-';
    ++pos;
  }
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    number.integerDigits += static_cast<char>(text[pos]);
  }
  if (pos < text.size() && text[pos] == decimalSeparator) {
    for (++pos; pos < text.size() && IsDigit(text[pos]); ++pos) {
      number.fractionDigits += static_cast<char>(text[pos]);
    }
  }
  if (number.integerDigits.empty() && number.fractionDigits.empty()) return false;
  if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
      negativeExponent = text[pos] == u'-';
      ++pos;
    }
    if (pos == text.size() || !IsDigit(text[pos])) return false;
    // Saturate far beyond any double's range; the value then over- or underflows.
    constexpr long kExponentLimit = 100000;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
      if (number.exponent < kExponentLimit)
        number.exponent = number.exponent * 10 + (text[pos] - u'0');
    }
    if (negativeExponent) number.exponent = -number.exponent;
  }
  SkipBlanks(text, pos);
  return pos == text.size();
}

// Whether a number that does not fit a double is too large (rather than too small): the
// position of its first significant digit relative to the decimal point.
bool IsTooLarge(const NumberText& number) {
  std::string digits = number.integerDigits + number.fractionDigits;
  size_t firstSignificant = digits.find_first_not_of('0');
  long magnitude = static_cast<long>(number.integerDigits.size()) -
                   static_cast<long>(firstSignificant) + number.exponent;
  return magnitude > 0;
}

// Whole numbers of up to 15 digits, such as the readings of a billing file, are exact as
// doubles and need no trip through text: the common case, read without allocating.
bool TryWholeNumber(StringView text, double& value) {
  size_t pos = 0;
  SkipBlanks(text, pos);
  const bool negative = pos < text.size() && text[pos] == u'-';
  if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) ++pos;
  const size_t first = pos;
  int64_t whole = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    if (pos - first == kSignificantDigits) return false;
    whole = whole * 10 + (text[pos] - u'0');
  }
  if (pos == first) return false;
  SkipBlanks(text, pos);
  if (pos != text.size()) return false;
  value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  return true;
}

}  // namespace

bool TryStrToFloat(StringView text, double& value) {
  if (TryWholeNumber(text, value)) return true;
  NumberText number;
  if (!ScanNumberText(text, FormatSettings().DecimalSeparator, number)) return false;
  std::string ascii = (number.integerDigits.empty() ? "0" : number.integerDigits) + "." +
                      number.fractionDigits + "0e" + std::to_string(number.exponent);
  double magnitude = 0;
  auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    if (IsTooLarge(number)) return false;
    magnitude = 0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = number.negative ? -magnitude : magnitude;
  return true;
}

double StrToFloat(StringView text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) {
    throw EConvertError(u"'" + String(text) + u"' is not a valid floating point value");
  }
  return value;
}

String FloatToStr(double value) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  if (value == 0) return u"0";
  // Whole numbers below 10^15, such as readings, print as their digits: the general path below
  // would give the same text by way of the scientific form.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return IntToStr(static_cast<int64_t>(value));
  }

  // "d.dddddddddddddde+XX": the 15 significant digits and the decimal exponent.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view scientific(buffer, result.ptr - buffer);
  size_t exponentMark = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, exponentMark)) {
    if (c != '.') digits += c;
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  int exponent = 0;
  std::string_view exponentText = scientific.substr(exponentMark + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  const char16_t separator = FormatSettings().DecimalSeparator;
  String text = value < 0 ? u"-" : u"";
  // Digits before the decimal point; fixed notation while they fit the precision and the
  // number is not smaller than 0.0001.
  const int integerDigitCount = exponent + 1;
  if (integerDigitCount > kSignificantDigits || integerDigitCount < -3) {
    text += static_cast<char16_t>(digits[0]);
    if (digits.size() > 1) text += separator + AsciiToString(digits.substr(1));
    text += u"E" + IntToStr(exponent);
  } else if (integerDigitCount <= 0) {
    text += String(u"0") + separator + String(-integerDigitCount, u'0') + AsciiToString(digits);
  } else {
    if (digits.size() < static_cast<size_t>(integerDigitCount))
      digits.resize(integerDigitCount, '0');
    text += AsciiToString(digits.substr(0, integerDigitCount));
    if (digits.size() > static_cast<size_t>(integerDigitCount)) {
      text += separator + AsciiToString(digits.substr(integerDigitCount));
    }
  }
  return text;
}

}  // namespace rtl
