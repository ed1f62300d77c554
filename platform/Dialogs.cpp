/*
 * Routes every box through one service: the one set by SetDialogService, else the backend's.
 * MessageDlg, ShowMessage and ShowException differ only in the type and buttons they pass.
 */
#include "Dialogs.h"

namespace rtl {

namespace {
DialogService* g_service = nullptr;
}

DialogService& Dialogs() {
  return g_service ? *g_service : NativeDialogService();
}

DialogService* SetDialogService(DialogService* service) {
  DialogService* previous = g_service;
  g_service = service;
  return previous;
}

ModalResult MessageDlg(const String& text, MsgDlgType type, unsigned buttons) {
  return Dialogs().MessageBox(text, type, buttons);
}

void ShowMessage(const String& text) {
  Dialogs().MessageBox(text, MsgDlgType::Custom, mbOK);
}

void ShowException(const String& message) {
  Dialogs().MessageBox(message, MsgDlgType::Error, mbOK);
}

}  // namespace rtl
