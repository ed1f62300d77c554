/*
 * Converts text in any code page number by passing the work to the OS conversion calls and turning
 * each refusal into an EConvertError that names the code page. The byte counts given to
 * AnsiCodePage come from a fixed table of numbers.
 */
#include "OsCodePage.h"

#include "Exception.h"
#include "OsCalls.h"

namespace rtl {

namespace {

constexpr int kUtf8 = 65001;

int MaxCharBytesOf(int number) {
  if (number == kUtf8) return 4;
  if (number == 932 || number == 936 || number == 949 || number == 950) return 2;
  if (number == 874 || (number >= 1250 && number <= 1258)) return 1;
  return 4;  // a code page unknown here: no byte count is assumed
}

[[noreturn]] void ThrowCannotConvert(int number) {
  throw EConvertError(u"Code page " + AsciiToString(std::to_string(number)) +
                      u" cannot convert this text");
}

}  // namespace

// kUtf8 passes 3 as the last count instead of its 4. Every other number passes the same count
// twice.
OsCodePage::OsCodePage(int number)
    : AnsiCodePage(number, MaxCharBytesOf(number), number == kUtf8 ? 3 : MaxCharBytesOf(number)) {}

void OsCodePage::Decode(std::string_view bytes, String& out) const {
  if (!Os().decodeCodePage(Number(), bytes, &out)) ThrowCannotConvert(Number());
}

void OsCodePage::Encode(StringView text, std::string& out) const {
  if (!Os().encodeCodePage(Number(), text, &out)) ThrowCannotConvert(Number());
}

// ASCII is accepted without asking the OS, and surrogate halves are refused. Any other unit must
// survive an encode and decode round trip as exactly the one original unit.
bool OsCodePage::CanEncode(char16_t c) const {
  if (c < 0x80) return true;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  std::string bytes;
  String back;
  return Os().encodeCodePage(Number(), StringView(&c, 1), &bytes) &&
         Os().decodeCodePage(Number(), bytes, &back) && back.size() == 1 && back[0] == c;
}

}  // namespace rtl
