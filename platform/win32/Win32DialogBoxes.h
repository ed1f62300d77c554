// The system's message box and file-save dialog, shared by the dialog service of the Windows
// backend and by the native forms backend, which only chooses the owner window.
#pragma once

#include "Dialogs.h"
#include "win32/Win32.h"

namespace rtl::win32 {

// MessageBoxW with the caption, icon and buttons of a platform message box; `modality` adds
// e.g. MB_TASKMODAL.
ModalResult ShowMessageBox(HWND owner, const String& text, MsgDlgType type, unsigned buttons,
                           UINT modality);
// GetSaveFileNameW with the platform dialog's options; false when cancelled.
bool ShowSaveDialog(HWND owner, const SaveDialogOptions& options, String& fileName);

}  // namespace rtl::win32
