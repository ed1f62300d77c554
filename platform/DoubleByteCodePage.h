// A double-byte Windows code page (932, 936, 949, 950) converted through tables that are built
// once from the C library's converter, with Windows' rules where the two differ.
#pragma once

#include <memory>
#include <vector>

#include "CodePage.h"

namespace rtl {

class DoubleByteCodePage final : public AnsiCodePage {
 public:
  // The tables of `number`, built with the C library's converter; EConvertError when it has
  // none for this code page.
  static std::unique_ptr<DoubleByteCodePage> Build(int number);

  // As Windows decodes: a lead byte takes the next byte whatever it is, except a NUL; a pair or
  // byte the code page leaves undefined, and a lead byte at the end or before a NUL, decode as
  // the code page's default character (U+30FB for 932, '?' otherwise).
  void Decode(std::string_view bytes, String& out) const override;
  void Encode(StringView text, std::string& out) const override;
  bool CanEncode(char16_t c) const override;

 private:
  DoubleByteCodePage(int number, char16_t defaultChar);

  friend class DoubleByteTableBuilder;

  char16_t defaultChar_;
  char16_t single_[256] = {};
  // 0 for a byte that is no lead byte; else 1 + the lead byte's row in pairs_.
  uint8_t leadRow_[256] = {};
  std::vector<char16_t> pairs_;  // 256 characters per lead byte, by trail byte
  // The bytes of every character: 0 when the code page cannot hold it; a single byte as it is;
  // a pair as lead << 8 | trail.
  std::vector<uint16_t> fromUnicode_;
};

}  // namespace rtl
