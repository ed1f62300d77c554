#include "CodePage.h"

#include <array>
#include <atomic>

#include "CodePageTables.h"
#include "OsCalls.h"

namespace rtl {

namespace {

constexpr int kFirstCodePage = 1250;
constexpr int kLastCodePage = 1258;
constexpr int kDefaultCodePage = 1252;
// The reverse table covers the characters below this; above it the code pages hold only
// private-use characters (for bytes they leave undefined), which are found by a search.
constexpr char16_t kReverseLimit = 0x2200;
constexpr char16_t kPrivateUseFirst = 0xE000;
constexpr char16_t kPrivateUseLast = 0xF8FF;

using CodePageSet = std::array<AnsiCodePage, kLastCodePage - kFirstCodePage + 1>;

const CodePageSet& AllCodePages() {
  static const CodePageSet pages = [] {
    auto make = [](int number) { return AnsiCodePage(number, CodePageHighHalf(number)); };
    return CodePageSet{make(1250), make(1251), make(1252), make(1253), make(1254),
                       make(1255), make(1256), make(1257), make(1258)};
  }();
  return pages;
}

int ConfiguredCodePage() {
  if (const int system = Os().ansiCodePage(); system != 0) {
    return AnsiCodePage::Get(system) ? system : kDefaultCodePage;
  }
  String setting;
  if (!Os().getEnv("LHARBEL_ANSI_CODEPAGE", &setting)) return kDefaultCodePage;
  const StringView digits = TrimView(setting);
  if (digits.empty() || digits.size() > 4) return kDefaultCodePage;
  int number = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return kDefaultCodePage;
    number = number * 10 + (c - u'0');
  }
  return AnsiCodePage::Get(number) ? number : kDefaultCodePage;
}

// The byte of a character at 0x80 or above, or 0 when the code page cannot hold it.
char HighByte(const char16_t* toUnicode, const std::string& fromUnicodeHigh, char16_t c) {
  if (c < kReverseLimit) return fromUnicodeHigh[c - 0x80];
  if (c < kPrivateUseFirst || c > kPrivateUseLast) return '\0';
  for (int b = 0x80; b < 0x100; ++b) {
    if (toUnicode[b] == c) return static_cast<char>(b);
  }
  return '\0';
}

std::atomic<const AnsiCodePage*>& SystemCodePage() {
  static std::atomic<const AnsiCodePage*> current{AnsiCodePage::Get(ConfiguredCodePage())};
  return current;
}

}  // namespace

AnsiCodePage::AnsiCodePage(int number, const char16_t* high)
    : number_(number), fromUnicodeHigh_(kReverseLimit - 0x80, '\0') {
  for (int b = 0; b < 0x80; ++b) toUnicode_[b] = static_cast<char16_t>(b);
  for (int b = 0x80; b < 0x100; ++b) {
    const char16_t c = high[b - 0x80];
    toUnicode_[b] = c;
    if (c >= 0x80 && c < kReverseLimit) fromUnicodeHigh_[c - 0x80] = static_cast<char>(b);
  }
}

const AnsiCodePage& AnsiCodePage::System() {
  return *SystemCodePage().load();
}

const AnsiCodePage* AnsiCodePage::Get(int codePage) {
  if (codePage < kFirstCodePage || codePage > kLastCodePage) return nullptr;
  return &AllCodePages()[static_cast<size_t>(codePage - kFirstCodePage)];
}

// Found by asking Get, so that the list follows whatever pages it knows.
const std::vector<int>& AnsiCodePage::SupportedNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> found;
    for (int number = 1; number <= 65535; ++number) {
      if (Get(number) != nullptr) found.push_back(number);
    }
    return found;
  }();
  return numbers;
}

bool AnsiCodePage::SetSystem(int codePage) {
  const AnsiCodePage* page = Get(codePage);
  if (page == nullptr) return false;
  SystemCodePage().store(page);
  return true;
}

void AnsiCodePage::Decode(std::string_view bytes, String& out) const {
  const size_t start = out.size();
  out.resize(start + bytes.size());
  char16_t* target = out.data() + start;
  for (unsigned char b : bytes) *target++ = toUnicode_[b];
}

String AnsiCodePage::Decode(std::string_view bytes) const {
  String out;
  Decode(bytes, out);
  return out;
}

bool AnsiCodePage::CanEncode(char16_t c) const {
  return c < 0x80 || HighByte(toUnicode_, fromUnicodeHigh_, c) != '\0';
}

void AnsiCodePage::Encode(StringView text, std::string& out) const {
  const size_t start = out.size();
  out.resize(start + text.size());
  char* target = out.data() + start;
  for (char16_t c : text) {
    if (c < 0x80) {
      *target++ = static_cast<char>(c);
    } else {
      const char b = HighByte(toUnicode_, fromUnicodeHigh_, c);
      *target++ = b != '\0' ? b : '?';
    }
  }
}

std::string AnsiCodePage::Encode(StringView text) const {
  std::string out;
  Encode(text, out);
  return out;
}

}  // namespace rtl
