/*
 * Connects the forms library to the Win32 window system. AttachNativeForms installs one backend as
 * forms backend, message pump and dialog service, keeping the previous ones for DetachNativeForms
 * to restore. The backend makes a TFormWindow for each created form, routes component changes to
 * the owning form's window and drops the window when the form is destroyed. Start, run with the
 * first form, registers the window classes and makes a message-only wake window and a keyboard
 * hook for the thread.
 */
#include "win32/forms/NativeBackend.h"

#include <commdlg.h>

#include <vector>

#include "OsCalls.h"
#include "forms/Form.h"
#include "win32/Win32DialogBoxes.h"
#include "win32/forms/Containers.h"
#include "win32/forms/FolderDropDown.h"
#include "win32/forms/FormWindow.h"
#include "win32/forms/RibbonView.h"

namespace rtl::win32 {

namespace {

constexpr wchar_t kWakeClass[] = L"LHarbelWake";
constexpr UINT kWakeMessage = WM_APP + 0x48;

// The backend and the three services it replaced, which DetachNativeForms puts back.
TNativeFormsBackend* g_backend = nullptr;
TFormsBackend* g_previousBackend = nullptr;
DialogService* g_previousDialogs = nullptr;
TMessagePump* g_previousPump = nullptr;

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // CS_DBLCLKS lets windows of these classes receive double-click messages.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ModuleInstance();
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  ::RegisterClassExW(&windowClass);
}

}  // namespace

TNativeFormsBackend& NativeBackend() {
  // Only meaningful between AttachNativeForms and DetachNativeForms.
  return *g_backend;
}

TNativeFormsBackend::TNativeFormsBackend() = default;

// Window classes, the wake window and the keyboard hook are made when the first form comes, on
// the thread that runs the forms (never inside the loader's lock).
void TNativeFormsBackend::Start() {
  // Later forms find everything already made.
  if (started_) return;
  started_ = true;
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_DATE_CLASSES |
                                                        ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                        ICC_TREEVIEW_CLASSES};
  ::InitCommonControlsEx(&controls);
  RegisterWindowClass(kFormClass, TFormWindow::WindowProc, nullptr);
  RegisterWindowClass(kPanelClass, TPanelControl::WindowProc, nullptr);
  RegisterWindowClass(kRibbonClass, TRibbonView::WindowProc, nullptr);
  RegisterWindowClass(kRibbonButtonClass, TDrawnButton::WindowProc, nullptr);
  RegisterWindowClass(kCaptionButtonClass, TDrawnButton::WindowProc, nullptr);
  RegisterWindowClass(kFolderDropDownClass, TFolderDropDown::WindowProc, nullptr);
  RegisterWindowClass(kWakeClass, WakeWindowProc, nullptr);
  // HWND_MESSAGE makes a message-only window: never shown, it only receives messages.
  wakeWindow_ = ::CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ModuleInstance(), nullptr);
  // The hook covers this thread only and sees each message that any loop on it takes from the
  // queue.
  hook_ = ::SetWindowsHookExW(WH_GETMESSAGE, KeyboardHook, nullptr, ::GetCurrentThreadId());
}

TNativeFormsBackend::~TNativeFormsBackend() {
  // Form windows go first, while their classes are still registered.
  windows_.clear();
  // A backend that never started made no classes, hook or wake window.
  if (!started_) return;
  if (hook_) ::UnhookWindowsHookEx(hook_);
  if (wakeWindow_) ::DestroyWindow(wakeWindow_);
  for (const wchar_t* name : {kFormClass, kPanelClass, kRibbonClass, kRibbonButtonClass,
                              kCaptionButtonClass, kFolderDropDownClass, kWakeClass}) {
    ::UnregisterClassW(name, ModuleInstance());
  }
}

// Forms come complete: their creation handler has run, so the window and all its controls are
// made at once, in tab order.
void TNativeFormsBackend::ComponentCreated(TComponent& component) {
  auto* form = dynamic_cast<TForm*>(&component);
  if (!form) return;
  Start();
  // A second report of the same form replaces, and so destroys, its earlier window.
  windows_[form] = std::make_unique<TFormWindow>(*form);
}

void TNativeFormsBackend::ComponentChanged(TComponent& component, const char* property) {
  // Changes of components whose form has no window are dropped.
  TForm* form = TForm::OwningForm(&component);
  if (auto found = windows_.find(form); found != windows_.end()) {
    found->second->Changed(component, property);
  }
}

void TNativeFormsBackend::ComponentDestroying(TComponent& component) {
  auto* form = dynamic_cast<TForm*>(&component);
  if (!form) return;
  auto found = windows_.find(form);
  if (found == windows_.end()) return;
  // Clearing active_ first keeps DialogOwner from using the destroyed window.
  if (active_ == found->second.get()) active_ = nullptr;
  windows_.erase(found);
}

TFormWindow* TNativeFormsBackend::WindowOf(HWND window) const {
  for (const auto& [form, native] : windows_) {
    if (native->Handle() == window) return native.get();
  }
  return nullptr;
}

void TNativeFormsBackend::Wake() {
  // Before Start there is no wake window, and nothing is posted.
  if (wakeWindow_) ::PostMessageW(wakeWindow_, kWakeMessage, 0, 0);
}

bool TNativeFormsBackend::DispatchOne(bool wait) {
  MSG message;
  if (wait) {
    // WM_QUIT makes GetMessageW return 0; it is posted again so the host's loop also ends.
    if (::GetMessageW(&message, nullptr, 0, 0) <= 0) {
      // WM_QUIT belongs to the host's message loop: put it back for that loop.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
  } else if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Without waiting, an empty queue returns false at once.
    return false;
  } else if (message.message == WM_QUIT) {
    ::PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
  return true;
}

LRESULT CALLBACK TNativeFormsBackend::WakeWindowProc(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  if (message == kWakeMessage) {
    // Each wake handles at most one pending application message.
    if (Application().HasPendingMessages()) Application().HandleMessage();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Keys for the library's windows are translated in whatever loop fetched them: the form's
// shortcuts first, then dialog navigation (Tab, Shift+Tab).
LRESULT CALLBACK TNativeFormsBackend::KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  // Only messages being removed are handled, so a peek that leaves a key in the queue does not
  // translate it twice.
  if (code == HC_ACTION && wParam == PM_REMOVE && g_backend && message->hwnd &&
      message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
    HWND root = ::GetAncestor(message->hwnd, GA_ROOT);
    if (TFormWindow* window = g_backend->WindowOf(root)) {
      if (window->HandleKeyTip(*message)) {
        // WM_NULL turns the loop's dispatch into a no-op, so the key is used up here.
        message->message = WM_NULL;
      } else if (window->Accelerators() &&
                 ::TranslateAcceleratorW(root, window->Accelerators(), message)) {
        message->message = WM_NULL;
      } else if (::IsDialogMessageW(root, message)) {
        message->message = WM_NULL;
      }
    }
  }
  // The next hook is always called.
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

HWND TNativeFormsBackend::DialogOwner() const {
  // A hidden active form does not own dialogs; the system's active window does.
  if (active_ && ::IsWindowVisible(active_->Handle())) return active_->Handle();
  return ::GetActiveWindow();
}

ModalResult TNativeFormsBackend::MessageBox(const String& text, MsgDlgType type, unsigned buttons) {
  String scripted;
  // When the environment variable is set, the message box goes to NativeDialogService, not to a
  // box owned by a form window.
  if (Os().getEnv("LHARBEL_MESSAGEBOX_ANSWER", &scripted)) {
    return NativeDialogService().MessageBox(text, type, buttons);
  }
  return ShowMessageBox(DialogOwner(), text, type, buttons, 0);
}

bool TNativeFormsBackend::SaveDialog(const SaveDialogOptions& options, String& fileName) {
  return ShowSaveDialog(DialogOwner(), options, fileName);
}

void AttachNativeForms() {
  // Already attached, or another backend present: nothing changes.
  if (g_backend || FormsBackend()) return;
  g_backend = new TNativeFormsBackend();
  g_previousBackend = SetFormsBackend(g_backend);
  g_previousPump = Application().SetMessagePump(g_backend);
  g_previousDialogs = SetDialogService(g_backend);
}

void DetachNativeForms() {
  if (!g_backend) return;
  // The previous services return before the backend is deleted, and deleting it destroys the form
  // windows.
  SetFormsBackend(g_previousBackend);
  Application().SetMessagePump(g_previousPump);
  SetDialogService(g_previousDialogs);
  delete g_backend;
  g_backend = nullptr;
}

}  // namespace rtl::win32
