// Reading and writing the values of the host's export description as platform variants.
#pragma once

#include "String.h"
#include "Unit_ExportDesc.h"
#include "Variant.h"

namespace harbel {

using TExportDescGetter = void (TExportDesc::*)(QorVariant*);
using TExportDescSetter = void (TExportDesc::*)(const QorVariant*);

rtl::Variant ReadDescValue(TExportDesc& desc, TExportDescGetter getter);
void WriteDescValue(TExportDesc& desc, TExportDescSetter setter, const rtl::Variant& value);
// The set's name (GetName); empty when the host answers none.
rtl::String ReadDescName(TExportDesc& desc);
rtl::Variant ReadParamValue(TD4ParamList& params, const char16_t* name);
void WriteParamValue(TD4ParamList& params, const char16_t* name, const rtl::Variant& value);

}  // namespace harbel
