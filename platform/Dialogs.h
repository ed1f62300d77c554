// Message boxes and the file-save dialog, through one replaceable dialog service: the OS
// backend's (a terminal under POSIX, real dialogs under Windows), a host's or a test's.
#pragma once

#include "String.h"

namespace rtl {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum MsgDlgButton : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };

enum class ModalResult { None, OK, Cancel, Yes, No };

struct SaveDialogOptions {
  String Title;
  String Filter;      // "Text files (*.txt)|*.txt|All files (*.*)|*.*"
  String DefaultExt;  // added to a name typed without an extension
  String InitialDir;
  bool HideReadOnly = false;
  bool PathMustExist = false;
  bool EnableSizing = false;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Shows text with the icon of `type` and the buttons of the `buttons` mask; answers the
  // button chosen (None when the box could not be shown).
  virtual ModalResult MessageBox(const String& text, MsgDlgType type, unsigned buttons) = 0;
  // Runs the save dialog; true with the chosen full file name, false when cancelled.
  virtual bool SaveDialog(const SaveDialogOptions& options, String& fileName) = 0;
};

// The active service: the one set by SetDialogService, else the OS backend's.
DialogService& Dialogs();
// Replaces the active service (nullptr restores the backend's); answers the previous one set.
DialogService* SetDialogService(DialogService* service);

// The OS backend's service. POSIX: boxes are written to standard error; a question is asked on
// the terminal, answered by the environment variable LHARBEL_MESSAGEBOX_ANSWER (Yes, No, OK,
// Cancel) when it is set, and answered No (or Cancel) when there is no terminal.
DialogService& NativeDialogService();

ModalResult MessageDlg(const String& text, MsgDlgType type, unsigned buttons);
// A plain box with an OK button.
void ShowMessage(const String& text);
// The platform's default handling of an error that reached it: an error box with its message.
void ShowException(const String& message);

}  // namespace rtl
