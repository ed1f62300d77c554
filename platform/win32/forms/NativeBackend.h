// The native forms backend for Windows: every form becomes a real top-level window with standard
// controls and a drawn ribbon, the application's message queue runs on the thread's Windows
// message queue, keyboard shortcuts and Tab work in whatever message loop the host runs, and
// message boxes and the file-save dialog are the system's, modal to the library's window.
#pragma once

#include <map>
#include <memory>

#include "Application.h"
#include "Dialogs.h"
#include "forms/Backend.h"
#include "win32/forms/NativeForms.h"
#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

class TFormWindow;

class TNativeFormsBackend : public TFormsBackend, public TMessagePump, public DialogService {
 public:
  TNativeFormsBackend();
  ~TNativeFormsBackend() override;

  // TFormsBackend
  void ComponentCreated(TComponent& component) override;
  void ComponentChanged(TComponent& component, const char* property) override;
  void ComponentDestroying(TComponent& component) override;

  // TMessagePump
  void Wake() override;
  bool DispatchOne(bool wait) override;

  // DialogService
  ModalResult MessageBox(const String& text, MsgDlgType type, unsigned buttons) override;
  bool SaveDialog(const SaveDialogOptions& options, String& fileName) override;

  // The library's window that was active last: the owner of dialogs.
  void SetActiveWindow(TFormWindow* window) { active_ = window; }
  TFormWindow* WindowOf(HWND window) const;

 private:
  static LRESULT CALLBACK WakeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);
  HWND DialogOwner() const;
  void Start();

  std::map<TForm*, std::unique_ptr<TFormWindow>> windows_;
  TFormWindow* active_ = nullptr;
  HWND wakeWindow_ = nullptr;
  HHOOK hook_ = nullptr;
  bool started_ = false;
};

// The attached backend; only valid between AttachNativeForms and DetachNativeForms.
TNativeFormsBackend& NativeBackend();

}  // namespace rtl::win32
