// Plug-in contract: the import plug-in class. Positions 12 to 20, after those of TPlugin.
//
// Order: GetDefaultParams (or GetFieldMap), then OpenSource, then ReadRecord until it answers
// false. Every operation may be called out of that order without harm: before a successful
// OpenSource the plug-in holds no lines, so GetRecordCount answers 0 and ReadRecord answers
// false with an empty GetErrorText, as at the end of the data. A new successful OpenSource
// starts reading from its first line again. The TImportParams block is read or written only
// during the call that receives it; the plug-in keeps no reference to it.
#ifndef QOR_UNIT_PLUGIN_IMPORT_H
#define QOR_UNIT_PLUGIN_IMPORT_H

#include "Unit_ImportParams.h"
#include "Unit_Plugin.h"

namespace QorPlugin {

class TPluginImport : public TPlugin {
 public:
  // 12-13. Number of field-map entries and of values per record.
  virtual int32_t GetFieldCount() = 0;
  virtual int32_t GetValueCount() = 0;
  // 14. Number of records held from the last successful OpenSource; 0 before any.
  virtual int32_t GetRecordCount() = 0;
  // 15. Reserved for the host; answers 0.
  virtual int32_t GetReservedImportValue() = 0;
  // 16. Fills defaults, the named options (params->ParamList) and the field map. params, its
  //     ParamList and its FieldMap (GetFieldCount entries) must be valid; any time.
  virtual void GetDefaultParams(TImportParams* params) = 0;
  // 17. Fills the field map only; params and its FieldMap must be valid. Any time.
  virtual void GetFieldMap(TImportParams* params) = 0;
  // 18. Loads the whole source named by params->Folder and params->FileName; false on failure,
  //     the reason then being GetErrorText. A failed OpenSource keeps the lines and the reading
  //     position of the previous successful one.
  virtual bool OpenSource(TImportParams* params) = 0;
  // 19. Fills values[0..GetValueCount()) with the next record (the host owns the array and the
  //     variants; the plug-in clears a variant before storing into it). False at the end of the
  //     data (GetErrorText empty) or on a failed record (GetErrorText says why); a failed record
  //     is skipped, so the next call reads the line after it. Before OpenSource: false, empty.
  virtual bool ReadRecord(QorVariant* values) = 0;
  // 20. Reserved for the host; does nothing.
  virtual void ReservedImportNotify() = 0;
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TPluginImport;
#endif

#endif
