// The DLL's entry point. The C++ run time has constructed the module's statics before DllMain
// runs and destroys them after its DLL_PROCESS_DETACH.
#include <exception>

#include "Exception.h"
#include "ModuleEntry.h"
#include "win32/Win32.h"
#include "win32/forms/NativeForms.h"

namespace {

// Plain data: it may be read after the run time destroyed the statics (a failed attach is
// followed by detach calls from the run time and from the loader).
bool g_moduleStarted = false;

// A failed load reaches the host as LoadLibrary's failure. The loader lock forbids showing a
// window here, so the reason goes to the debugger's output.
void ReportStartupFailure(const std::exception& error) {
  const auto* platformError = dynamic_cast<const rtl::Exception*>(&error);
  const rtl::String message =
      platformError ? platformError->Message() : rtl::Utf8ToString(error.what());
  ::OutputDebugStringW(rtl::win32::Wide(u"Module start-up failed: " + message).c_str());
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      try {
        rtl::ModuleStart();
        g_moduleStarted = true;
        // The library's windows are real windows from now on.
        rtl::win32::AttachNativeForms();
        return TRUE;
      } catch (const std::exception& error) {
        ReportStartupFailure(error);
        return FALSE;
      }
    case DLL_PROCESS_DETACH:
      if (g_moduleStarted) {
        g_moduleStarted = false;
        rtl::win32::DetachNativeForms();
        rtl::ModuleStop();
      }
      return TRUE;
    default:
      return TRUE;
  }
}
