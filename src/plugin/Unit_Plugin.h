// Plug-in contract: the root class of every plug-in object and the library's six exports.
//
// The host reaches a plug-in object only through the virtual operations declared in this
// header, Unit_PluginImport.h and Unit_PluginExport.h, by position. The order of declaration is
// the contract: a derived class appends its operations after those of its base, and positions
// that a plug-in leaves unimplemented are kept. Text and failure rules: Unit_PluginTypes.h.
//
// Thread: every entry point, operation and callback of the contract runs on the host's main
// thread, the thread of its user interface; the start-up and the release run on the thread that
// loads and unloads the library. The library starts no threads and takes no locks, so a host
// calls it from that one thread only and never from two calls at once. A callback runs
// synchronously inside the operation that fires it, on the same thread.
//
// Re-entry: a callback, or a window message that the library processes inside a call, may call
// the plug-in again. The operations that must not be interleaved refuse such calls with a
// failure (Unit_PluginExport.h says which); a callback must not destroy the object that fired it.
//
// Ownership: QorPlugin_CreateObject makes a new object that belongs to the host from then on;
// the host destroys it through the virtual destructor, at any time outside the object's own
// calls, and every object before it unloads the library. Destroying a plug-in object touches
// none of the host's objects it holds (export descriptions, callbacks) nor editor windows it
// made; those windows stay open and stop calling it.
#ifndef QOR_UNIT_PLUGIN_H
#define QOR_UNIT_PLUGIN_H

#include "Unit_PluginTypes.h"

namespace QorPlugin {

class TPlugin {
 public:
  virtual ~TPlugin() {}

  // 1. Registers the progress callback, replacing the previous pair; a pair without code
  //    silences the event. Any time, also from a callback: the next event uses the new pair.
  virtual void SetOnProgress(TPluginProgressEvent event) = 0;
  // 2. Registers the message callback, replacing the previous pair; as SetOnProgress.
  virtual void SetOnMessage(TPluginMessageEvent event) = 0;
  // 3-6. Identity texts, answered into *result (the caller's to free). The identity, counter
  //      and registration operations may be called at any time, in any order, and cannot fail.
  virtual void GetKey(QorBStr* result) = 0;
  virtual void GetCaption(QorBStr* result) = 0;
  virtual void GetName(QorBStr* result) = 0;
  virtual void GetDescription(QorBStr* result) = 0;
  // 7. The plug-in id (107 import, 108 export).
  virtual int32_t GetId() = 0;
  // 8. Reserved for the host; answers 0.
  virtual int32_t GetReservedValue() = 0;
  // 9. Failure text of the last behaviour operation, empty when it did not fail or none ran.
  virtual void GetErrorText(QorBStr* result) = 0;
  // 10. Reserved for the host; does nothing.
  virtual void ReservedNotify() = 0;
  // 11. True exactly when key equals the plug-in's key, code unit by code unit.
  virtual bool IsKey(const char16_t* key) = 0;
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TPlugin;
#endif

// ---------------------------------------------------------------------------------------------
// The library's exports (C linkage). Under Windows they also carry these ordinals:
// QorPlugin_Close 1, QorPlugin_SetLanguage 2, QorPlugin_SetSkin 3, QorPlugin_CreateObject 4,
// QorPlugin_GetIdList 5, QorPlugin_GetObjectCount 6. None of them catches failures. All of them
// may be called at any time between load and unload, in any order, on the host's main thread.
//
// Loading the library runs its start-up (version information of the host executable, per-user
// folders and settings key). Under Windows a failing start-up makes LoadLibrary fail. POSIX
// offers no way for an initialiser to fail dlopen, so there the library reports the start-up's
// message (e.g. "App Error : ReadVersionInfo") on standard error, as the platform reports any
// unhandled error, and stays loaded but inert: QorPlugin_GetObjectCount answers 0 and
// QorPlugin_CreateObject answers nullptr. A host treats a count of 0 as a failed load.
extern "C" {
// Number of plug-in objects offered: 2.
typedef int32_t (*QorPlugin_GetObjectCountFn)(void);
// Writes the ids 107 and 108 into ids[0] and ids[1]; the caller sizes the array by the count.
typedef void (*QorPlugin_GetIdListFn)(int32_t* ids);
// A new plug-in object for id 107 or 108, nullptr for any other id; the two further arguments
// are not used.
typedef QorPlugin::TPlugin* (*QorPlugin_CreateObjectFn)(int32_t id, int32_t unused1,
                                                        int32_t unused2);
// Stores the skin name and applies it to the library's open windows; windows opened later apply
// it themselves. Before any window exists it only stores the name.
typedef void (*QorPlugin_SetSkinFn)(const char16_t* name);
// Closes the library's editor windows; the language code is not otherwise used.
typedef void (*QorPlugin_SetLanguageFn)(int32_t code);
// Closes the library's editor windows, processing one window message after each, in which the
// window normally frees itself and fires its editor-closed notification; with none open it does
// nothing. A host calls it after destroying its plug-in objects and before unloading the library.
typedef void (*QorPlugin_CloseFn)(void);
}

#endif
