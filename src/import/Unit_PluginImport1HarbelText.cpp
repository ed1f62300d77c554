#include "Unit_PluginImport1HarbelText.h"

#include <memory>

namespace harbel {

namespace {
std::unique_ptr<TColumnWidths> g_importWidths;
}

const TColumnWidths& ImportColumnWidths() {
  if (!g_importWidths)
    g_importWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5});
  return *g_importWidths;
}

rtl::String NormalizeSiteId(rtl::StringView siteId) {
  if (rtl::TrimView(siteId).size() < 12) return rtl::String(siteId);
  rtl::String result;
  result.reserve(14);
  result.append(siteId.substr(0, 4)).append(u"-");
  result.append(siteId.substr(4, 4)).append(u"-");
  result.append(siteId.substr(8, 4));
  return result;
}

}  // namespace harbel
