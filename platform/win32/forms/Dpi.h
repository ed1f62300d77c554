// Pixels per inch for the library's windows. The windows are aware of each screen's scale (per
// monitor): they draw themselves at the scale of the screen they are on and follow a move to a
// screen of another scale, whatever scale awareness the host process declares for itself.
#pragma once

#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

// While it lives, windows that the thread creates are aware of each screen's scale (where the
// system knows of such windows; older systems keep the process's awareness).
class TPerMonitorDpiScope {
 public:
  TPerMonitorDpiScope();
  ~TPerMonitorDpiScope();
  TPerMonitorDpiScope(const TPerMonitorDpiScope&) = delete;
  TPerMonitorDpiScope& operator=(const TPerMonitorDpiScope&) = delete;

 private:
  void* previous_ = nullptr;
};

// The scale of the screen that the window is on, or of the main screen (96 is 100 %).
int WindowDpi(HWND window);

}  // namespace rtl::win32
