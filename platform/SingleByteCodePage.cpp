#include "SingleByteCodePage.h"

namespace rtl {

namespace {

// The reverse table covers the characters below this; above it the code pages hold only
// private-use characters (for bytes they leave undefined), which are found by a search.
constexpr char16_t kReverseLimit = 0x2200;
constexpr char16_t kPrivateUseFirst = 0xE000;
constexpr char16_t kPrivateUseLast = 0xF8FF;

}  // namespace

SingleByteCodePage::SingleByteCodePage(int number, const char16_t* high)
    : AnsiCodePage(number, 1, 1), fromUnicodeHigh_(kReverseLimit - 0x80, '\0') {
  for (int b = 0; b < 0x80; ++b) toUnicode_[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    const char16_t c = high[b - 0x80];
    toUnicode_[b] = c;
    if (c >= 0x80 && c < kReverseLimit) fromUnicodeHigh_[c - 0x80] = static_cast<char>(b);
  }
}

// The byte of a character at 0x80 or above, or 0 when the code page cannot hold it.
char SingleByteCodePage::HighByte(char16_t c) const {
  if (c < kReverseLimit) return fromUnicodeHigh_[c - 0x80];
  if (c < kPrivateUseFirst || c > kPrivateUseLast) return '\0';
  for (int b = 0x80; b < 0x100; ++b) {
    if (toUnicode_[b] == c) return static_cast<char>(b);
  }
  return '\0';
}

void SingleByteCodePage::Decode(std::string_view bytes, String& out) const {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* const target = out.data() + start;
  const auto* const source = reinterpret_cast<const unsigned char*>(bytes.data());
  // Every single-byte code page holds ASCII as it is: pieces of plain ASCII are widened directly
  // (a loop the compiler turns into vector code), others go through the table.
  constexpr size_t kPiece = 16;
  const size_t size = bytes.size();
  size_t i = 0;
  for (; i + kPiece <= size; i += kPiece) {
    unsigned char combined = 0;
    for (size_t k = 0; k < kPiece; ++k) combined |= source[i + k];
    if (combined < 0x80) {
      for (size_t k = 0; k < kPiece; ++k) target[i + k] = source[i + k];
    } else {
      for (size_t k = 0; k < kPiece; ++k) target[i + k] = toUnicode_[source[i + k]];
    }
  }
  for (; i < size; ++i) target[i] = toUnicode_[source[i]];
}

bool SingleByteCodePage::CanEncode(char16_t c) const {
  return c < 0x80 || HighByte(c) != '\0';
}

void SingleByteCodePage::Encode(StringView text, std::string& out) const {
  const size_t start = out.size();
  out.resize(start + text.size());
  char* target = out.data() + start;
  for (char16_t c : text) {
    if (c < 0x80) {
      *target++ = static_cast<char>(c);
    } else {
      const char b = HighByte(c);
      *target++ = b != '\0' ? b : '?';
    }
  }
}

}  // namespace rtl
