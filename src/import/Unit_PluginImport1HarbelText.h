// The import plug-in (id 107) and the import side of the billing record format.
#pragma once

#include "String.h"
#include "Unit_Import_TxtUtils.h"

namespace harbel {

// The import width table, 15 columns, 176 characters; built on first use, shared afterwards.
const TColumnWidths& ImportColumnWidths();

// The host form of a billing-form site id: 'ABCDEFGHIJKL' -> 'ABCD-EFGH-IJKL' (characters from
// the thirteenth on dropped); a value shorter than 12 once trimmed is returned unchanged.
rtl::String NormalizeSiteId(rtl::StringView siteId);

}  // namespace harbel
