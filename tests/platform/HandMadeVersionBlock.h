// A version-information block laid out by hand as Windows lays it out, for tests that look
// values up in one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

// VS_VERSION_INFO (fixed file info 3.2.1.7), StringFileInfo\040904E4\FileDescription = "D",
// VarFileInfo\Translation = 0409 04E4. Every node: length, value length, type (1 = text), key,
// padding to 32 bits, value, padding, children.
inline std::string HandMadeVersionBlock() {
  std::string block(264, '\0');
  auto u16 = [&](size_t at, uint16_t value) {
    block[at] = static_cast<char>(value & 0xFF);
    block[at + 1] = static_cast<char>(value >> 8);
  };
  auto u32 = [&](size_t at, uint32_t value) {
    u16(at, static_cast<uint16_t>(value & 0xFFFF));
    u16(at + 2, static_cast<uint16_t>(value >> 16));
  };
  auto text = [&](size_t at, std::u16string_view key) {
    for (char16_t c : key) {
      u16(at, c);
      at += 2;
    }
  };
  u16(0, 264), u16(2, 52), u16(4, 0), text(6, u"VS_VERSION_INFO");
  u32(40, 0xFEEF04BD), u32(44, 0x00010000), u32(48, 0x00030002), u32(52, 0x00010007);
  u16(92, 104), u16(94, 0), u16(96, 1), text(98, u"StringFileInfo");
  u16(128, 68), u16(130, 0), u16(132, 1), text(134, u"040904E4");
  u16(152, 44), u16(154, 2), u16(156, 1), text(158, u"FileDescription"), text(192, u"D");
  u16(196, 68), u16(198, 0), u16(200, 1), text(202, u"VarFileInfo");
  u16(228, 36), u16(230, 4), u16(232, 0), text(234, u"Translation");
  u16(260, 0x0409), u16(262, 0x04E4);
  return block;
}

}  // namespace testsupport
