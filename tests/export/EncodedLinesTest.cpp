// The export file's lines as they are written: each line encoded in the code page, piece by
// piece, and kept in blocks.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CodePage.h"
#include "Unit_Export_EncodedLines.h"

namespace {

// Lines are encoded piece by piece; characters outside ASCII may sit anywhere in a piece.
TEST(EncodedLinesTest, BytesAreTheCodePagesWhereverTheCharactersStand) {
  const rtl::AnsiCodePage& windows1252 = *rtl::AnsiCodePage::Get(1252);
  std::u16string line(40, u'a');
  for (size_t at : {0u, 15u, 16u, 33u, 39u}) line[at] = u'é';
  line[20] = u'\u0436';  // not in the code page: '?'
  const std::u16string lines[] = {
      line, u"", u"short ü", std::u16string(16, u'x'), u"pair \U0001F600 é", u"lone \xD800 é"};

  harbel::TEncodedLines encoded(windows1252);
  std::string expected;
  for (const std::u16string& l : lines) {
    encoded.Add(l);
    expected += windows1252.Encode(l) + "\r\n";
  }
  std::string bytes;
  for (const std::string_view block : encoded.Blocks()) bytes += block;
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes[20], '?');
  EXPECT_EQ(encoded.Count(), 6u);
  EXPECT_EQ(encoded.ByteSize(), expected.size());
}

}  // namespace
