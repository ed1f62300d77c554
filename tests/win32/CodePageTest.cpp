// The code page tables agree with Windows' own conversions, and the system code page is the
// OS's ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "win32/Win32.h"

namespace rtl {
namespace {

TEST(WindowsCodePages, DecodeEveryByteAsMultiByteToWideCharDoes) {
  std::string bytes(256, '\0');
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  for (int number = 1250; number <= 1258; ++number) {
    SCOPED_TRACE(number);
    std::wstring windows(256, L'\0');
    ASSERT_EQ(::MultiByteToWideChar(number, 0, bytes.data(), 256, windows.data(), 256), 256);
    EXPECT_EQ(AnsiCodePage::Get(number)->Decode(bytes), String(windows.begin(), windows.end()));
  }
}

// Without best-fit mappings Windows writes '?' for what the code page cannot hold, as the
// tables do.
TEST(WindowsCodePages, EncodeEveryCharacterAsWideCharToMultiByteDoes) {
  String all;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all += static_cast<char16_t>(c);
  }
  const std::wstring wide(all.begin(), all.end());
  for (int number = 1250; number <= 1258; ++number) {
    SCOPED_TRACE(number);
    std::string windows(all.size(), '\0');
    ASSERT_EQ(::WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, wide.data(),
                                    static_cast<int>(wide.size()), windows.data(),
                                    static_cast<int>(windows.size()), "?", nullptr),
              static_cast<int>(all.size()));
    const std::string tables = AnsiCodePage::Get(number)->Encode(all);
    for (size_t i = 0; i < all.size(); ++i) {
      ASSERT_EQ(tables[i], windows[i]) << "U+" << std::hex << static_cast<unsigned>(all[i]);
    }
  }
}

TEST(WindowsCodePages, TheSystemCodePageIsTheAnsiCodePage) {
  const int ansi = static_cast<int>(::GetACP());
  EXPECT_EQ(AnsiCodePage::System().Number(), AnsiCodePage::Get(ansi) ? ansi : 1252);
}

}  // namespace
}  // namespace rtl
