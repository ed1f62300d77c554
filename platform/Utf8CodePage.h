// Code page 65001: UTF-8 as the ANSI code page ("use Unicode UTF-8 for worldwide language
// support"), decoded with Windows' rules for broken sequences.
#pragma once

#include "CodePage.h"

namespace rtl {

class Utf8CodePage final : public AnsiCodePage {
 public:
  Utf8CodePage() : AnsiCodePage(65001, 4, 3) {}

  // A broken sequence decodes as Windows decodes it: a lead byte and the continuation bytes
  // that fit it become one U+FFFD; a sequence cut short by the end of the bytes takes the
  // rest of them into its U+FFFD.
  void Decode(std::string_view bytes, String& out) const override;
  // A lone surrogate becomes U+FFFD (EF BF BD).
  void Encode(StringView text, std::string& out) const override;
  // Every character except a surrogate on its own.
  bool CanEncode(char16_t c) const override;
};

}  // namespace rtl
