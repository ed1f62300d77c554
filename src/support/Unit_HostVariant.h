// The host's variants (QorVariant) as the plug-ins read and fill them: a variant the host passes
// in becomes a platform variant; answers are stored into host variants, which are cleared first.
#pragma once

#include "String.h"
#include "Unit_PluginTypes.h"
#include "Variant.h"

namespace harbel {

// A host value as a platform variant; an unknown variant type raises EVariantError.
rtl::Variant ToVariant(const QorVariant& value);

void StoreHostVariant(QorVariant& target, const rtl::Variant& value);
void StoreHostString(QorVariant& target, rtl::StringView text);
void StoreHostDouble(QorVariant& target, double value);
void StoreHostNull(QorVariant& target);

// A host variant owned by the library for one call: freed with what it holds.
class THostVariant {
 public:
  THostVariant() { QorVariantInit(&value_); }
  explicit THostVariant(const rtl::Variant& value) : THostVariant() {
    StoreHostVariant(value_, value);
  }
  ~THostVariant() { QorVariantClear(&value_); }
  THostVariant(const THostVariant&) = delete;
  THostVariant& operator=(const THostVariant&) = delete;

  QorVariant* get() { return &value_; }
  const QorVariant& value() const { return value_; }

 private:
  QorVariant value_;
};

}  // namespace harbel
