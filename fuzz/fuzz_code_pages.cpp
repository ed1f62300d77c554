// Decodes and encodes arbitrary input in every code page that the platform supports: the input's
// first byte chooses the page, the rest is read once as bytes of that page and once as UTF-16
// text. Besides the sanitizers' findings, a conversion that is not stable aborts the run:
// encoding what a decode gave and decoding it again gives the same bytes, and every character
// that the page says it can hold comes back from its encoding unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "String.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// encode(decode(bytes)) is a fixed point of encode(decode(...)).
void CheckStable(const rtl::AnsiCodePage& page, std::string_view bytes) {
  const std::string once = page.Encode(page.Decode(bytes));
  Require(page.Encode(page.Decode(once)) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<int>& numbers = rtl::SupportedCodePages();
  Require(!numbers.empty());
  const rtl::AnsiCodePage* page = rtl::AnsiCodePage::Get(numbers[data[0] % numbers.size()]);
  Require(page != nullptr);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  CheckStable(*page, bytes);

  rtl::String text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  const std::string encoded = page->Encode(text);
  CheckStable(*page, encoded);
  for (char16_t c : text) {
    if (page->CanEncode(c))
      Require(page->Decode(page->Encode(rtl::StringView(&c, 1))) == rtl::String(1, c));
  }
  return 0;
}
