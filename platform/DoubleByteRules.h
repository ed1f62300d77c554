// What Windows does in the double-byte code pages where the C library's converter says
// nothing or something else: the character set that comes closest, the default character, and
// the bytes that Windows maps otherwise (user-defined characters above all), taken from
// Windows' own tables.
#pragma once

#include <cstdint>
#include <span>

namespace rtl {

// Consecutive codes mapped onto consecutive characters. A code is a single byte, or a pair as
// lead << 8 | trail; a run stays inside one lead byte's row.
struct CharacterRun {
  uint16_t firstCode;
  uint16_t count;
  char16_t firstCharacter;
};

// A character that several codes decode to, and the code Windows writes for it.
struct PreferredCode {
  char16_t character;
  uint16_t code;
};

// Constant data only: the library's start-up reads it before any initialiser has run.
struct DoubleByteRules {
  const char* charset;  // the C library's name
  char16_t defaultChar;
  std::span<const uint8_t> extraLeadBytes;  // lead bytes of rows the C library does not know
  std::span<const CharacterRun> runs;
  std::span<const PreferredCode> preferred;
};

// The rules of 932, 936, 949 or 950; nullptr for any other number.
const DoubleByteRules* WindowsDoubleByteRules(int codePage);

}  // namespace rtl
