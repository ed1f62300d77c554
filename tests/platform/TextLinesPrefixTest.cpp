// Decoding only the start of a line gives exactly the start of the fully decoded line, in every
// encoding, also where the cut falls inside a multi-byte sequence or a surrogate pair.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "TextFile.h"

namespace rtl {
namespace {

TEST(TextLinesPrefix, IsTheStartOfTheWholeLineInEveryEncoding) {
  const struct {
    const char* encoding;
    std::string bytes;
  } files[] = {
      {"ANSI", "Jos\xE9 M\xFC\x80ller\r\nsecond"},
      // é, a four-byte sequence (two code units), a broken sequence, then ASCII.
      {"UTF-8",
       "\xEF\xBB\xBF"
       "ab\xC3\xA9\xF0\x9F\x98\x80\xE2\x82xyz\nsecond"},
      {"UTF-16 LE", std::string("\xFF\xFE"
                                "A\0\x3D\xD8\x00\xDE"
                                "B\0\n\0",
                                12)},
      {"UTF-16 BE, odd byte count", std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00\0B\0", 11)},
  };
  for (const auto& file : files) {
    const TextLines lines = TextLines::FromBytes(file.bytes);
    const String whole = lines.Line(0);
    ASSERT_GT(whole.size(), 2u) << file.encoding;
    String prefix = u"reused storage";
    for (size_t units = 0; units <= whole.size() + 2; ++units) {
      lines.LineInto(0, prefix, units);
      EXPECT_EQ(prefix, whole.substr(0, units)) << file.encoding << ", " << units << " units";
    }
  }
}

TEST(TextLinesPrefix, IsTheStartOfTheWholeLineInMultiByteCodePages) {
  const struct {
    int codePage;
    std::string bytes;
  } files[] = {
      // Kanji, a half-width katakana, an undefined pair, a lead byte cut off by the line's end.
      {932,
       "\x93\xFA\x96\x7B"
       "A\xB1\x85\x40\x82\xA0\x82\r\nsecond"},
      {936,
       "\xC4\xE3"
       "a\xBA\xC3\xC4\nsecond"},
      // A four-byte sequence (two code units), broken sequences, one cut off by the line's end.
      {65001, "\xE6\x97\xA5\xF0\x9F\x98\x80\xE2\x41\x42\xED\xA0\x80z\xE2\x82\nsecond"},
  };
  const int saved = AnsiCodePage::System().Number();
  for (const auto& file : files) {
    ASSERT_TRUE(AnsiCodePage::SetSystem(file.codePage));
    const TextLines lines = TextLines::FromBytes(file.bytes);
    const String whole = lines.Line(0);
    String prefix;
    for (size_t units = 0; units <= whole.size() + 2; ++units) {
      lines.LineInto(0, prefix, units);
      EXPECT_EQ(prefix, whole.substr(0, units)) << file.codePage << ", " << units << " units";
    }
  }
  AnsiCodePage::SetSystem(saved);
}

}  // namespace
}  // namespace rtl
