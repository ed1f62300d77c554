/*
 * Adapts the host's variant-based description and parameter accessors to platform variants. Each
 * read has the host fill a THostVariant and converts it with ToVariant. Each write wraps the
 * platform variant in a THostVariant and passes it to the host.
 */
#include "Unit_ExportDescValues.h"

#include "Unit_HostVariant.h"

namespace harbel {

rtl::Variant ReadDescValue(TExportDesc& desc, TExportDescGetter getter) {
  THostVariant value;
  (desc.*getter)(value.get());
  return ToVariant(value.value());
}

void WriteDescValue(TExportDesc& desc, TExportDescSetter setter, const rtl::Variant& value) {
  THostVariant hostValue(value);
  (desc.*setter)(hostValue.get());
}

rtl::String ReadDescName(TExportDesc& desc) {
  QorBStr name = nullptr;
  desc.GetName(&name);
  // The host string is copied before QorBStrFree releases it; a null name gives an empty string.
  rtl::String text(name ? name : u"", QorBStrLength(name));
  QorBStrFree(name);
  return text;
}

rtl::Variant ReadParamValue(TD4ParamList& params, const char16_t* name) {
  THostVariant value;
  params.GetValue(name, value.get());
  return ToVariant(value.value());
}

void WriteParamValue(TD4ParamList& params, const char16_t* name, const rtl::Variant& value) {
  THostVariant hostValue(value);
  params.SetValue(name, hostValue.get());
}

}  // namespace harbel
