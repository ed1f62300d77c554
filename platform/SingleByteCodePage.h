// A single-byte Windows code page (874, 1250-1258), converted through its own tables.
#pragma once

#include "CodePage.h"

namespace rtl {

class SingleByteCodePage final : public AnsiCodePage {
 public:
  SingleByteCodePage(int number, const char16_t* high);  // high: the characters of 0x80-0xFF

  // Bytes that the code page leaves undefined decode as the platform does (to the C1 control
  // of the same value, or a private-use character).
  void Decode(std::string_view bytes, String& out) const override;
  void Encode(StringView text, std::string& out) const override;
  bool CanEncode(char16_t c) const override;

 private:
  char HighByte(char16_t c) const;

  char16_t toUnicode_[256];
  // Reverse map for U+0080..U+21FF: the byte of a character, 0 = not encodable.
  std::string fromUnicodeHigh_;
};

}  // namespace rtl
