// Texts from the module's own resources: the string table and answered texts as OLE BSTRs.
#include <gtest/gtest.h>

#include "Resources.h"
#include "Unit_PluginTypes.h"
#include "Unit_StringTable.h"
#include "win32/Win32.h"

#include <oleauto.h>

namespace harbel {
namespace {

// Every entry of the table is in the module's STRINGTABLE under its number, with its text.
TEST(StringTableResource, HoldsEveryEntryUnderItsNumber) {
  struct Entry {
    int number;
    const char16_t* text;
  };
  const Entry entries[] = {
#define STR(id, number, text) {number, u"" text},
#include "StringTable.inc"
#undef STR
  };
  for (const Entry& entry : entries) {
    rtl::String text;
    ASSERT_TRUE(rtl::LoadResourceString(entry.number, text)) << entry.number;
    EXPECT_EQ(text, entry.text) << entry.number;
  }
  rtl::String text = u"unchanged";
  EXPECT_FALSE(rtl::LoadResourceString(999, text));
  EXPECT_EQ(text, u"unchanged");
}

TEST(AnsweredTexts, AreBstrsThatTheHostFreesWithSysFreeString) {
  QorBStr text = nullptr;
  QorBStrAssign(&text, u"1. Harbel", 9);
  EXPECT_EQ(::SysStringLen(reinterpret_cast<BSTR>(text)), 9u);
  EXPECT_EQ(rtl::String(text), u"1. Harbel");

  // Assigning frees the previous content: a string the host allocated.
  BSTR fromHost = ::SysAllocString(L"previous");
  text = reinterpret_cast<QorBStr>(fromHost);
  EXPECT_EQ(QorBStrLength(text), 8u);
  QorBStrAssign(&text, nullptr, 0);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace harbel
