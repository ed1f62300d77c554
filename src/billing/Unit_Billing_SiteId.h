// The two forms of a site id: the billing file's 12 characters and the host's, with dashes.
#pragma once

#include "String.h"

namespace harbel {

// The host form of a billing-form site id: 'ABCDEFGHIJKL' -> 'ABCD-EFGH-IJKL' (characters from
// the thirteenth on dropped); a value shorter than 12 once trimmed is returned unchanged.
rtl::String NormalizeSiteId(rtl::StringView siteId);
// The same into `out`, reusing its storage.
void NormalizeSiteIdInto(rtl::StringView siteId, rtl::String& out);

// The billing form of a host site id: when it has at least ten characters and its fifth and
// tenth characters are both '-', characters 1-4, 6-9 and 11-14 joined; otherwise unchanged.
rtl::String BillingSiteId(rtl::StringView hostSiteId);
// The same in place.
void MakeBillingSiteId(rtl::String& siteId);

}  // namespace harbel
