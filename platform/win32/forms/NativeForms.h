// Switching the library's windows to real Windows windows, for the DLL's start and end.
#pragma once

namespace rtl::win32 {

// Attaches the native forms backend, its message pump and its dialog service, unless another
// forms backend is attached already.
void AttachNativeForms();
// Detaches them again and destroys the backend's windows.
void DetachNativeForms();

}  // namespace rtl::win32
