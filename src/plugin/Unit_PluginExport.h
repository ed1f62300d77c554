// Plug-in contract: the export plug-in class. Positions 12 to 33, after those of TPlugin.
// Positions named Unused* belong to the host's contract; a plug-in that does not implement one
// raises the platform's abstract-call error ("Abstract Error") when it is called.
#ifndef QOR_UNIT_PLUGIN_EXPORT_H
#define QOR_UNIT_PLUGIN_EXPORT_H

#include "Unit_ExportDesc.h"
#include "Unit_Plugin.h"

namespace QorPlugin {

// Opaque reference to a window made by the library. The library owns it: the window frees
// itself when it is closed and then fires the plug-in's editor-closed notification.
typedef void* TPluginWindow;

class TPluginExport : public TPlugin {
 public:
  // 12-15.
  virtual void Unused1() = 0;
  virtual void Unused2() = 0;
  virtual void Unused3() = 0;
  virtual void Unused4() = 0;
  // 16-19. Counters of the last run.
  virtual int32_t GetTotalCount() = 0;
  virtual int32_t GetInsertedCount() = 0;
  virtual int32_t GetUpdatedCount() = 0;
  virtual int32_t GetSkippedCount() = 0;
  // 20. The description given to the last SetExportDesc, nullptr before.
  virtual TExportDesc* GetExportDesc() = 0;
  // 21. Full name of the file that the last run wrote; empty before any run.
  virtual void GetOutputFileName(QorBStr* result) = 0;
  // 22. Attaches the host's description (not owned) and completes a fresh one (no columns).
  virtual void SetExportDesc(TExportDesc* desc) = 0;
  // 23-25. Notification registrations; each replaces the previous pair.
  virtual void SetOnEditorClosed(TPluginNotifyEvent event) = 0;
  virtual void SetOnExportStarted(TPluginNotifyEvent event) = 0;
  virtual void SetOnExportFinished(TPluginNotifyEvent event) = 0;
  // 26-30.
  virtual void Unused5() = 0;
  virtual void Unused6() = 0;
  virtual void Unused7() = 0;
  virtual void Unused8() = 0;
  virtual void Unused9() = 0;
  // 31. One export run. True when the run returns, also after a failure that the run reported
  //     through the message callback and GetErrorText; a failure of the file-name check or of
  //     the dataset is thrown instead.
  virtual bool Execute() = 0;
  // 32.
  virtual void Unused10() = 0;
  // 33. Opens a new editor window for the attached description and answers it.
  virtual TPluginWindow CreateEditor() = 0;
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TPluginExport;
using QorPlugin::TPluginWindow;
#endif

#endif
