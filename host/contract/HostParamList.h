// qorhost's parameter list (TD4ParamList): named variant values, kept in the order in which
// their names were first set. Names compare exactly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HostVariant.h"
#include "Unit_TD4ParamList.h"

namespace qorhost {

class HostParamList : public TD4ParamList {
 public:
  HostParamList() = default;
  ~HostParamList() = default;

  void Unused1() override {}
  void SetValue(const char16_t* name, const QorVariant* value) override;
  void Unused3() override {}
  void Unused4() override {}
  void GetValue(const char16_t* name, QorVariant* result) override;

  // The stored value, nullptr when none was set under that name.
  const QorVariant* Find(std::u16string_view name) const;
  const std::vector<std::pair<std::u16string, HostVariant>>& Values() const { return values_; }

 private:
  std::vector<std::pair<std::u16string, HostVariant>> values_;
};

}  // namespace qorhost
