/*
 * Converts plug-in variants to the store's SiteValue and renders SiteValue for tables and JSON. A
 * NULL becomes an empty text or a JSON null.
 */
#include "SiteValues.h"

#include <charconv>

#include "String.h"
#include "contract/HostText.h"

namespace qorhost {

SiteValue ToSiteValue(const QorVariant& value) {
  switch (value.vt) {
    case qvtInteger:
      return int64_t{value.intVal};
    case qvtByte:
      return int64_t{value.byteVal};
    case qvtBoolean:
      // Any nonzero boolVal becomes 1.
      return int64_t{value.boolVal != 0 ? 1 : 0};
    case qvtDouble:
    // A date keeps its raw day number, so it is stored and read back as a real number.
    case qvtDate:
      return value.dblVal;
    case qvtString:
      return ToUtf8(std::u16string_view(value.strVal, QorBStrLength(value.strVal)));
    default:
      return std::monostate{};
  }
}

void AssignSiteValue(const QorVariant& value, SiteValue& target) {
  if (value.vt != qvtString) {
    target = ToSiteValue(value);
    return;
  }
  // When target already holds a string, AssignUtf8 writes into that string; otherwise target is
  // first switched to an empty string.
  auto* text = std::get_if<std::string>(&target);
  if (!text) text = &target.emplace<std::string>();
  rtl::AssignUtf8(std::u16string_view(value.strVal, QorBStrLength(value.strVal)), *text);
}

std::string SiteValueText(const SiteValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* whole = std::get_if<int64_t>(&value)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&value)) {
    char digits[32];
    // to_chars without a format gives the shortest text that reads back exactly, for example 12.5
    // as "12.5". 32 bytes hold any double in that form.
    const auto result = std::to_chars(digits, digits + sizeof digits, *real);
    return std::string(digits, result.ptr);
  }
  return std::string();
}

void AddSiteValue(JsonObject& object, std::string_view key, const SiteValue& value) {
  // Text is added as a JSON string even when it looks like a number.
  if (const auto* text = std::get_if<std::string>(&value))
    object.Add(key, std::string_view(*text));
  else if (const auto* whole = std::get_if<int64_t>(&value))
    object.Add(key, *whole);
  else if (const auto* real = std::get_if<double>(&value))
    object.Add(key, *real);
  else
    object.AddNull(key);
}

}  // namespace qorhost
