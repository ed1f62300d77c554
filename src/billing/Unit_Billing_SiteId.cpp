/*
 * Converts site ids between the host form with dashes and the 12-character billing form; the
 * returning functions wrap the in-place ones.
 */
#include "Unit_Billing_SiteId.h"

#include <algorithm>

#include "String.h"

namespace harbel {

rtl::String NormalizeSiteId(rtl::StringView siteId) {
  rtl::String result;
  NormalizeSiteIdInto(siteId, result);
  return result;
}

void NormalizeSiteIdInto(rtl::StringView siteId, rtl::String& out) {
  // A trimmed length of 12 or more ensures the untrimmed view holds the 12 characters copied
  // below.
  if (rtl::TrimView(siteId).size() < 12) {
    out.assign(siteId);
    return;
  }
  // Every exported record's progress message has one: written in place rather than appended.
  out.resize(14);
  char16_t* p = std::copy_n(siteId.data(), 4, out.data());
  *p++ = u'-';
  p = std::copy_n(siteId.data() + 4, 4, p);
  *p++ = u'-';
  std::copy_n(siteId.data() + 8, 4, p);
}

rtl::String BillingSiteId(rtl::StringView hostSiteId) {
  rtl::String siteId(hostSiteId);
  MakeBillingSiteId(siteId);
  return siteId;
}

void MakeBillingSiteId(rtl::String& siteId) {
  if (siteId.size() < 10 || siteId[4] != u'-' || siteId[9] != u'-') return;
  if (siteId.size() > 14) siteId.resize(14);
  // The later dash goes first so index 4 still holds the other: 'ABCD-EFGH-IJKL' becomes
  // 'ABCDEFGHIJKL'.
  siteId.erase(9, 1);
  siteId.erase(4, 1);
}

}  // namespace harbel
