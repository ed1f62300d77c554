/*
 * Stores named parameter values in a vector that is searched in order. A null name is treated as
 * an empty name. Setting an existing name overwrites its value in place, so the first-set order
 * holds. A name never set reads back as Null.
 */
#include "HostParamList.h"

namespace qorhost {

namespace {

std::u16string_view NameOf(const char16_t* name) {
  return name ? std::u16string_view(name) : std::u16string_view();
}

}  // namespace

void HostParamList::SetValue(const char16_t* name, const QorVariant* value) {
  for (auto& [stored, variant] : values_) {
    if (stored == NameOf(name)) {
      CopyVariant(variant.get(), value);
      return;
    }
  }
  // A new name is appended with its own copy of the value.
  values_.emplace_back(std::u16string(NameOf(name)), HostVariant(*value));
}

void HostParamList::GetValue(const char16_t* name, QorVariant* result) {
  QorVariantClear(result);
  if (const QorVariant* value = Find(NameOf(name))) {
    CopyVariant(result, value);
  } else {
    result->vt = qvtNull;
  }
}

const QorVariant* HostParamList::Find(std::u16string_view name) const {
  for (const auto& [stored, variant] : values_) {
    if (stored == name) return &variant.value();
  }
  return nullptr;
}

}  // namespace qorhost
