// The Windows dialog backend: MessageBoxW and the common file-save dialog, used until a native
// window backend attaches a service of its own.
#include <string>
#include <vector>

#include "Dialogs.h"
#include "OsCalls.h"
#include "win32/Win32.h"
#include "win32/Win32DialogBoxes.h"

#include <commdlg.h>

namespace rtl {

namespace {

using win32::Wide;

// Custom, and any value outside the listed cases, gets the generic caption.
const char16_t* Caption(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return u"Warning";
    case MsgDlgType::Error:
      return u"Error";
    case MsgDlgType::Information:
      return u"Information";
    case MsgDlgType::Confirmation:
      return u"Confirm";
    case MsgDlgType::Custom:
      break;
  }
  return u"Message";
}

// A custom box shows no icon.
UINT IconStyle(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return MB_ICONWARNING;
    case MsgDlgType::Error:
      return MB_ICONERROR;
    case MsgDlgType::Information:
      return MB_ICONINFORMATION;
    case MsgDlgType::Confirmation:
      return MB_ICONQUESTION;
    case MsgDlgType::Custom:
      break;
  }
  return 0;
}

// Only Yes and No together select the yes/no styles; anything else falls back to OK. For example
// mbYes alone gives MB_OK, and mbYes|mbNo|mbCancel gives MB_YESNOCANCEL.
UINT ButtonStyle(unsigned buttons) {
  if ((buttons & mbYes) && (buttons & mbNo)) {
    return (buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  }
  return (buttons & mbCancel) ? MB_OKCANCEL : MB_OK;
}

// A return value with no matching case, such as 0 when MessageBoxW fails, becomes
// ModalResult::None.
ModalResult ResultOf(int button) {
  switch (button) {
    case IDOK:
      return ModalResult::OK;
    case IDCANCEL:
      return ModalResult::Cancel;
    case IDYES:
      return ModalResult::Yes;
    case IDNO:
      return ModalResult::No;
    default:
      return ModalResult::None;
  }
}

// The answer is taken by value so it can be lower-cased in place. Only ASCII letters change, so
// "YES" and "Yes" both read as yes.
ModalResult ParseAnswer(String answer) {
  for (char16_t& c : answer) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (answer == u"y" || answer == u"yes") return ModalResult::Yes;
  if (answer == u"n" || answer == u"no") return ModalResult::No;
  if (answer == u"ok") return ModalResult::OK;
  if (answer == u"cancel") return ModalResult::Cancel;
  return ModalResult::None;
}

// The answer used when the scripted text is not recognised: No if offered, else Cancel, else OK.
ModalResult Refusal(unsigned buttons) {
  if (buttons & mbNo) return ModalResult::No;
  if (buttons & mbCancel) return ModalResult::Cancel;
  return ModalResult::OK;
}

// LHARBEL_MESSAGEBOX_ANSWER answers every box without showing it (scripted runs, consoles
// without a desktop), as under POSIX; the box's text goes to standard error instead.
bool ScriptedAnswer(const String& text, MsgDlgType type, unsigned buttons, ModalResult& answer) {
  String scripted;
  if (!Os().getEnv("LHARBEL_MESSAGEBOX_ANSWER", &scripted)) return false;
  const bool question = (buttons & (mbYes | mbNo | mbCancel)) != 0;
  answer = ParseAnswer(scripted);
  // A box that asks nothing is answered OK whatever the variable holds. For example "maybe" with
  // mbYes|mbNo becomes No through Refusal.
  if (!question) {
    answer = ModalResult::OK;
  } else if (answer == ModalResult::None) {
    answer = Refusal(buttons);
  }
  // The caption prefixes the text, e.g. "Error: Disk full", written as UTF-8 with one line break.
  const std::string line = StringToUtf8(String(Caption(type)) + u": " + text) + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
  return true;
}

class Win32Dialogs : public DialogService {
 public:
  ModalResult MessageBox(const String& text, MsgDlgType type, unsigned buttons) override {
    ModalResult answer;
    if (ScriptedAnswer(text, type, buttons, answer)) return answer;
    // The calling thread's active window, possibly none, owns the box.
    return win32::ShowMessageBox(::GetActiveWindow(), text, type, buttons, MB_TASKMODAL);
  }

  bool SaveDialog(const SaveDialogOptions& options, String& fileName) override {
    return win32::ShowSaveDialog(::GetActiveWindow(), options, fileName);
  }
};

}  // namespace

namespace win32 {

ModalResult ShowMessageBox(HWND owner, const String& text, MsgDlgType type, unsigned buttons,
                           UINT modality) {
  return ResultOf(::MessageBoxW(owner, Wide(text).c_str(), Wide(Caption(type)).c_str(),
                                IconStyle(type) | ButtonStyle(buttons) | modality));
}

bool ShowSaveDialog(HWND owner, const SaveDialogOptions& options, String& fileName) {
  // The filter's "name|pattern|..." pairs become zero-separated, ending in two zeros.
  std::wstring filter = Wide(options.Filter);
  // For example "Text|*.txt|All|*.*" becomes "Text\0*.txt\0All\0*.*", followed by the two zeros
  // appended below.
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.append(2, L'\0');
  std::wstring extension = Wide(options.DefaultExt);
  // The dialog takes the default extension without its dot, so ".txt" is passed as "txt".
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
  const std::wstring title = Wide(options.Title);
  const std::wstring initialDir = Wide(options.InitialDir);
  // The buffer holds 32768 wide characters, handed over as nMaxFile. It is zero-filled, so the
  // dialog starts with no file name.
  std::vector<wchar_t> name(32768);

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // Empty strings are passed as null so the dialog uses its own defaults.
  dialog.lpstrFilter = options.Filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory where it was after the user browses.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (options.HideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
  if (options.PathMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;
  if (options.EnableSizing) dialog.Flags |= OFN_ENABLESIZING;
  if (!::GetSaveFileNameW(&dialog)) return false;
  // The chosen path is read up to the first zero in the buffer.
  fileName = FromWide(name.data());
  return true;
}

}  // namespace win32

// One service for the process, built on the first call.
DialogService& NativeDialogService() {
  static Win32Dialogs service;
  return service;
}

}  // namespace rtl
