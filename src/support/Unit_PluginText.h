// Text at the plug-in boundary: the host passes zero-terminated UTF-16 (null is the empty
// text) and receives answers in caller-owned QorBStr variables.
#pragma once

#include "String.h"
#include "Unit_PluginTypes.h"

namespace harbel {

inline rtl::StringView ArgumentText(const char16_t* text) {
  return text ? rtl::StringView(text) : rtl::StringView();
}

// Replaces the caller's *result with a new copy of text (the empty text as null).
inline void AnswerText(QorBStr* result, rtl::StringView text) {
  QorBStrAssign(result, text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace harbel
