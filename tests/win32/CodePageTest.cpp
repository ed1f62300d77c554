// The code page tables and the UTF-8 decoder agree with Windows' own conversions, and the system
// code page is the OS's ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "win32/Win32.h"

namespace rtl {
namespace {

constexpr int kSingleByteCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(WindowsCodePages, DecodeEveryByteAsMultiByteToWideCharDoes) {
  std::string bytes(256, '\0');
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  for (int number : kSingleByteCodePages) {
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
  for (int number : kSingleByteCodePages) {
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

// Every sequence of up to three bytes drawn from the bytes where UTF-8 decoders differ.
TEST(WindowsCodePages, DecodeUtf8AsMultiByteToWideCharDoes) {
  const unsigned char interesting[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                       0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED,
                                       0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  const AnsiCodePage& utf8 = *AnsiCodePage::Get(65001);
  std::string bytes;
  const auto compare = [&] {
    wchar_t windows[16];
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(),
                                            static_cast<int>(bytes.size()), windows, 16);
    ASSERT_EQ(utf8.Decode(bytes), String(windows, windows + units))
        << testing::PrintToString(bytes);
  };
  for (unsigned char a : interesting) {
    for (unsigned char b : interesting) {
      for (unsigned char c : interesting) {
        bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
        compare();
        bytes.pop_back();
        compare();
      }
    }
  }
  bytes = "\xF0\x9F\x98\x80\xF0\x9F\x98";
  compare();
}

TEST(WindowsCodePages, TheSystemCodePageIsTheAnsiCodePage) {
  EXPECT_EQ(AnsiCodePage::System().Number(), static_cast<int>(::GetACP()));
  EXPECT_EQ(AnsiCodePage::SystemSource(), u"the system");
}

}  // namespace
}  // namespace rtl
