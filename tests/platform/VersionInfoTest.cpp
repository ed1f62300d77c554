// Looking values up in a version-information block laid out as Windows lays it out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VersionInfo.h"

namespace {

// VS_VERSION_INFO (fixed file info 3.2.1.7), StringFileInfo\040904E4\FileDescription = "D",
// VarFileInfo\Translation = 0409 04E4. Every node: length, value length, type (1 = text), key,
// padding to 32 bits, value, padding, children.
std::string HandMadeBlock() {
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

struct Found {
  bool found = false;
  std::string bytes;
};

Found Query(const std::string& block, std::u16string_view path, bool text = false) {
  alignas(4) char aligned[512] = {};
  std::memcpy(aligned, block.data(), block.size());
  const void* value = nullptr;
  uint32_t length = 0;
  Found result;
  result.found = rtl::QueryVersionValue(aligned, path, &value, &length);
  if (result.found) {
    const auto* begin = static_cast<const char*>(value);
    result.bytes.assign(begin, begin + (text ? 2 * length : length));
  }
  return result;
}

TEST(VersionInfoTest, FindsTheFixedPartTheTranslationAndTheDescription) {
  const std::string block = HandMadeBlock();

  const Found fixed = Query(block, u"\\");
  ASSERT_TRUE(fixed.found);
  ASSERT_EQ(fixed.bytes.size(), sizeof(rtl::TFixedFileInfo));
  rtl::TFixedFileInfo info;
  std::memcpy(&info, fixed.bytes.data(), sizeof info);
  EXPECT_EQ(info.dwSignature, rtl::kFixedFileInfoSignature);
  EXPECT_EQ(info.dwFileVersionMS, 0x00030002u);
  EXPECT_EQ(info.dwFileVersionLS, 0x00010007u);

  EXPECT_EQ(Query(block, u"\\VarFileInfo\\Translation").bytes, std::string("\x09\x04\xE4\x04", 4));
  // Keys compare without case; the text's length counts its terminating zero.
  EXPECT_EQ(Query(block, u"\\StringFileInfo\\040904e4\\FileDescription", true).bytes,
            std::string("D\0\0\0", 4));
}

TEST(VersionInfoTest, PathsNamingNoNodeFindNothing) {
  const std::string block = HandMadeBlock();
  for (const char16_t* path :
       {u"\\StringFileInfo\\04070000\\FileDescription", u"\\StringFileInfo\\\\FileDescription",
        u"\\StringFileInfo\\0409", u"\\VarFileInfo\\Translations", u"\\FileDescription"}) {
    EXPECT_FALSE(Query(block, path).found) << rtl::StringToUtf8(path);
  }
}

// Windows answers queries with VerQueryValueW: damaged blocks are the system's business there.
#ifndef _WIN32
TEST(VersionInfoTest, DamagedLengthsFindNothingAndReadNothingOutside) {
  struct Damage {
    size_t at;
    uint16_t value;
    const char16_t* path;
  };
  const Damage damages[] = {
      {0, 4, u"\\"},  // root shorter than its header
      {152, 0xFFFF, u"\\StringFileInfo\\040904E4\\FileDescription"},  // child beyond its parent
      {154, 400, u"\\StringFileInfo\\040904E4\\FileDescription"},     // value beyond its node
      {228, 8, u"\\VarFileInfo\\Translation"},  // key runs past the node's end
  };
  for (const Damage& damage : damages) {
    std::string block = HandMadeBlock();
    block[damage.at] = static_cast<char>(damage.value & 0xFF);
    block[damage.at + 1] = static_cast<char>(damage.value >> 8);
    EXPECT_FALSE(Query(block, damage.path).found) << damage.at;
  }
}
#endif

}  // namespace
