#include "Unit_ExportDescValues.h"

#include "Unit_Export_DataSetFields.h"

namespace harbel {

namespace {

// A host variant that frees what it holds.
class THostVariant {
 public:
  THostVariant() { QorVariantInit(&value_); }
  explicit THostVariant(const rtl::Variant& value) : THostVariant() { Assign(value); }
  ~THostVariant() { QorVariantClear(&value_); }
  THostVariant(const THostVariant&) = delete;
  THostVariant& operator=(const THostVariant&) = delete;

  QorVariant* get() { return &value_; }

 private:
  void Assign(const rtl::Variant& value) {
    using Type = rtl::Variant::Type;
    switch (value.type()) {
      case Type::Empty:
        value_.vt = qvtEmpty;
        break;
      case Type::Null:
        value_.vt = qvtNull;
        break;
      case Type::Integer:
        value_.vt = qvtInteger;
        value_.intVal = static_cast<int32_t>(value.NumberValue());
        break;
      case Type::Byte:
        value_.vt = qvtByte;
        value_.byteVal = static_cast<uint8_t>(value.NumberValue());
        break;
      case Type::Double:
        value_.vt = qvtDouble;
        value_.dblVal = value.NumberValue();
        break;
      case Type::Date:
        value_.vt = qvtDate;
        value_.dblVal = value.NumberValue();
        break;
      case Type::Boolean:
        value_.vt = qvtBoolean;
        value_.boolVal = value.NumberValue() != 0 ? -1 : 0;
        break;
      case Type::String: {
        const rtl::String& text = value.StringValue();
        value_.vt = qvtString;
        value_.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
        break;
      }
    }
  }

  QorVariant value_;
};

}  // namespace

rtl::Variant ReadDescValue(TExportDesc& desc, TExportDescGetter getter) {
  THostVariant value;
  (desc.*getter)(value.get());
  return ToVariant(*value.get());
}

void WriteDescValue(TExportDesc& desc, TExportDescSetter setter, const rtl::Variant& value) {
  THostVariant hostValue(value);
  (desc.*setter)(hostValue.get());
}

rtl::String ReadDescName(TExportDesc& desc) {
  QorBStr name = nullptr;
  desc.GetName(&name);
  rtl::String text(name ? name : u"", QorBStrLength(name));
  QorBStrFree(name);
  return text;
}

void WriteParamValue(TD4ParamList& params, const char16_t* name, const rtl::Variant& value) {
  THostVariant hostValue(value);
  params.SetValue(name, hostValue.get());
}

}  // namespace harbel
