// UTF-8 conversion at the OS boundary, trimming, and the error classes' texts.
#include <gtest/gtest.h>

#include "Exception.h"
#include "String.h"

namespace rtl {
namespace {

struct Utf8Case {
  const char* name;
  std::string_view utf8;
  String expected;
};

// Each malformed row expects one U+FFFD per byte that cannot start or continue a valid sequence.
// Overlong forms, encoded surrogates and values past U+10FFFF give as many replacements as they
// have bytes. A cut-off sequence replaces only its own bytes, and the ASCII that follows survives.
TEST(Utf8ToString, DecodesWellFormedTextAndReplacesEachBadByte) {
  const Utf8Case cases[] = {
      {"ascii and nul", std::string_view("a\0b", 3), String(u"a\0b", 3)},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       u"\u00E9\u20AC\U0001F600"},
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated before ascii", "\xE2\x82x", u"\uFFFD\uFFFDx"},
      {"truncated at the end", "ok\xF0\x9F\x98", u"ok\uFFFD\uFFFD\uFFFD"},
      {"invalid lead bytes", "\xF5\xFF", u"\uFFFD\uFFFD"},
  };
  // The row's name is streamed into the failure message, so a failing case can be identified.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToString(c.utf8), c.expected) << c.name;
}

TEST(StringToUtf8, EncodesPairsAndReplacesLoneSurrogates) {
  EXPECT_EQ(StringToUtf8(u"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // Two unpaired surrogates: a high one before an ordinary unit, and a low one at the end with
  // nothing before it. Each becomes the UTF-8 form of U+FFFD.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
  EXPECT_EQ(StringToUtf8(StringView(lone, 4)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // A low surrogate followed by a high one is not a pair, so each is replaced on its own.
  const char16_t reversed[] = {0xDE00, 0xD83D};
  EXPECT_EQ(StringToUtf8(StringView(reversed, 2)), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Trim, RemovesControlCharactersAndSpacesAtBothEndsOnly) {
  // Tab, CR, LF, U+0001, U+001F and space all go from both ends, while the inner space of "AB C"
  // stays.
  EXPECT_EQ(Trim(u"\t\r\n \x01 AB C \x1F\x20"), u"AB C");
  EXPECT_EQ(Trim(u" \x7F!"), u"\x7F!");  // 127 is not blank
  EXPECT_EQ(Trim(u" \t "), u"");
  // The String is built with an explicit length so the NULs are really in it; NUL counts as blank
  // and is trimmed.
  EXPECT_EQ(TrimView(String(u"\0x\0", 3)), u"x");
}

TEST(Exception, WhatIsTheUtf8FormOfTheMessage) {
  const EFOpenError error(u"Cannot open file \"\u00C9t\u00E9.txt\". Denied");
  // what() gives the message re-encoded as UTF-8, while Message() keeps the UTF-16 text unchanged.
  EXPECT_STREQ(error.what(), "Cannot open file \"\xC3\x89t\xC3\xA9.txt\". Denied");
  EXPECT_EQ(error.Message(), u"Cannot open file \"\u00C9t\u00E9.txt\". Denied");
}

TEST(Exception, AbstractErrorRaisesItsClassWithThePlatformText) {
  try {
    // This call must throw EAbstractError; if it returns normally, FAIL() records the failure.
    AbstractError();
    FAIL() << "no error raised";
  } catch (const EAbstractError& e) {
    EXPECT_EQ(e.Message(), u"Abstract Error");
  }
}

}  // namespace
}  // namespace rtl
