// A host with classes of its own by the contract's names includes every contract header with
// QOR_PLUGIN_NO_GLOBAL_NAMES and reaches the contract through namespace QorPlugin.
class TDataSet {};
class TField {};
class TPlugin {};
struct TImportParams {};

#include <type_traits>

#define QOR_PLUGIN_NO_GLOBAL_NAMES
#include "Unit_DataSet.h"
#include "Unit_ExportDesc.h"
#include "Unit_ImportParams.h"
#include "Unit_Plugin.h"
#include "Unit_PluginExport.h"
#include "Unit_PluginImport.h"
#include "Unit_PluginTypes.h"
#include "Unit_PluginVersion.h"
#include "Unit_TD4ParamList.h"

static_assert(sizeof(QorPlugin::TImportParams) > sizeof(TImportParams),
              "the host's own TImportParams and the contract's stay apart");
static_assert(
    std::is_same<decltype(QorPlugin_CreateObjectFn()(0, 0, 0)), QorPlugin::TPlugin*>::value,
    "the entry points answer the contract's TPlugin");
