// The system ANSI code page: single-byte Windows code pages 1250-1258.
// Under POSIX the code page is a setting: the environment variable LHARBEL_ANSI_CODEPAGE
// (1250..1258), Windows-1252 when unset or invalid. Under Windows it is the system's CP_ACP
// (GetACP), converted through the same tables, and Windows-1252 for any other ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "String.h"

namespace rtl {

class AnsiCodePage {
 public:
  // The process's ANSI code page (read once from the setting).
  static const AnsiCodePage& System();
  // A specific code page; nullptr when it is not one of 1250..1258.
  static const AnsiCodePage* Get(int codePage);
  // Makes `codePage` the system code page (tests); false when unknown.
  static bool SetSystem(int codePage);
  // The numbers of every code page that Get knows, ascending.
  static const std::vector<int>& SupportedNumbers();

  int Number() const { return number_; }
  // Bytes that the code page leaves undefined decode as the platform does (to the C1 control
  // of the same value).
  void Decode(std::string_view bytes, String& out) const;
  String Decode(std::string_view bytes) const;
  // Characters the code page cannot hold become '?', as the platform writes them.
  void Encode(StringView text, std::string& out) const;
  std::string Encode(StringView text) const;
  // True when the code page can hold `c`.
  bool CanEncode(char16_t c) const;

  AnsiCodePage(int number, const char16_t* high);  // high: the 128 characters of bytes 0x80-0xFF

 private:
  int number_;
  char16_t toUnicode_[256];
  // Reverse map for U+0000..U+FFFF, sparse: only non-ASCII entries are stored.
  std::string fromUnicodeHigh_;  // indexed by (c - 0x80) for c < 0x2200, 0 = not encodable
};

}  // namespace rtl
