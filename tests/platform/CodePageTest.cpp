// The single-byte Windows code pages: decoding, encoding and the process's system code page.
#include <gtest/gtest.h>

#include "CodePage.h"

namespace rtl {
namespace {

TEST(AnsiCodePage, KnowsExactlyTheWindowsSingleByteCodePages) {
  EXPECT_EQ(AnsiCodePage::Get(1249), nullptr);
  EXPECT_EQ(AnsiCodePage::Get(1259), nullptr);
  EXPECT_EQ(AnsiCodePage::Get(65001), nullptr);
  for (int number = 1250; number <= 1258; ++number) {
    ASSERT_NE(AnsiCodePage::Get(number), nullptr) << number;
    EXPECT_EQ(AnsiCodePage::Get(number)->Number(), number);
  }
  EXPECT_FALSE(AnsiCodePage::SetSystem(437));
}

TEST(AnsiCodePage, DecodesAsWindowsDoes) {
  struct Case {
    int codePage;
    unsigned char byte;
    char16_t expected;
  };
  const Case cases[] = {
      {1252, 0x80, u'\u20AC'},
      {1252, 0x9F, u'\u0178'},
      {1252, 0xE9, u'\u00E9'},
      {1250, 0x8A, u'\u0160'},
      {1250, 0xA5, u'\u0104'},
      {1251, 0xC0, u'\u0410'},
      {1253, 0xC1, u'\u0391'},
      {1255, 0xE0, u'\u05D0'},
      {1256, 0x81, u'\u067E'},
      {1257, 0xC0, u'\u0104'},
      {1258, 0xD2, u'\u0309'},
      // Bytes the code page leaves undefined.
      {1252, 0x81, u'\u0081'},
      {1252, 0x8D, u'\u008D'},
      {1253, 0xAA, u'\uF8F9'},
      {1255, 0xFF, u'\uF896'},
      {1257, 0xA1, u'\uF8FC'},
  };
  for (const auto& c : cases) {
    const char byte = static_cast<char>(c.byte);
    EXPECT_EQ(AnsiCodePage::Get(c.codePage)->Decode(std::string_view(&byte, 1)),
              String(1, c.expected))
        << c.codePage << " byte " << int(c.byte);
  }
}

TEST(AnsiCodePage, EveryByteSurvivesDecodingAndEncoding) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  for (int number = 1250; number <= 1258; ++number) {
    const AnsiCodePage& page = *AnsiCodePage::Get(number);
    const String text = page.Decode(allBytes);
    EXPECT_EQ(page.Encode(text), allBytes) << number;
    for (char16_t c : text) EXPECT_TRUE(page.CanEncode(c)) << number;
  }
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const AnsiCodePage& western = *AnsiCodePage::Get(1252);
  EXPECT_EQ(western.Encode(u"A\u0410\u20AC\u0100\uF8F9\uFFFD\U0001F600z"), "A?\x80?????z");
  EXPECT_FALSE(western.CanEncode(u'\u0410'));
  EXPECT_EQ(AnsiCodePage::Get(1251)->Encode(u"\u0410"), "\xC0");
}

TEST(AnsiCodePage, EncodeAndDecodeAppendToTheirOutput) {
  const AnsiCodePage& western = *AnsiCodePage::Get(1252);
  std::string bytes = "ab";
  western.Encode(u"\u00E9", bytes);
  EXPECT_EQ(bytes, "ab\xE9");
  String text = u"x";
  western.Decode("\x80", text);
  EXPECT_EQ(text, u"x\u20AC");
}

TEST(AnsiCodePage, SystemCodePageCanBeChanged) {
  const int saved = AnsiCodePage::System().Number();
  ASSERT_TRUE(AnsiCodePage::SetSystem(1250));
  EXPECT_EQ(AnsiCodePage::System().Decode("\x8A"), u"\u0160");
  ASSERT_TRUE(AnsiCodePage::SetSystem(saved));
}

}  // namespace
}  // namespace rtl
