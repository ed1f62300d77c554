// A field that can tell its text without making a variant for it, for readers that only look
// at the text (the check of a written billing file).
#pragma once

#include <string_view>

#include "Unit_DataSet.h"

namespace qorhost {

class DirectTextField : public TField {
 public:
  // The current record's value as the field's string value holds it, valid until the dataset
  // moves; false when the value is not a text (GetValue then tells it).
  virtual bool TextOf(std::u16string_view& out) const = 0;
};

}  // namespace qorhost
