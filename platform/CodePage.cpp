/*
 * Hands out code-page objects by number and resolves the process's ANSI code page once. Get tries
 * the ten single-byte tables, then UTF-8, then the four double-byte pages. Those are built lazily,
 * converted by the OS when it can and otherwise from tables. System asks ConfiguredCodePage once:
 * the OS's own ANSI code page when it reports one, else the environment setting, else 1252. The
 * chosen page and a description of its source live in two atomics, which SetSystem can overwrite.
 */
#include "CodePage.h"

#include <array>
#include <atomic>
#include <memory>

#include "CodePageTables.h"
#include "DoubleByteCodePage.h"
#include "Exception.h"
#include "OsCalls.h"
#include "OsCodePage.h"
#include "SingleByteCodePage.h"
#include "Utf8CodePage.h"

namespace rtl {

namespace {

constexpr int kDefaultCodePage = 1252;
constexpr const char* kSetting = "LHARBEL_ANSI_CODEPAGE";
constexpr int kUtf8 = 65001;

struct SystemChoice {
  const AnsiCodePage* page;
  const char16_t* source;
};

std::atomic<const AnsiCodePage*> g_system{nullptr};
std::atomic<const char16_t*> g_source{nullptr};

const AnsiCodePage* SingleByte(int number) {
  // Built once on the first call; each page takes its 128 high-half characters from
  // CodePageHighHalf.
  static const std::array<SingleByteCodePage, 10> pages = [] {
    auto make = [](int n) { return SingleByteCodePage(n, CodePageHighHalf(n)); };
    return std::array<SingleByteCodePage, 10>{make(874),  make(1250), make(1251), make(1252),
                                              make(1253), make(1254), make(1255), make(1256),
                                              make(1257), make(1258)};
  }();
  for (const SingleByteCodePage& page : pages) {
    if (page.Number() == number) return &page;
  }
  return nullptr;
}

// Windows converts its code pages itself; elsewhere the tables are built from the C library.
bool OsConvertsCodePages() {
  String probe;
  // Decodes empty input as 1252. A backend that succeeds converts code pages itself.
  return Os().decodeCodePage(kDefaultCodePage, "", &probe);
}

std::unique_ptr<AnsiCodePage> MakeDoubleByte(int number) {
  if (OsConvertsCodePages()) return std::make_unique<OsCodePage>(number);
  return DoubleByteCodePage::Build(number);
}

const AnsiCodePage* DoubleByte(int number) {
  // Each table is built on first use only: a process that never meets a code page pays nothing.
  switch (number) {
    case 932: {
      static const auto page = MakeDoubleByte(932);
      return page.get();
    }
    case 936: {
      static const auto page = MakeDoubleByte(936);
      return page.get();
    }
    case 949: {
      static const auto page = MakeDoubleByte(949);
      return page.get();
    }
    case 950: {
      static const auto page = MakeDoubleByte(950);
      return page.get();
    }
    default:
      return nullptr;
  }
}

[[noreturn]] void ThrowUnsupportedSetting(const String& value) {
  throw EConvertError(AsciiToString(kSetting) + u" is \"" + value +
                      u"\", which is no supported code page. Supported: " +
                      SupportedCodePagesText() + u".");
}

// The code page of the setting; an unset or empty setting gives the default.
SystemChoice ConfiguredCodePage() {
  // A nonzero OS code page wins over the setting. It is held in a function static, so it is built
  // only once.
  if (const int system = Os().ansiCodePage(); system != 0) {
    static const OsCodePage page(system);
    return {&page, u"the system"};
  }
  String setting;
  if (!Os().getEnv(kSetting, &setting) || TrimView(setting).empty())
    return {AnsiCodePage::Get(kDefaultCodePage), u"the default"};
  const StringView digits = TrimView(setting);
  int number = 0;
  for (char16_t c : digits) {
    // The check runs before each added digit, so the value never overflows. Leading zeros pass:
    // "001252" gives 1252. For "6500100", the value 650010 exceeds 65001 when the seventh digit
    // arrives, so the call throws. "650010" ends as 650010, which Get rejects.
    if (c < u'0' || c > u'9' || number > kUtf8) ThrowUnsupportedSetting(setting);
    number = number * 10 + (c - u'0');
  }
  const AnsiCodePage* page = AnsiCodePage::Get(number);
  if (page == nullptr) ThrowUnsupportedSetting(setting);
  return {page, u"LHARBEL_ANSI_CODEPAGE"};
}

}  // namespace

const AnsiCodePage& AnsiCodePage::System() {
  if (const AnsiCodePage* page = g_system.load()) return *page;
  const SystemChoice choice = ConfiguredCodePage();
  // The source is stored before the page, so once the page is visible SystemSource finds its
  // source.
  g_source.store(choice.source);
  g_system.store(choice.page);
  return *choice.page;
}

String AnsiCodePage::SystemSource() {
  // Called only to resolve the choice and set g_source; it throws as System does.
  System();
  return String(g_source.load());
}

const AnsiCodePage* AnsiCodePage::Get(int codePage) {
  if (const AnsiCodePage* page = SingleByte(codePage)) return page;
  if (codePage == kUtf8) {
    static const Utf8CodePage utf8;
    return &utf8;
  }
  return DoubleByte(codePage);
}

bool AnsiCodePage::SetSystem(int codePage) {
  const AnsiCodePage* page = Get(codePage);
  if (page == nullptr) return false;
  // A SetSystem before any System call gives "the default" as the source; an existing source is
  // kept.
  if (g_source.load() == nullptr) g_source.store(u"the default");
  g_system.store(page);
  return true;
}

String AnsiCodePage::Decode(std::string_view bytes) const {
  String out;
  // The returning overloads start from empty output and use the appending virtuals.
  Decode(bytes, out);
  return out;
}

std::string AnsiCodePage::Encode(StringView text) const {
  std::string out;
  Encode(text, out);
  return out;
}

const std::vector<int>& SupportedCodePages() {
  // Must list exactly what Get accepts, ascending, matching the text below.
  static const std::vector<int> pages = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                                         1253, 1254, 1255, 1256, 1257, 1258, kUtf8};
  return pages;
}

String SupportedCodePagesText() {
  return u"874, 932, 936, 949, 950, 1250-1258, 65001";
}

}  // namespace rtl
