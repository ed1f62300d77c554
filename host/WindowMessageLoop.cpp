/*
 * Dispatches the thread's window messages until a posted quit message, or a GetMessageW error,
 * ends the loop.
 */
#include "WindowMessageLoop.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace qorhost {

void RunWindowMessageLoop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void EndWindowMessageLoop() {
  ::PostQuitMessage(0);
}

}  // namespace qorhost
#endif
