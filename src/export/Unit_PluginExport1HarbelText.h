// The export plug-in (id 108) and the export side of the billing record format.
#pragma once

#include "String.h"
#include "Unit_Import_TxtUtils.h"

namespace harbel {

// The export width table: the 15 import columns and a 47-character trailing blank area (223).
const TColumnWidths& ExportColumnWidths();

// The billing form of a host site id: when it has at least ten characters and its fifth and
// tenth characters are both '-', characters 1-4, 6-9 and 11-14 joined; otherwise unchanged.
rtl::String BillingSiteId(rtl::StringView hostSiteId);

}  // namespace harbel
