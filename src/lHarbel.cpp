// The library's entry points, its start-up when it is loaded and its release when unloaded.
#include "CodePage.h"
#include "ModuleEntry.h"
#include "OsCalls.h"
#include "Unit_LibraryForms.h"
#include "Unit_Plugin.h"
#include "Unit_PluginExport1HarbelText.h"
#include "Unit_PluginImport1HarbelText.h"
#include "Unit_PluginText.h"
#include "Unit_Registry.h"
#include "Unit_Skin.h"
#include "Unit_TxsUtils.h"

#if defined(_WIN32)
#define QOR_EXPORT extern "C" __declspec(dllexport)
#else
#define QOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// False until the start-up has run to its end; a library whose start-up failed offers nothing.
bool g_started = false;

constexpr int32_t kPluginIds[] = {harbel::kImportPluginId, harbel::kExportPluginId};

}  // namespace

// The OS's loader runs these when it loads and unloads the library (ModuleEntry.h). A start-up
// that fails leaves the library offering no plug-ins where the OS loads it anyway.
//
// The host executable's version information names the per-user folder and settings key, so
// the start-up reads the process's executable, not this library's file. It runs before the
// initialisers of the other units: whatever it reaches keeps its state in function-local
// statics, never in namespace-scope objects that need dynamic initialisation.
void rtl::ModuleStart() {
  // A code page setting that names no supported code page fails the start-up, before any billing
  // file is read or written in the wrong one.
  rtl::AnsiCodePage::System();
  harbel::InitModuleInfo(rtl::Os().executablePath());
  harbel::CreateRegCurrentUser();
  g_started = true;
}

void rtl::ModuleStop() {
  g_started = false;
  harbel::DestroyRegCurrentUser();
  harbel::FinalizeModuleInfo();
}

QOR_EXPORT int32_t QorPlugin_GetObjectCount(void) {
  return g_started ? static_cast<int32_t>(std::size(kPluginIds)) : 0;
}

QOR_EXPORT void QorPlugin_GetIdList(int32_t* ids) {
  if (!g_started) return;
  for (int32_t id : kPluginIds) *ids++ = id;
}

QOR_EXPORT TPlugin* QorPlugin_CreateObject(int32_t id, int32_t, int32_t) {
  if (!g_started) return nullptr;
  switch (id) {
    case harbel::kImportPluginId:
      return new harbel::TPluginImport1HarbelText();
    case harbel::kExportPluginId:
      return new harbel::TPluginExport1HarbelText();
    default:
      return nullptr;
  }
}

QOR_EXPORT void QorPlugin_SetSkin(const char16_t* name) {
  harbel::SetCurrentSkinName(harbel::ArgumentText(name));
  harbel::ApplySkinToLibraryForms(harbel::CurrentSkinName());
}

QOR_EXPORT void QorPlugin_SetLanguage(int32_t) {
  harbel::CloseExportEditorWindows();
}

QOR_EXPORT void QorPlugin_Close(void) {
  harbel::CloseExportEditorWindows();
}
