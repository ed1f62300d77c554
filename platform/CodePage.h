// The system ANSI code page: every Windows ANSI code page, single-byte (874, 1250-1258),
// double-byte (932, 936, 949, 950) and UTF-8 (65001), converting as Windows does.
// Under POSIX the code page is a setting, the environment variable LHARBEL_ANSI_CODEPAGE
// (Windows-1252 when unset); a value that names no supported code page is an error. Under
// Windows it is the system's ANSI code page, converted by the system itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "String.h"

namespace rtl {

class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;

  // The process's ANSI code page, read from the setting on first use. EConvertError naming the
  // setting and the supported code pages when the setting names none of them.
  static const AnsiCodePage& System();
  // Where the system code page came from, for people: "LHARBEL_ANSI_CODEPAGE", "the default"
  // or "the system".
  static String SystemSource();
  // A specific code page; nullptr when it is not supported here. A double-byte code page is
  // built on first use; EConvertError naming it when the C library cannot convert it.
  static const AnsiCodePage* Get(int codePage);
  // Makes `codePage` the system code page (tests); false when unknown.
  static bool SetSystem(int codePage);

  int Number() const { return number_; }
  // The longest byte sequence of one character.
  int MaxCharBytes() const { return maxCharBytes_; }
  // At most this many bytes make one UTF-16 code unit of the decoded text.
  int MaxBytesPerUnit() const { return maxBytesPerUnit_; }

  // Appends the decoded bytes. Bytes and sequences that the code page leaves undefined, and a
  // character cut short at the end, decode as the platform decodes them (never an error).
  virtual void Decode(std::string_view bytes, String& out) const = 0;
  String Decode(std::string_view bytes) const;
  // Appends the encoded text. Characters the code page cannot hold become '?' (UTF-8: a lone
  // surrogate becomes U+FFFD), as the platform writes them; no similar character stands in.
  virtual void Encode(StringView text, std::string& out) const = 0;
  std::string Encode(StringView text) const;
  // True when the code page can hold `c` on its own.
  virtual bool CanEncode(char16_t c) const = 0;

 protected:
  AnsiCodePage(int number, int maxCharBytes, int maxBytesPerUnit)
      : number_(number), maxCharBytes_(maxCharBytes), maxBytesPerUnit_(maxBytesPerUnit) {}

 private:
  int number_;
  int maxCharBytes_;
  int maxBytesPerUnit_;
};

// The code pages that LHARBEL_ANSI_CODEPAGE accepts and Get knows, in ascending order.
const std::vector<int>& SupportedCodePages();
// "874, 932, 936, 949, 950, 1250-1258, 65001": the supported code pages for a message.
String SupportedCodePagesText();

}  // namespace rtl
