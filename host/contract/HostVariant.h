// QorVariant values held by qorhost: an owning wrapper, copies and display text.
#pragma once

#include <string>

#include "Unit_PluginTypes.h"

namespace qorhost {

// Replaces *target (cleared first) with a copy of *source; strings are copied.
void CopyVariant(QorVariant* target, const QorVariant* source);

// The value as text for people: strings as they are, numbers in decimal, "True"/"False",
// "" for Empty and Null.
std::string VariantText(const QorVariant& value);

class HostVariant {
 public:
  HostVariant() { QorVariantInit(&value_); }
  explicit HostVariant(const QorVariant& value) : HostVariant() { CopyVariant(&value_, &value); }
  HostVariant(const HostVariant& other) : HostVariant(other.value_) {}
  HostVariant& operator=(const HostVariant& other) {
    if (this != &other) CopyVariant(&value_, &other.value_);
    return *this;
  }
  ~HostVariant() { QorVariantClear(&value_); }

  QorVariant* get() { return &value_; }
  const QorVariant& value() const { return value_; }

 private:
  QorVariant value_;
};

}  // namespace qorhost
