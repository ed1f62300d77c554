/*
 * Converts text between UTF-8 and UTF-16 and takes ownership of strings that plug-ins answer.
 */
#include "HostText.h"

#include "String.h"

namespace qorhost {

std::string ToUtf8(std::u16string_view text) {
  return rtl::StringToUtf8(text);
}

std::u16string FromUtf8(std::string_view text) {
  return rtl::Utf8ToString(text);
}

std::string TakeAnswer(QorBStr& text) {
  // Converts before freeing, then nulls the handle so the caller cannot free it a second time.
  std::string utf8 = ToUtf8(std::u16string_view(text, QorBStrLength(text)));
  QorBStrFree(text);
  text = nullptr;
  return utf8;
}

}  // namespace qorhost
