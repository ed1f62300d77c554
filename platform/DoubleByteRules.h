// What Windows does in the double-byte code pages where the C library's converter says
// nothing or something else: the character set that comes closest, the default character, and
// the bytes that Windows maps otherwise (user-defined characters above all), taken from
// Windows' own tables.
#pragma once

#include <cstdint>
#include <vector>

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

struct DoubleByteRules {
  const char* charset;  // the C library's name
  char16_t defaultChar;
  std::vector<uint8_t> extraLeadBytes;  // lead bytes of rows the C library does not know
  std::vector<CharacterRun> runs;
  std::vector<PreferredCode> preferred;
};

// The rules of 932, 936, 949 or 950; nullptr for any other number.
const DoubleByteRules* WindowsDoubleByteRules(int codePage);

}  // namespace rtl
