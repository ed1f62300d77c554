// The host's variants as the import reads and fills them: a variant the host passes in becomes
// a platform variant; answers are stored into host variants, which are cleared first.
#pragma once

#include "String.h"
#include "Unit_PluginTypes.h"
#include "Variant.h"

namespace harbel {

rtl::Variant FromHostVariant(const QorVariant& value);

void StoreHostVariant(QorVariant& target, const rtl::Variant& value);
void StoreHostString(QorVariant& target, rtl::StringView text);
void StoreHostDouble(QorVariant& target, double value);
void StoreHostNull(QorVariant& target);

}  // namespace harbel
