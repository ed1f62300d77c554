// A readable dump of what a form shows: one line per component that has visible state.
#pragma once

#include <vector>

#include "String.h"

namespace rtl {

class TForm;

// Lines such as "cxTextEditName: Text=Meters, Enabled=True", the form's own line first.
std::vector<String> DescribeForm(const TForm& form);

}  // namespace rtl
