// editor_driver: drives the export-set editor that `qorhost.exe edit` shows, from another
// process, through window messages only, as a person's mouse and keyboard would reach it, and
// checks what the window shows. Controls are found by the component names that the library's
// windows carry (window property "LHarbel.Component"). Screenshots are taken by the calling
// script: the driver asks for one by creating SHOTS\NAME.request and waits until the script has
// removed it.
//
//   editor_driver edit SHOTS      check the caption strip (maximise by a double click, restore),
//                                 type a name and a description, pick "Up-to-date", take the
//                                 settings page, show the preview and check its rows, take the
//                                 preview page, save, move the window and close it
//   editor_driver look SHOTS NAME check where the window opened (where "edit" left it) and take
//                                 a picture of it as NAME, then close it
//   editor_driver maximize        maximise the window by a double click on its caption, close it
//   editor_driver reopen-maximized SHOTS
//                                 check that it opens maximised, take a picture, restore, close
//   editor_driver keys SHOTS      drive the window by the keyboard alone (tab order, key tips,
//                                 Ctrl+S, a failed check from the preview page, Alt+F4)
//   editor_driver delete          press Ctrl+D on the keyboard
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Where "edit" leaves the window, and where "look" expects the next one.
constexpr int kLeft = 40, kTop = 30, kWidth = 1180, kHeight = 860;

// Thrown by every failed check and every missing window; wmain catches it as std::exception,
// prints FAILED and exits with 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Two passes: the first measures the UTF-8 byte count, the second fills the string; passing the
// length explicitly keeps any terminator out of the result, and an empty input gives an empty
// string.
std::string Narrow(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(),
                        size, nullptr, nullptr);
  return result;
}

// Throws at the first failed check, so a run stops there; otherwise it prints an ok line and
// flushes, so the calling script sees progress even if the process later hangs.
void Check(bool condition, const std::string& what) {
  if (!condition) throw Failure(what);
  std::printf("ok: %s\n", what.c_str());
  std::fflush(stdout);
}

void Pause(int milliseconds) {
  ::Sleep(static_cast<DWORD>(milliseconds));
}

// Polls every 50 ms for seconds*20 rounds (10 seconds gives 200 rounds, about 10 s), then tests
// once more, so a condition that turns true during the last pause still counts.
bool WaitFor(const std::function<bool()>& condition, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (condition()) return true;
    Pause(50);
  }
  return condition();
}

// The system carries WM_GETTEXT's buffer across processes; text over 1023 characters is cut to
// fit.
std::wstring Text(HWND window) {
  wchar_t buffer[1024] = {};
  ::SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

// A message box of the editor's process, if one is up: its text, for the failure message.
std::wstring OpenMessageBoxText(DWORD process) {
  std::wstring found;
  // EnumWindows passes a single LPARAM, so the process id and the result string travel as one
  // pair; the lambdas capture nothing and can therefore serve as plain callbacks.
  std::pair<DWORD, std::wstring*> state(process, &found);
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto* state = reinterpret_cast<std::pair<DWORD, std::wstring*>*>(context);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        // Only a visible standard dialog-class window of the editor's process counts; every other
        // window continues the enumeration.
        if (owner != state->first || ClassOf(window) != L"#32770" || !::IsWindowVisible(window)) {
          return TRUE;
        }
        ::EnumChildWindows(
            window,
            [](HWND child, LPARAM text) -> BOOL {
              if (ClassOf(child) == L"Static")
                *reinterpret_cast<std::wstring*>(text) += Text(child);
              return TRUE;
            },
            reinterpret_cast<LPARAM>(state->second));
        // A box without static text still gives a non-empty answer, so callers that test empty()
        // see that a box is up.
        if (state->second->empty()) *state->second = L"(a dialog)";
        // FALSE stops at the first box found.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&state));
  return found;
}

class Editor {
 public:
  // Indexes every descendant by the component name in its property once, at construction, so
  // controls created later are not found; a duplicate name keeps the window enumerated last.
  explicit Editor(HWND form) : form_(form) {
    ::GetWindowThreadProcessId(form_, &process_);
    ::EnumChildWindows(
        form_,
        [](HWND child, LPARAM self) -> BOOL {
          // The property holds a global atom in place of a handle; a zero atom or a failed name
          // lookup leaves the child unnamed.
          auto atom = static_cast<ATOM>(
              reinterpret_cast<uintptr_t>(::GetPropW(child, L"LHarbel.Component")));
          wchar_t name[256] = {};
          if (atom && ::GlobalGetAtomNameW(atom, name, 256)) {
            reinterpret_cast<Editor*>(self)->named_[name] = child;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }

  HWND Form() const { return form_; }
  DWORD Process() const { return process_; }

  // Throws instead of answering null, so a missing component fails with its name.
  HWND Named(const std::wstring& name) const {
    auto found = named_.find(name);
    if (found == named_.end()) throw Failure("no window for " + Narrow(name));
    return found->second;
  }

  // The edit inside a control (itself, or the edit of an edit with a button).
  HWND EditOf(const std::wstring& name) const {
    HWND window = Named(name);
    if (ClassOf(window) == L"Edit") return window;
    HWND edit = ::FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (!edit) throw Failure("no edit in " + Narrow(name));
    return edit;
  }

  // Focuses by a click, selects all so the typed text replaces the old content, then sends one
  // WM_CHAR per character and fails if a message box appeared.
  void Type(const std::wstring& name, const std::wstring& text) const {
    ClickInto(name);
    HWND edit = EditOf(name);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text) ::SendMessageW(edit, WM_CHAR, c, 1);
    NoMessageBox("typing into " + Narrow(name));
  }

  // Picks a list item as the mouse does: the selection, then the list's notification.
  void Pick(const std::wstring& name, int index) const {
    // CB_SETCURSEL raises no notification of its own, so CBN_SELCHANGE is sent to the parent as
    // the combo box would after a mouse pick.
    HWND combo = Named(name);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    NoMessageBox("picking an item of " + Narrow(name));
  }

  void Click(const std::wstring& name) const {
    HWND button = Named(name);
    RECT area;
    ::GetClientRect(button, &area);
    // Client coordinates of the centre: a 80 x 24 client area gives (40, 12). Move, press and
    // release are sent, so each is handled before the next.
    const LPARAM centre = MAKELPARAM(area.right / 2, area.bottom / 2);
    ::SendMessageW(button, WM_MOUSEMOVE, 0, centre);
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::SendMessageW(button, WM_LBUTTONUP, 0, centre);
    NoMessageBox("clicking " + Narrow(name));
  }

  // A click into an edit, which takes the keyboard focus.
  void ClickInto(const std::wstring& name) const {
    // Posted rather than sent, so the clicks reach the edit through its thread's queue like real
    // input; (4, 4) lies just inside its top-left corner, and the pause lets them be processed.
    HWND edit = EditOf(name);
    ::PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    ::PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    Pause(300);
  }

  // The Tab key, as the keyboard delivers it: into the thread's queue, to the focused window.
  void PressTab() const {
    // Posted to whichever window holds the focus in the editor's GUI thread, so the message loop's
    // dialog navigation sees the key.
    HWND focused = Focused();
    ::PostMessageW(focused, WM_KEYDOWN, VK_TAB, 0x000F0001);
    ::PostMessageW(focused, WM_KEYUP, VK_TAB, 0xC00F0001);
    Pause(300);
  }

  HWND Focused() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(form_, nullptr), &info);
    return info.hwndFocus;
  }

  // The mouse pointer rests on a control until its tooltip shows.
  void Hover(const std::wstring& name) const {
    // Puts the real pointer on the control's screen centre, then posts ten moves in client
    // coordinates 150 ms apart, about 1.5 s, so the tooltip's hover delay can pass.
    HWND window = Named(name);
    RECT area;
    ::GetWindowRect(window, &area);
    ::SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    for (int i = 0; i < 10; ++i) {
      ::PostMessageW(window, WM_MOUSEMOVE, 0,
                     MAKELPARAM((area.right - area.left) / 2, (area.bottom - area.top) / 2));
      Pause(150);
    }
  }

  void NoMessageBox(const std::string& after) const {
    // Gives a box 200 ms to come up, then throws with its text and the action that preceded it.
    Pause(200);
    const std::wstring box = OpenMessageBoxText(process_);
    if (!box.empty()) throw Failure("a message box came up after " + after + ": " + Narrow(box));
  }

 private:
  HWND form_;
  DWORD process_ = 0;
  // Component name to window, filled only by the constructor.
  std::map<std::wstring, HWND> named_;
};

// Memory in the editor's process, for list-view messages that carry pointers.
class RemoteBuffer {
 public:
  // Pointers in list-view, tree-view and tooltip messages are read by the receiving process, so
  // structures and text must live in its address space; only memory rights are asked for.
  RemoteBuffer(DWORD process, size_t size) : size_(size) {
    process_ =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!process_) throw Failure("cannot open the editor's process");
    address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    if (!address_) throw Failure("cannot allocate memory in the editor's process");
  }
  ~RemoteBuffer() {
    ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    ::CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  // The address is valid only inside the editor's process, so it is passed in messages and never
  // dereferenced here.
  char* Address(size_t offset = 0) const { return static_cast<char*>(address_) + offset; }
  void Write(size_t offset, const void* data, size_t size) const {
    ::WriteProcessMemory(process_, Address(offset), data, size, nullptr);
  }
  void Read(size_t offset, void* data, size_t size) const {
    ::ReadProcessMemory(process_, Address(offset), data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

struct ListContents {
  std::vector<std::wstring> captions;
  std::vector<std::vector<std::wstring>> rows;
};

ListContents ReadList(HWND list, DWORD process) {
  // Layout: the request structure at offset 0, the text from byte 512 for 512 wide characters, so
  // the structure must fit in the first 512 bytes.
  constexpr size_t kTextAt = 512, kTextSize = 512;
  RemoteBuffer remote(process, kTextAt + kTextSize * sizeof(wchar_t));
  auto readText = [&] {
    wchar_t text[kTextSize] = {};
    // Reads one character less than the local buffer, so the zeroed last slot always terminates
    // it: at most 511 characters per text.
    remote.Read(kTextAt, text, sizeof text - sizeof(wchar_t));
    return std::wstring(text);
  };
  ListContents contents;
  // The column count comes from the header control, because the list view itself has no message
  // that answers it.
  HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  for (int c = 0; c < columns; ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = reinterpret_cast<wchar_t*>(remote.Address(kTextAt));
    column.cchTextMax = kTextSize;
    // The structure is written again for each column, since its text pointer aims at the shared
    // text area of the remote buffer.
    remote.Write(0, &column, sizeof column);
    ::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c),
                   reinterpret_cast<LPARAM>(remote.Address()));
    contents.captions.push_back(readText());
  }
  const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // Every row is read cell by cell; sub-item 0 is the item's own text, so each row holds as many
  // cells as there are columns.
  for (int r = 0; r < rows; ++r) {
    std::vector<std::wstring> row;
    for (int c = 0; c < columns; ++c) {
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = reinterpret_cast<wchar_t*>(remote.Address(kTextAt));
      item.cchTextMax = kTextSize;
      remote.Write(0, &item, sizeof item);
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r),
                     reinterpret_cast<LPARAM>(remote.Address()));
      row.push_back(readText());
    }
    contents.rows.push_back(row);
  }
  return contents;
}

struct ScreenTip {
  std::wstring title, text;
};

// The screen tip of a ribbon button: the title and text of the tooltip tool that stands for it.
ScreenTip TipOf(HWND button, DWORD process) {
  // Collects every tooltip window of the process first, then searches their tools for the one
  // whose id is the button's handle.
  std::vector<HWND> tooltips;
  std::pair<DWORD, std::vector<HWND>*> state(process, &tooltips);
  ::EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto* found = reinterpret_cast<std::pair<DWORD, std::vector<HWND>*>*>(context);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == found->first && ClassOf(window) == TOOLTIPS_CLASSW) {
          found->second->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&state));
  constexpr size_t kTextAt = 512, kTextSize = 512;
  RemoteBuffer remote(process, kTextAt + kTextSize * sizeof(wchar_t));
  auto readText = [&] {
    wchar_t text[kTextSize] = {};
    remote.Read(kTextAt, text, sizeof text - sizeof(wchar_t));
    return std::wstring(text);
  };
  for (HWND tooltip : tooltips) {
    const int tools = static_cast<int>(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < tools; ++i) {
      TTTOOLINFOW tool = {};
      tool.cbSize = sizeof tool;
      tool.lpszText = reinterpret_cast<wchar_t*>(remote.Address(kTextAt));
      // lpszText aims at the remote text area, so TTM_ENUMTOOLSW fills the tool's text there; the
      // structure is read back to learn the tool's id.
      remote.Write(0, &tool, sizeof tool);
      ::SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(remote.Address()));
      remote.Read(0, &tool, sizeof tool);
      if (tool.uId != reinterpret_cast<UINT_PTR>(button)) continue;
      ScreenTip tip;
      tip.text = readText();
      TTGETTITLE title = {};
      title.dwSize = sizeof title;
      title.cch = kTextSize;
      title.pszTitle = reinterpret_cast<wchar_t*>(remote.Address(kTextAt));
      remote.Write(0, &title, sizeof title);
      // The text area is cleared first, so a tooltip that writes no title answers an empty title,
      // not the tool text left there.
      const wchar_t nothing = 0;
      remote.Write(kTextAt, &nothing, sizeof nothing);
      ::SendMessageW(tooltip, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(remote.Address()));
      tip.title = readText();
      return tip;
    }
  }
  // No tool of any tooltip of the process belongs to this button.
  throw Failure("no screen tip for a ribbon button");
}

// Handshake with the script: create an empty SHOTS\NAME.request and wait up to 30 s for the script
// to delete it; CREATE_ALWAYS empties a stale request.
void Screenshot(const std::wstring& folder, const std::wstring& name) {
  Pause(400);  // let the window finish painting
  const std::wstring request = folder + L"\\" + name + L".request";
  HANDLE file = ::CreateFileW(request.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw Failure("cannot ask for a screenshot in the folder");
  ::CloseHandle(file);
  const bool taken =
      WaitFor([&] { return ::GetFileAttributesW(request.c_str()) == INVALID_FILE_ATTRIBUTES; }, 30);
  Check(taken, "screenshot " + Narrow(name) + " taken");
}

// The mouse as a person moves it, through the window system's input.
void MouseClicks(POINT at, int clicks) {
  ::SetCursorPos(at.x, at.y);
  // The pause lets the pointer move arrive before the presses.
  Pause(100);
  // Press-release pairs go out back to back, so two clicks fall inside the double-click time and
  // the system itself makes a double click of them.
  for (int i = 0; i < clicks; ++i) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, press, sizeof(INPUT));
  }
}

LRESULT HitAt(HWND form, POINT at) {
  // Asks the form which part of it a screen point hits, as the system does for mouse input; the
  // point is in screen coordinates.
  return ::SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
}

// One caption: the ribbon's strip at the window's top edge acts as the caption (moving, the
// system menu, the top edge resizing), a double click on it maximises, and the caption buttons
// restore and close.
void CheckCaption(const Editor& editor, const std::wstring& shots) {
  HWND form = editor.Form();
  RECT frame;
  ::GetWindowRect(form, &frame);
  POINT clientTop = {0, 0};
  ::ClientToScreen(form, &clientTop);
  // The client origin lies on the frame's top edge only when the window has no system caption.
  Check(clientTop.y == frame.top,
        "the client area starts at the window's top edge: no system caption");
  // A point 12 pixels below the top at the horizontal centre; 1 pixel down must be the resize
  // edge, 80 pixels down the ribbon's groups.
  const POINT strip = {(frame.left + frame.right) / 2, frame.top + 12};
  Check(HitAt(form, strip) == HTCAPTION, "the ribbon's caption strip moves the window");
  Check(HitAt(form, {frame.left + 12, frame.top + 12}) == HTSYSMENU,
        "the window icon opens the system menu");
  Check(HitAt(form, {strip.x, frame.top + 1}) == HTTOP, "the top edge resizes the window");
  Check(HitAt(form, {strip.x, frame.top + 80}) == HTCLIENT, "the ribbon's groups are no caption");
  HWND maximize = editor.Named(L"CaptionMaximize");
  Check(::IsWindowVisible(editor.Named(L"CaptionMinimize")) && ::IsWindowVisible(maximize) &&
            ::IsWindowVisible(editor.Named(L"CaptionClose")),
        "minimise, maximise and close sit in the caption strip");

  MouseClicks(strip, 2);
  Check(WaitFor([&] { return ::IsZoomed(form) != FALSE; }, 10),
        "a double click on the caption strip maximises the window");
  Pause(300);
  RECT zoomed;
  ::GetClientRect(form, &zoomed);
  POINT zoomedTop = {0, 0};
  ::ClientToScreen(form, &zoomedTop);
  // Maximised, the client area starts at screen row 0.
  Check(zoomedTop.y == 0, "maximised, the caption strip starts at the screen's top");
  Screenshot(shots, L"maximized");
  // The maximise button toggles: on a zoomed window it restores.
  editor.Click(L"CaptionMaximize");
  Check(WaitFor([&] { return !::IsZoomed(form); }, 10), "the maximise button restores the window");
  RECT restored;
  ::GetWindowRect(form, &restored);
  // The frame taken before maximising must come back exactly.
  Check(EqualRect(&restored, &frame) != FALSE, "restored, the window is back where it was");
}

// Posted straight to the given window, not to the focus; the pause lets it handle both messages.
void PressKey(HWND window, WPARAM key) {
  ::PostMessageW(window, WM_KEYDOWN, key, 1);
  ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  Pause(300);
}

// Polls up to 10 s for a visible top-level window of the drop-down class in any process; answers
// null if none shows, so callers Check it.
HWND OpenFolderDropDown() {
  HWND popup = nullptr;
  WaitFor(
      [&] {
        popup = ::FindWindowW(L"LHarbelFolderDropDown", nullptr);
        return popup && ::IsWindowVisible(popup);
      },
      10);
  return popup && ::IsWindowVisible(popup) ? popup : nullptr;
}

std::wstring SelectedFolder(HWND tree, DWORD process) {
  // The request structure at offset 0, the text from byte 256 for 260 wide characters; the item is
  // the caret one, the tree's selection.
  constexpr size_t kTextAt = 256, kTextSize = 260;
  RemoteBuffer remote(process, kTextAt + kTextSize * sizeof(wchar_t));
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  item.pszText = reinterpret_cast<wchar_t*>(remote.Address(kTextAt));
  item.cchTextMax = kTextSize;
  remote.Write(0, &item, sizeof item);
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote.Address()));
  wchar_t text[kTextSize] = {};
  remote.Read(kTextAt, text, sizeof text - sizeof(wchar_t));
  return text;
}

// The folder field drops down the shell's folder tree, 400 pixels wide, open at its folder; the
// keyboard picks the folder above it, and Escape closes it without a change.
void CheckFolderDropDown(const Editor& editor, const std::wstring& shots) {
  HWND field = editor.Named(L"cxShellPath");
  // The field's drop button is its first Button child, pressed by messages at its client centre.
  HWND arrow = ::FindWindowExW(field, nullptr, L"Button", nullptr);
  RECT area;
  ::GetClientRect(arrow, &area);
  ::SendMessageW(arrow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(area.right / 2, area.bottom / 2));
  ::SendMessageW(arrow, WM_LBUTTONUP, 0, MAKELPARAM(area.right / 2, area.bottom / 2));
  HWND popup = OpenFolderDropDown();
  Check(popup != nullptr, "the folder field's button drops down the folder tree");
  RECT frame;
  ::GetWindowRect(popup, &frame);
  Check(frame.right - frame.left == 400, "the drop-down is 400 pixels wide");
  HWND tree = ::FindWindowExW(popup, nullptr, WC_TREEVIEWW, nullptr);
  Check(tree && ::SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 2, "the tree holds the shell's folders");
  // Compares the selected item's display text, so the edited set's folder is expected to show as
  // out.
  Check(SelectedFolder(tree, editor.Process()) == L"out", "the tree opens at the field's folder");
  Screenshot(shots, L"folder-dropdown");
  // Up moves to the item above, expected to stand for C:\lharbel-gui; Enter takes it into the
  // field.
  PressKey(tree, VK_UP);
  PressKey(tree, VK_RETURN);
  Check(WaitFor([&] { return !::IsWindow(popup); }, 10), "Enter closes the drop-down");
  Check(Text(editor.EditOf(L"cxShellPath")) == L"C:\\lharbel-gui",
        "Enter takes the chosen folder's path into the field");

  // F4 in the edit is the keyboard's way to drop the tree down; Down then Escape must leave the
  // field's folder unchanged.
  PressKey(editor.EditOf(L"cxShellPath"), VK_F4);
  popup = OpenFolderDropDown();
  Check(popup != nullptr, "F4 in the folder field drops the tree down");
  tree = ::FindWindowExW(popup, nullptr, WC_TREEVIEWW, nullptr);
  PressKey(tree, VK_DOWN);
  PressKey(tree, VK_ESCAPE);
  Check(WaitFor([&] { return !::IsWindow(popup); }, 10) &&
            Text(editor.EditOf(L"cxShellPath")) == L"C:\\lharbel-gui",
        "Escape closes the drop-down and leaves the folder");
}

// The first visible editor window: a window of the run before may still be on its way out.
HWND VisibleEditor() {
  // Walks every top-level window of the form's class, in any process, and skips hidden ones.
  for (HWND form = ::FindWindowExW(nullptr, nullptr, L"LHarbelForm", nullptr); form;
       form = ::FindWindowExW(nullptr, form, L"LHarbelForm", nullptr)) {
    if (::IsWindowVisible(form)) return form;
  }
  return nullptr;
}

HWND WaitForEditor() {
  HWND form = nullptr;
  // Up to 60 s for the host to start and show the form; Check throws if it never shows, so a null
  // form is never answered.
  const bool shown = WaitFor(
      [&] {
        form = VisibleEditor();
        return form != nullptr;
      },
      60);
  Check(shown, "the editor window is shown");
  // Lets the layout settle before controls are indexed.
  Pause(300);
  return form;
}

void CloseEditor(HWND form) {
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  Check(WaitFor([&] { return !::IsWindow(form); }, 30), "the editor window is gone after closing");
}

// A site id in billing form has no dashes.
bool HasDashes(const std::wstring& text) {
  return text.find(L'-') != std::wstring::npos;
}

void Edit(const std::wstring& shots) {
  Editor editor(WaitForEditor());
  // The starting state expected here, a set named Meters, must be prepared before the driver runs.
  Check(Text(editor.Form()) == L"Meters - Export Set", "the caption names the set");
  Check(Text(editor.EditOf(L"cxTextEditName")) == L"Meters", "the name field shows the name");
  Check(Text(editor.Named(L"dxBarLargeButtonDataPreview")) == L"Export Preview" &&
            Text(editor.Named(L"dxBarLargeButtonSettings")) == L"Export Settings" &&
            Text(editor.Named(L"dxBarButtonSave")) == L"Save",
        "the ribbon's buttons carry their captions");
  RECT frame;
  ::GetWindowRect(editor.Form(), &frame);
  Check(frame.right - frame.left >= 500 && frame.bottom - frame.top >= 291,
        "the window opens no smaller than 500 x 291");
  // Only the text is compared, not the title.
  const ScreenTip tip = TipOf(editor.Named(L"dxBarButtonSave"), editor.Process());
  // (Wine answers no title to another process; the screen-tip picture shows it.)
  Check(tip.text == L"Press F1 for more help.",
        "the Save button's screen tip ends in the standard footer");
  editor.Hover(L"dxBarButtonSave");
  Screenshot(shots, L"screentip");

  // A wider window: the folder field takes the room, and every preview column shows.
  RECT folder;
  ::GetWindowRect(editor.Named(L"cxShellPath"), &folder);
  ::SetWindowPos(editor.Form(), nullptr, kLeft, kTop, kWidth, kHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  Pause(200);
  RECT widerFolder;
  ::GetWindowRect(editor.Named(L"cxShellPath"), &widerFolder);
  Check(widerFolder.right - widerFolder.left > folder.right - folder.left,
        "the folder field grows with the window");

  // Leaves the window restored at the place just set.
  CheckCaption(editor, shots);

  // Type replaces the whole name, so the caption changes from Meters to Meters North.
  editor.Type(L"cxTextEditName", L"Meters North");
  Check(Text(editor.Form()) == L"Meters North - Export Set", "the caption follows the typed name");
  editor.ClickInto(L"cxTextEditName");
  Check(editor.Focused() == editor.EditOf(L"cxTextEditName"), "a click puts the focus in the name");
  editor.PressTab();
  Check(editor.Focused() == editor.EditOf(L"cxMemoDesc"), "Tab goes on to the description");
  editor.ClickInto(L"cxTextEditFileName");
  editor.PressTab();
  Check(editor.Focused() == editor.EditOf(L"cxShellPath"),
        "Tab goes from the file name to the folder, as the tab order says");
  // Type clicks into the description itself, so the focus left by the tab checks does not matter.
  editor.Type(L"cxMemoDesc", L"Readings of the northern district");
  // Index 0 is Up-to-date; the combo itself is hidden, as the next check confirms, so the pick
  // works by messages only.
  editor.Pick(L"cxComboBoxTimeRange", 0);  // "Up-to-date"
  Check(!::IsWindowEnabled(editor.Named(L"cxDateEditStart")),
        "start and end dates are disabled for Up-to-date");
  Check(::IsWindowVisible(editor.EditOf(L"cxTextEditName")) &&
            !::IsWindowVisible(editor.Named(L"cxComboBoxTimeRange")),
        "the settings page shows the name; the time-range group stays hidden");
  Screenshot(shots, L"settings");
  CheckFolderDropDown(editor, shots);

  editor.Click(L"dxBarLargeButtonDataPreview");
  // Looked up before the click's result is checked; the named map already holds it, since the
  // constructor indexed hidden controls too.
  HWND list = editor.Named(L"cxGridPreview");
  Check(::IsWindowVisible(list) && !::IsWindowVisible(editor.EditOf(L"cxTextEditName")),
        "Export Preview shows the preview page instead of the settings");
  const ListContents contents = ReadList(list, editor.Process());
  const std::vector<std::wstring> captions = {
      L"Site",           L"Fab.No.",   L"Street",   L"No 1",  L"No 2",        L"Custommer",
      L"Meter Location", L"ADC Value", L"EX Value", L"Value", L"Consumption", L"Date"};
  std::wstring shown;
  for (const auto& caption : contents.captions) shown += caption + L"|";
  Check(contents.captions == captions,
        "the preview list has the twelve column captions (" + Narrow(shown) + ")");
  Check(!contents.rows.empty(), "the preview list has rows");
  std::printf("preview rows: %zu\n", contents.rows.size());
  for (const auto& row : contents.rows) {
    std::string line;
    for (const auto& cell : row) line += Narrow(cell) + "|";
    std::printf("  %s\n", line.c_str());
    // Rows have one cell per header column and the captions check guarantees twelve, so row[10],
    // Consumption, is in range. "0" and an empty cell pass, "012" fails.
    if (HasDashes(row[0]) || row[0].size() != 12) throw Failure("a site id not in billing form");
    if (row[10].size() > 1 && row[10][0] == L'0') throw Failure("a consumption with zeros");
  }
  // Prints the ok line once every row has passed.
  Check(true, "every row shows the site in billing form and the consumption without zeros");
  Screenshot(shots, L"preview");

  editor.Click(L"dxBarButtonSave");
  CloseEditor(editor.Form());
}

// Expects exactly the rectangle that Edit set; the message carries the actual values for
// diagnosis.
void Look(const std::wstring& shots, const std::wstring& name) {
  Editor editor(WaitForEditor());
  RECT frame;
  ::GetWindowRect(editor.Form(), &frame);
  Check(frame.left == kLeft && frame.top == kTop && frame.right - frame.left == kWidth &&
            frame.bottom - frame.top == kHeight,
        "the window opens where the last one of its class was closed (" +
            std::to_string(frame.left) + "," + std::to_string(frame.top) + " " +
            std::to_string(frame.right - frame.left) + "x" +
            std::to_string(frame.bottom - frame.top) + ")");
  Screenshot(shots, name);
  CloseEditor(editor.Form());
}

// A window maximised by a double click on its caption strip and closed so: the next one of its
// class opens maximised.
void MaximizeAndClose() {
  Editor editor(WaitForEditor());
  RECT frame;
  ::GetWindowRect(editor.Form(), &frame);
  // Closing while zoomed lets the next run, reopen-maximized, start maximised.
  MouseClicks({(frame.left + frame.right) / 2, frame.top + 12}, 2);
  Check(WaitFor([&] { return ::IsZoomed(editor.Form()) != FALSE; }, 10),
        "a double click on the caption strip maximises the window");
  CloseEditor(editor.Form());
}

void ReopenMaximized(const std::wstring& shots) {
  Editor editor(WaitForEditor());
  Check(::IsZoomed(editor.Form()) != FALSE, "the window opens maximised, as the last one closed");
  Screenshot(shots, L"maximized-restore");
  editor.Click(L"CaptionMaximize");
  Check(WaitFor([&] { return !::IsZoomed(editor.Form()); }, 10),
        "the maximise button restores the window");
  RECT frame;
  ::GetWindowRect(editor.Form(), &frame);
  // Holds only if an earlier edit run left the restored place at kLeft, kTop, kWidth x kHeight.
  Check(frame.left == kLeft && frame.top == kTop && frame.right - frame.left == kWidth &&
            frame.bottom - frame.top == kHeight,
        "restored, it takes the place it had before it was maximised");
  CloseEditor(editor.Form());
}

// Ctrl+D from the keyboard (input that the window system delivers to the focused window).
void DeleteByKeyboard() {
  Editor editor(WaitForEditor());
  // The click gives the editor the focus, so the real keys below reach it.
  editor.ClickInto(L"cxTextEditName");
  INPUT keys[4] = {};
  // Control down, D down, D up, Control up, all in one SendInput.
  const WORD sequence[4][2] = {
      {VK_CONTROL, 0}, {'D', 0}, {'D', KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = sequence[i][0];
    keys[i].ki.dwFlags = sequence[i][1];
  }
  ::SendInput(4, keys, sizeof(INPUT));
  Check(WaitFor([&] { return !::IsWindow(editor.Form()); }, 20),
        "Ctrl+D deletes the set and closes the window without a question");
}

// The keyboard as a person uses it: keys through the window system's input, to whichever window
// has the focus.
void SendKeys(std::initializer_list<WORD> held, WORD key) {
  // Modifiers go down in order, the key is pressed and released, the modifiers go up in reverse;
  // key 0 sends the modifiers alone. One SendInput keeps other input from slipping in between.
  std::vector<INPUT> keys;
  auto add = [&](WORD code, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = flags;
    keys.push_back(input);
  };
  for (WORD modifier : held) add(modifier, 0);
  if (key) {
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
  }
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) add(*it, KEYEVENTF_KEYUP);
  ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  Pause(300);
}

void TypeKeys(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    // Each character goes as a Unicode key event, independent of the keyboard layout, and reaches
    // the focused window as a character.
    keys[0].ki.wScan = keys[1].ki.wScan = c;
    keys[0].ki.dwFlags = KEYEVENTF_UNICODE;
    keys[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
  }
  Pause(300);
}

// The window driven by the keyboard alone: the tab order, the key tips, the shortcuts, a failed
// check on the preview page that must not move the focus to the hidden settings, Alt+F4.
void Keys(const std::wstring& shots) {
  Editor editor(WaitForEditor());
  // Fetched once: the controls keep their handles when the pages switch.
  const HWND name = editor.EditOf(L"cxTextEditName"), description = editor.EditOf(L"cxMemoDesc");
  const HWND fileName = editor.EditOf(L"cxTextEditFileName");
  const HWND folder = editor.EditOf(L"cxShellPath");
  const HWND list = editor.Named(L"cxGridPreview");
  Check(WaitFor([&] { return editor.Focused() == name; }, 10), "the focus starts in the name");
  // The cycle is name, description, file name, folder, and back to name.
  const std::pair<HWND, const char*> tabOrder[] = {
      {description, "description"}, {fileName, "file name"}, {folder, "folder"}, {name, "name"}};
  for (const auto& [window, what] : tabOrder) {
    SendKeys({}, VK_TAB);
    Check(editor.Focused() == window, std::string("Tab goes on to the ") + what);
  }
  // From name back to folder; two more Shift+Tab go folder, file name, description.
  SendKeys({VK_SHIFT}, VK_TAB);
  Check(editor.Focused() == folder, "Shift+Tab goes back to the folder");
  SendKeys({VK_SHIFT}, VK_TAB);
  SendKeys({VK_SHIFT}, VK_TAB);
  Check(editor.Focused() == description, "Shift+Tab goes back to the description");
  // Ctrl+End moves to the description's end for the appended text; Shift+Tab returns to the name,
  // then Home, Shift+End and Delete empty it.
  SendKeys({VK_CONTROL}, VK_END);
  TypeKeys(L" (keys)");
  SendKeys({VK_SHIFT}, VK_TAB);
  SendKeys({}, VK_HOME);
  SendKeys({VK_SHIFT}, VK_END);
  SendKeys({}, VK_DELETE);
  Check(Text(name).empty(), "the name is emptied by keys");

  // Alt alone shows the key tips; X then picks Export Preview.
  SendKeys({}, VK_MENU);
  Screenshot(shots, L"keytips");
  SendKeys({}, 'X');
  Check(::IsWindowVisible(list), "Alt, then X (Export Preview's key tip) shows the preview");
  SendKeys({}, VK_TAB);
  Check(editor.Focused() == list, "Tab reaches the preview list");
  Check(::SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1,
        "the list shows where its focus is: the first row is selected");
  Screenshot(shots, L"keys-preview");
  // The name is empty, so Ctrl+S must report it in a box; Enter closes that box and the focus must
  // stay on the list.
  SendKeys({VK_CONTROL}, 'S');
  Check(OpenMessageBoxText(editor.Process()) == L"Name of export set cannot be empty",
        "Ctrl+S on the preview page reports the empty name");
  SendKeys({}, VK_RETURN);
  Check(OpenMessageBoxText(editor.Process()).empty(), "Enter closes the message");
  Check(WaitFor([&] { return editor.Focused() == list; }, 5),
        "the focus stays on the preview list, off the hidden name field");

  // Typing a name again lets Ctrl+S save without a box.
  SendKeys({VK_MENU}, 'E');
  Check(::IsWindowVisible(name), "Alt+E (Export Settings' key tip) shows the settings");
  Check(editor.Focused() == name, "the focus comes back to the first field");
  TypeKeys(L"Meters North");
  SendKeys({VK_CONTROL}, 'S');
  editor.NoMessageBox("Ctrl+S with a name");
  SendKeys({VK_MENU}, VK_F4);
  Check(WaitFor([&] { return !::IsWindow(editor.Form()); }, 20), "Alt+F4 closes the window");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The program name is left out, so args[0] is the command.
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  try {
    // Dispatch checks command and argument count together; exit code 0 means every check passed, 1
    // a failure, 2 a usage error.
    if (args.size() == 2 && args[0] == L"edit") {
      Edit(args[1]);
    } else if (args.size() == 3 && args[0] == L"look") {
      Look(args[1], args[2]);
    } else if (args.size() == 1 && args[0] == L"maximize") {
      MaximizeAndClose();
    } else if (args.size() == 2 && args[0] == L"reopen-maximized") {
      ReopenMaximized(args[1]);
    } else if (args.size() == 2 && args[0] == L"keys") {
      Keys(args[1]);
    } else if (args.size() == 1 && args[0] == L"delete") {
      DeleteByKeyboard();
    } else {
      std::fprintf(stderr,
                   "usage: editor_driver edit SHOTS | look SHOTS NAME | maximize | "
                   "reopen-maximized SHOTS | keys SHOTS | delete\n");
      return 2;
    }
  } catch (const std::exception& error) {
    std::printf("FAILED: %s\n", error.what());
    return 1;
  }
  return 0;
}
