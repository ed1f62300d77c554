// JSON Lines output: string escaping and the members of an object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "report/JsonLines.h"

namespace qorhost {
namespace {

TEST(JsonQuote, EscapesWhatJsonAndJavaScriptNeedAndKeepsOtherText) {
  const struct {
    std::string_view text;
    const char* quoted;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"Jos\xC3\xA9 / \xE2\x82\xAC", "\"Jos\xC3\xA9 / \xE2\x82\xAC\""},  // é and € unchanged
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       R"("a\u2028b\u2029")"},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // four bytes, unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.quoted;
}

// Bytes that are not UTF-8 (a file or an argument in another code page) would make the line
// unreadable to a JSON parser: each broken sequence becomes one U+FFFD.
TEST(JsonQuote, ReplacesWhatIsNotUtf8) {
#define R_ "\xEF\xBF\xBD"
  const struct {
    std::string_view text;
    const char* quoted;
  } cases[] = {
      {"Caf\xE9", "\"Caf" R_ "\""},                 // Latin-1
      {"cut \xE2\x80", "\"cut " R_ "\""},           // incomplete at the end
      {"\xE2\x80x", "\"" R_ "x\""},                 // incomplete before text
      {"\xC0\xAF", "\"" R_ R_ "\""},                // overlong '/'
      {"\xED\xA0\x80", "\"" R_ R_ R_ "\""},         // a surrogate
      {"\xF4\x90\x80\x80", "\"" R_ R_ R_ R_ "\""},  // beyond U+10FFFF
      {"\x80\xBF", "\"" R_ R_ "\""},                // continuations alone
  };
#undef R_
  for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.quoted;
}

TEST(JsonObject, WritesMembersInOrderWithTheirTypes) {
  JsonObject nested;
  nested.Add("n", int64_t{-5});
  JsonObject object;
  object.Add("text", "a\"b")
      .Add("whole", std::numeric_limits<int64_t>::min())
      .Add("real", 0.1)
      .Add("integral real", 1234.0)
      .Add("huge", 1e300)
      .Add("nan", std::nan(""))
      .Add("infinite", std::numeric_limits<double>::infinity())
      .Add("yes", true)
      .AddNull("nothing")
      .Add("nested", nested)
      .Add("empty", JsonObject());
  EXPECT_EQ(object.Text(),
            R"({"text":"a\"b","whole":-9223372036854775808,"real":0.1,"integral real":1234,)"
            R"("huge":1e+300,"nan":null,"infinite":null,"yes":true,"nothing":null,)"
            R"("nested":{"n":-5},"empty":{}})");
}

}  // namespace
}  // namespace qorhost
