// A code page that the OS converts itself (Windows: MultiByteToWideChar and WideCharToMultiByte),
// whatever code page it is.
#pragma once

#include "CodePage.h"

namespace rtl {

class OsCodePage final : public AnsiCodePage {
 public:
  explicit OsCodePage(int number);

  void Decode(std::string_view bytes, String& out) const override;
  void Encode(StringView text, std::string& out) const override;
  bool CanEncode(char16_t c) const override;
};

}  // namespace rtl
