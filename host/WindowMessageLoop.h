// The thread's window message loop, for commands that show the library's windows under Windows:
// it runs until EndWindowMessageLoop is called, typically from a notification of the library.
#pragma once

namespace qorhost {

#ifdef _WIN32
void RunWindowMessageLoop();
void EndWindowMessageLoop();
#endif

}  // namespace qorhost
