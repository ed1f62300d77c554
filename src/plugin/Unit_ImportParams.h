// Host-provided objects: the import parameter block, a plain record owned by the host.
// The plug-in writes Reserved, PluginId, the three variants (cleared before storing), the
// field-map entries and values of ParamList; it reads Folder and FileName in OpenSource.
#ifndef QOR_UNIT_IMPORTPARAMS_H
#define QOR_UNIT_IMPORTPARAMS_H

#include "Unit_PluginTypes.h"
#include "Unit_TD4ParamList.h"

namespace QorPlugin {

// One field-map entry: the host field that receives value ValueIndex of a record. The plug-in
// replaces FieldName by the assignment rule for answered text.
struct TFieldMapEntry {
  QorBStr FieldName;
  int16_t ValueIndex;
};

struct TImportParams {
  int32_t Reserved;  // the library writes 0
  int32_t PluginId;
  unsigned char HostData[8];  // left alone
  QorVariant Folder;
  QorVariant FileName;
  QorVariant Third;
  TFieldMapEntry* FieldMap;  // at least 11 contiguous entries
  TD4ParamList* ParamList;
};

static_assert(offsetof(TImportParams, PluginId) == 4, "TImportParams layout");
static_assert(offsetof(TImportParams, HostData) == 8, "TImportParams layout");
static_assert(offsetof(TImportParams, Folder) == 16, "TImportParams layout");
static_assert(offsetof(TImportParams, FileName) == 16 + sizeof(QorVariant), "TImportParams layout");
static_assert(offsetof(TImportParams, Third) == 16 + 2 * sizeof(QorVariant),
              "TImportParams layout");
static_assert(offsetof(TImportParams, FieldMap) == 16 + 3 * sizeof(QorVariant),
              "TImportParams layout");
static_assert(offsetof(TImportParams, ParamList) == 16 + 3 * sizeof(QorVariant) + sizeof(void*),
              "TImportParams layout");
static_assert(offsetof(TFieldMapEntry, ValueIndex) == sizeof(void*), "TFieldMapEntry layout");

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TFieldMapEntry;
using QorPlugin::TImportParams;
#endif

#endif
