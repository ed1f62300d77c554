#include "Unit_PluginExport1HarbelText.h"

#include <memory>

namespace harbel {

namespace {
std::unique_ptr<TColumnWidths> g_exportWidths;
}

const TColumnWidths& ExportColumnWidths() {
  if (!g_exportWidths)
    g_exportWidths = std::make_unique<TColumnWidths>(
        TColumnWidths{12, 8, 16, 16, 4, 5, 27, 40, 6, 6, 6, 6, 13, 6, 5, 47});
  return *g_exportWidths;
}

rtl::String BillingSiteId(rtl::StringView hostSiteId) {
  if (hostSiteId.size() >= 10 && hostSiteId[4] == u'-' && hostSiteId[9] == u'-') {
    rtl::String result;
    result.append(hostSiteId.substr(0, 4));
    result.append(hostSiteId.substr(5, 4));
    result.append(hostSiteId.substr(10, 4));
    return result;
  }
  return rtl::String(hostSiteId);
}

}  // namespace harbel
