// Text between qorhost (UTF-8) and the plug-ins (UTF-16, answers in caller-owned QorBStr).
#pragma once

#include <string>
#include <string_view>

#include "Unit_PluginTypes.h"

namespace qorhost {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The text a plug-in answered into `text`, which is freed and left null.
std::string TakeAnswer(QorBStr& text);

// Calls an operation that answers text, e.g. AnsweredText([&](QorBStr* r) { p->GetKey(r); }).
template <class Operation>
std::string AnsweredText(Operation operation) {
  QorBStr answer = nullptr;
  operation(&answer);
  return TakeAnswer(answer);
}

}  // namespace qorhost
