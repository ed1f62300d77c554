// Plug-in contract: the export plug-in class. Positions 12 to 33, after those of TPlugin.
// Positions named Unused* belong to the host's contract; a plug-in that does not implement one
// raises the platform's abstract-call error ("Abstract Error") when it is called.
//
// Order: SetExportDesc comes first; Execute and CreateEditor need the description it attaches
// (the editor's preview and its export run through the same description). Called before it,
// or after SetExportDesc(nullptr), they raise "App Error : No export set is attached to the
// export plug-in." and do nothing else. Counters, GetOutputFileName and GetErrorText answer
// 0 or empty until a run has happened.
//
// A run (Execute, or an export or preview from an editor) processes window messages after every
// record and may show a message box, so callbacks and editor windows can call the plug-in while
// it runs. Another run, or SetExportDesc, called then raises "App Error : An export or preview of
// this plug-in is already running." and changes nothing; the running one goes on.
//
// Lifetime: the attached description stays the host's and must stay alive while it is
// attached, that is until the next SetExportDesc or the plug-in object's destruction. Editor
// windows reach it only through their plug-in, each time they need it: a host may detach the
// description (SetExportDesc(nullptr)) and then destroy it while editors are open, and an
// editor's action then shows the "No export set" error instead. Editors may outlive the plug-in
// object; their actions then show "The export plug-in of this window no longer exists.".
#ifndef QOR_UNIT_PLUGIN_EXPORT_H
#define QOR_UNIT_PLUGIN_EXPORT_H

#include "Unit_ExportDesc.h"
#include "Unit_Plugin.h"

namespace QorPlugin {

// Opaque reference to a window made by the library. The library owns it: the window frees
// itself when it is closed (by the user, QorPlugin_Close, QorPlugin_SetLanguage or the unload)
// and then fires the editor-closed notification of its plug-in, while that plug-in exists. The
// host never frees it and must not use it after that notification.
typedef void* TPluginWindow;

class TPluginExport : public TPlugin {
 public:
  // 12-15.
  virtual void Unused1() = 0;
  virtual void Unused2() = 0;
  virtual void Unused3() = 0;
  virtual void Unused4() = 0;
  // 16-19. Counters of the last run; 0 before any run.
  virtual int32_t GetTotalCount() = 0;
  virtual int32_t GetInsertedCount() = 0;
  virtual int32_t GetUpdatedCount() = 0;
  virtual int32_t GetSkippedCount() = 0;
  // 20. The description given to the last SetExportDesc (the host's own object), nullptr
  //     before the first and after SetExportDesc(nullptr).
  virtual TExportDesc* GetExportDesc() = 0;
  // 21. Full name of the file that the last run wrote; empty before any run.
  virtual void GetOutputFileName(QorBStr* result) = 0;
  // 22. Attaches the host's description (not owned), replacing the one attached before, and
  //     completes a fresh one (no columns). nullptr detaches the description. Refused during a
  //     run (see above).
  virtual void SetExportDesc(TExportDesc* desc) = 0;
  // 23-25. Notification registrations; each replaces the previous pair. Any time.
  virtual void SetOnEditorClosed(TPluginNotifyEvent event) = 0;
  virtual void SetOnExportStarted(TPluginNotifyEvent event) = 0;
  virtual void SetOnExportFinished(TPluginNotifyEvent event) = 0;
  // 26-30.
  virtual void Unused5() = 0;
  virtual void Unused6() = 0;
  virtual void Unused7() = 0;
  virtual void Unused8() = 0;
  virtual void Unused9() = 0;
  // 31. One export run over the attached description. True when the run returns, also after
  //     a failure that the run reported through the message callback and GetErrorText; a
  //     missing description, a run already going on, a failure of the file-name check or of
  //     the dataset is thrown instead.
  virtual bool Execute() = 0;
  // 32.
  virtual void Unused10() = 0;
  // 33. Opens a new, visible editor window for the attached description and answers it (the
  //     library's; see TPluginWindow). Each call opens a further window. Without a description
  //     it raises and opens none.
  virtual TPluginWindow CreateEditor() = 0;
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TPluginExport;
using QorPlugin::TPluginWindow;
#endif

#endif
