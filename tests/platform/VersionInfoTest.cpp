// Looking values up in a version-information block laid out as Windows lays it out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VersionInfo.h"
#include "platform/HandMadeVersionBlock.h"

namespace {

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
  const std::string block = testsupport::HandMadeVersionBlock();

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
  const std::string block = testsupport::HandMadeVersionBlock();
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
    std::string block = testsupport::HandMadeVersionBlock();
    block[damage.at] = static_cast<char>(damage.value & 0xFF);
    block[damage.at + 1] = static_cast<char>(damage.value >> 8);
    EXPECT_FALSE(Query(block, damage.path).found) << damage.at;
  }
}
#endif

}  // namespace
