/*
 * Wraps two user32 functions that only newer systems export. Each is looked up by name once per
 * calling function, and the code falls back to doing nothing or to the screen's DPI when it is
 * missing. The scope object switches the calling thread to per-monitor awareness when constructed
 * and restores the previous context when destroyed.
 */
#include "win32/forms/Dpi.h"

namespace rtl::win32 {

namespace {

// Looked up at run time: older systems have neither function.
template <class Function>
Function UserFunction(const char* name) {
  HMODULE user = ::GetModuleHandleW(L"user32.dll");
  return user ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user, name)))
              : nullptr;
}

using SetContextFunction = void*(WINAPI*)(void*);
using DpiForWindowFunction = UINT(WINAPI*)(HWND);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE.
void* const kPerMonitorV2 = reinterpret_cast<void*>(static_cast<intptr_t>(-4));
void* const kPerMonitor = reinterpret_cast<void*>(static_cast<intptr_t>(-3));

}  // namespace

TPerMonitorDpiScope::TPerMonitorDpiScope() {
  static const auto setContext = UserFunction<SetContextFunction>("SetThreadDpiAwarenessContext");
  if (!setContext) return;
  // Tries the newer context first. A null answer means the system refused it, so the older
  // per-monitor context is tried next.
  previous_ = setContext(kPerMonitorV2);
  if (!previous_) previous_ = setContext(kPerMonitor);
}

TPerMonitorDpiScope::~TPerMonitorDpiScope() {
  static const auto setContext = UserFunction<SetContextFunction>("SetThreadDpiAwarenessContext");
  // Restores only when the constructor actually switched the context; otherwise previous_ stays
  // null.
  if (setContext && previous_) setContext(previous_);
}

int WindowDpi(HWND window) {
  static const auto dpiForWindow = UserFunction<DpiForWindowFunction>("GetDpiForWindow");
  if (dpiForWindow && window) {
    // An answer of 0 falls through to the main screen's DPI.
    if (const UINT dpi = dpiForWindow(window)) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  // Falls back to 96 when the device reports no usable value.
  return dpi > 0 ? dpi : 96;
}

}  // namespace rtl::win32
