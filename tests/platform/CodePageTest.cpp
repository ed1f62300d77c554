// The Windows ANSI code pages: decoding, encoding and the process's system code page. The
// multi-byte cases hold Windows' own results, so that the Windows build, which converts with
// the system, passes them too.
#include <gtest/gtest.h>

#include "CodePage.h"
#include "DoubleByteCodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "support/OsErrorCodes.h"

namespace rtl {
namespace {

TEST(AnsiCodePage, KnowsEveryWindowsAnsiCodePage) {
  for (int number : {437, 1200, 1249, 1259, 20932, 65000})
    EXPECT_EQ(AnsiCodePage::Get(number), nullptr) << number;
  EXPECT_EQ(SupportedCodePages().size(), 15u);
  for (int number : SupportedCodePages()) {
    ASSERT_NE(AnsiCodePage::Get(number), nullptr) << number;
    EXPECT_EQ(AnsiCodePage::Get(number)->Number(), number);
  }
  EXPECT_FALSE(AnsiCodePage::SetSystem(437));
}

// Bytes as Windows' MultiByteToWideChar decodes them: a lead byte takes the next byte whatever
// it is (except a NUL), and what the code page leaves undefined becomes its default character.
TEST(AnsiCodePage, DecodesMultiByteCodePagesAsWindowsDoes) {
  struct Case {
    int codePage;
    std::string_view bytes;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {932, "\x82\xA0\x93\xFA\xB1", u"\u3042\u65E5\uFF71"},
      {932, "A\x82", u"A\u30FB"},  // lead byte cut off by the end of the line
      {932, std::string_view("\x82\0B", 3), std::u16string_view(u"\u30FB\0B", 3)},
      {932, "\x81\x20Z", u"\u30FBZ"},  // undefined pair: the space goes with it
      {932, "\x80\xA0\xFD\xF0\x40", u"\u0080\uF8F0\uF8F1\uE000"},
      {936, "\xC4\xE3\x80\xFF", u"\u4F60\u20AC\uF8F5"},
      {936, "\xC4", u"?"},
      {936, "\xA1\x40\xAA\xA1", u"\uE4C6\uE000"},  // user-defined characters
      {949, "\xB0\xA1\xC9\xA1\x80", u"\uAC00\uE000\u0080"},
      {949, "\x81\x20\xB0", u"??"},
      {950, "\xA4\xA4\x81\x40\xF9\xF9", u"\u4E2D\uEEB8\u2550"},
      {950, "\xA4", u"?"},
      {874, "\xA1\xDB\x81", u"\u0E01\uF8C1\u0081"},
      {65001, "\xC3\xA9\xF0\x9F\x98\x80", u"\u00E9\U0001F600"},
      {65001, "\xE2\x82", u"\uFFFD"},
      {65001,
       "\xE2\x82\xAC"
       "A\xE2\x82",
       u"\u20AC"
       "A\uFFFD"},
      {65001, "\xE2\x41", u"\uFFFD"},  // a cut sequence takes the rest of the bytes with it
      {65001, "\xE2\x41\x42\x43", u"\uFFFDABC"},
      {65001, "\xED\xA0\x80\xC0\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiCodePage::Get(c.codePage)->Decode(c.bytes), c.expected)
        << c.codePage << " " << testing::PrintToString(c.bytes);
  }
}

// Characters as Windows' WideCharToMultiByte writes them without best fit: what the code page
// cannot hold becomes '?', never a similar character (U+00A5 is not written as a backslash).
TEST(AnsiCodePage, EncodesMultiByteCodePagesAsWindowsDoes) {
  struct Case {
    int codePage;
    std::u16string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {932, u"\u65E5\u672CA\uFF71",
       "\x93\xFA\x96\x7B"
       "A\xB1"},
      {932, u"\u00A5\u00E9\u20AC\u4F60", "????"},
      {932, u"\U0001F600", "??"},
      {936, u"\u4F60\u20AC\uAC00", "\xC4\xE3\x80?"},
      {949, u"\uAC00\u65E5\u3402", "\xB0\xA1\xEC\xED?"},
      {950, u"\u4E2D\u2550\u3042", "\xA4\xA4\xF9\xF9?"},
      {874, u"\u0E01\u00E9", "\xA1?"},
      {65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
      {65001,
       u"a\xD800"
       u"b\xDC00",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiCodePage::Get(c.codePage)->Encode(c.text), c.expected) << c.codePage;
  }
  EXPECT_TRUE(AnsiCodePage::Get(932)->CanEncode(u'\u3042'));
  EXPECT_FALSE(AnsiCodePage::Get(932)->CanEncode(u'\u00A5'));
  EXPECT_FALSE(AnsiCodePage::Get(65001)->CanEncode(u'\xD800'));
}

// Whatever a multi-byte code page decodes, it writes back as the same bytes.
TEST(AnsiCodePage, DefinedCharactersOfMultiByteCodePagesSurviveEncodingAndDecoding) {
  for (int number : {932, 936, 949, 950, 65001}) {
    const AnsiCodePage& page = *AnsiCodePage::Get(number);
    String all;
    for (char32_t c = 0x20; c < 0x10000; ++c) {
      if ((c < 0xD800 || c > 0xDFFF) && page.CanEncode(static_cast<char16_t>(c)))
        all += static_cast<char16_t>(c);
    }
    EXPECT_GT(all.size(), 7000u) << number;
    EXPECT_EQ(page.Decode(page.Encode(all)), all) << number;
  }
}

// Without a converter of the C library a double-byte code page cannot be built, and says so.
TEST(AnsiCodePage, ADoubleByteCodePageWithoutAConverterIsAnErrorNamingIt) {
  OsCalls calls = NativeOs();
  calls.openCharset = [](const char*, bool, int* error) {
    *error = testsupport::kNoSuchFile;
    return kInvalidOsHandle;
  };
  ScopedOs scoped(calls);
  try {
    DoubleByteCodePage::Build(949);
    ADD_FAILURE() << "built without a converter";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(),
              u"Code page 949 cannot be used: " + testsupport::OsText(testsupport::kNoSuchFile));
  }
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
  for (int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    const AnsiCodePage& page = *AnsiCodePage::Get(number);
    const String text = page.Decode(allBytes);
    EXPECT_EQ(page.Encode(text), allBytes) << number;
    for (char16_t c : text) EXPECT_TRUE(page.CanEncode(c)) << number;
  }
}

// Plain ASCII is decoded in pieces: other bytes anywhere in a piece, or in the rest after the
// last piece, still go through the code page.
TEST(AnsiCodePage, LongTextDecodesByteForByte) {
  const AnsiCodePage& page = *AnsiCodePage::Get(1252);
  for (size_t at : {0u, 15u, 16u, 20u, 31u, 32u, 36u}) {
    std::string bytes(37, 'a');
    bytes[at] = '\x8A';
    String expected(37, u'a');
    expected[at] = u'\u0160';
    EXPECT_EQ(page.Decode(bytes), expected) << at;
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
