/*
 * Shows the shell namespace as a tree in a topmost popup under a field, lets the user pick a
 * folder, and passes that folder's file-system path to a callback. Open creates the popup and the
 * tree, adds the desktop as the root, fills its first level and walks down to the given path with
 * Reveal. Deeper levels are filled by Fill only when an item expands. Each tree item keeps an
 * absolute item id in its lParam, which is freed when the tree deletes the item. Choosing or
 * dismissing hides the popup and posts WM_CLOSE, and WM_NCDESTROY clears both window handles.
 */
#include "win32/forms/FolderDropDown.h"

#include <shellapi.h>
#include <shlobj.h>

#include "Application.h"
#include "win32/forms/FormWindow.h"

namespace rtl::win32 {

namespace {

using Pidl = PIDLIST_ABSOLUTE;

// Reads back the absolute id that Add stored in the item's lParam; the tree item keeps owning it.
Pidl ItemId(HWND tree, HTREEITEM item) {
  TVITEMW data = {};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  TreeView_GetItem(tree, &data);
  return reinterpret_cast<Pidl>(data.lParam);
}

// The shell folder that an absolute id names (the desktop for the empty id).
IShellFolder* FolderOf(Pidl id) {
  IShellFolder* desktop = nullptr;
  if (FAILED(::SHGetDesktopFolder(&desktop))) return nullptr;
  // An empty id (first cb of zero) names the desktop itself, so the desktop reference is returned
  // as is, and the caller releases it like any bound folder.
  if (id->mkid.cb == 0) return desktop;
  IShellFolder* folder = nullptr;
  // On failure folder stays null, and Fill then marks the item as having no subfolders.
  desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
  desktop->Release();
  return folder;
}

}  // namespace

TFolderDropDown::~TFolderDropDown() {
  Close();
}

bool TFolderDropDown::Open(HWND owner, const RECT& field, int width, int height, HFONT font,
                           const String& path, TChosen chosen) {
  // Any earlier popup is destroyed first, so one object shows at most one drop-down.
  Close();
  Pidl desktop = nullptr;
  // The desktop id becomes the root item's lParam at the Add below and is freed with that item;
  // only the failure path frees it here.
  if (FAILED(::SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, &desktop))) return false;
  // `this` is passed as the creation parameter so WindowProc can find the object from WM_NCCREATE
  // onwards.
  popup_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kFolderDropDownClass, L"",
                             WS_POPUP | WS_BORDER, field.left, field.bottom, width, height, owner,
                             nullptr, ModuleInstance(), this);
  if (!popup_) {
    ::CoTaskMemFree(desktop);
    return false;
  }
  RECT area;
  ::GetClientRect(popup_, &area);
  tree_ = ::CreateWindowExW(0, WC_TREEVIEWW, L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            0, 0, Width(area), Height(area), popup_, nullptr, ModuleInstance(),
                            nullptr);
  ::SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SHFILEINFOW info = {};
  // With SHGFI_SYSICONINDEX the call returns the system small-icon list, and the icon indexes that
  // Add stores point into that list.
  auto images = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(desktop), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (images) TreeView_SetImageList(tree_, images, TVSIL_NORMAL);
  chosen_ = std::move(chosen);
  HTREEITEM root = Add(TVI_ROOT, desktop);
  Fill(root);
  TreeView_Expand(tree_, root, TVE_EXPAND);
  TreeView_SelectItem(tree_, root);
  // Reveal runs after the root is filled and selected, so an empty or unparsable path leaves the
  // desktop selected.
  Reveal(path);
  ::ShowWindow(popup_, SW_SHOW);
  ::SetFocus(tree_);
  return true;
}

// The tree frees its items' ids as they go; the window forgets itself last (WM_NCDESTROY).
void TFolderDropDown::Close() {
  if (popup_) ::DestroyWindow(popup_);
}

// Takes ownership of absoluteId: the new item keeps it in lParam, and TVN_DELETEITEM frees it.
HTREEITEM TFolderDropDown::Add(HTREEITEM parent, void* absoluteId) {
  auto id = static_cast<Pidl>(absoluteId);
  SHFILEINFOW info = {};
  ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(id), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = info.szDisplayName;
  insert.item.iImage = insert.item.iSelectedImage = info.iIcon;
  insert.item.cChildren = 1;  // known once expanded
  insert.item.lParam = reinterpret_cast<LPARAM>(id);
  return TreeView_InsertItem(tree_, &insert);
}

void TFolderDropDown::Fill(HTREEITEM parent) {
  // An item that already has children was filled before, so expanding it again adds no duplicates.
  if (TreeView_GetChild(tree_, parent)) return;
  Pidl parentId = ItemId(tree_, parent);
  IShellFolder* folder = FolderOf(parentId);
  bool any = false;
  if (folder) {
    IEnumIDList* children = nullptr;
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &children) == S_OK && children) {
      PITEMID_CHILD child = nullptr;
      while (children->Next(1, &child, nullptr) == S_OK) {
        // ILCombine builds a new absolute id that Add hands to the tree; the child-relative id
        // from the enumerator is freed right after.
        Add(parent, ::ILCombine(parentId, child));
        ::CoTaskMemFree(child);
        any = true;
      }
      children->Release();
    }
    folder->Release();
  }
  // Clearing cChildren removes the expand button, also when the folder could not be bound or
  // enumerated.
  if (!any) {
    TVITEMW item = {};
    item.mask = TVIF_CHILDREN;
    item.hItem = parent;
    item.cChildren = 0;
    TreeView_SetItem(tree_, &item);
  }
}

void TFolderDropDown::Reveal(const String& path) {
  if (path.empty()) return;
  Pidl target = nullptr;
  if (FAILED(::SHParseDisplayName(Wide(path).c_str(), nullptr, &target, 0, nullptr))) return;
  HTREEITEM item = TreeView_GetRoot(tree_);
  // Down from the desktop, through the folders that hold the target.
  for (bool deeper = true; deeper && !::ILIsEqual(ItemId(tree_, item), target);) {
    deeper = false;
    Fill(item);
    for (HTREEITEM child = TreeView_GetChild(tree_, item); child;
         child = TreeView_GetNextSibling(tree_, child)) {
      Pidl id = ItemId(tree_, child);
      // ILIsParent with FALSE accepts any ancestor, not only the direct parent. Example: for a
      // target three levels below a root child, that child matches, and the walk steps into it and
      // repeats one level further until an item equals the target. When no child matches, the walk
      // stops and the deepest item reached gets selected.
      if (::ILIsEqual(id, target) || ::ILIsParent(id, target, FALSE)) {
        TreeView_Expand(tree_, item, TVE_EXPAND);
        item = child;
        deeper = true;
        break;
      }
    }
  }
  ::CoTaskMemFree(target);
  TreeView_SelectItem(tree_, item);
  TreeView_EnsureVisible(tree_, item);
}

// Called from the tree's own notifications: the popup hides now and goes once they are done.
void TFolderDropDown::Choose(HTREEITEM item) {
  wchar_t path[MAX_PATH] = {};
  // SHGetPathFromIDListW fails for items with no file-system path, and then the callback is not
  // called.
  const bool folderOnDisk = item && ::SHGetPathFromIDListW(ItemId(tree_, item), path);
  ::ShowWindow(popup_, SW_HIDE);
  ::PostMessageW(popup_, WM_CLOSE, 0, 0);
  // The callback runs after the popup is hidden but before the posted WM_CLOSE is handled, so the
  // tree still exists while it runs.
  if (folderOnDisk && chosen_) chosen_(FromWide(path));
}

LRESULT TFolderDropDown::Notify(const NMHDR& header) {
  if (header.hwndFrom != tree_) return 0;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      // Filling during TVN_ITEMEXPANDING adds the children before the tree shows the item
      // expanded.
      if (change.action & TVE_EXPAND) Fill(change.itemNew.hItem);
      return 0;
    }
    case TVN_DELETEITEMW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      ::CoTaskMemFree(reinterpret_cast<void*>(change.itemOld.lParam));
      return 0;
    }
    // NM_CLICK carries no point, so the cursor position is read and hit-tested; clicks on buttons
    // or lines lack TVHT_ONITEM and only expand or collapse.
    case NM_CLICK: {
      TVHITTESTINFO hit = {};
      ::GetCursorPos(&hit.pt);
      ::ScreenToClient(tree_, &hit.pt);
      HTREEITEM item = TreeView_HitTest(tree_, &hit);
      if (item && (hit.flags & TVHT_ONITEM)) Choose(item);
      return 0;
    }
    case TVN_KEYDOWN: {
      const auto& key = reinterpret_cast<const NMTVKEYDOWN&>(header);
      // Enter with no selection passes null to Choose, which then only closes the popup.
      if (key.wVKey == VK_RETURN) Choose(TreeView_GetSelection(tree_));
      if (key.wVKey == VK_ESCAPE) {
        ::ShowWindow(popup_, SW_HIDE);
        ::PostMessageW(popup_, WM_CLOSE, 0, 0);
      }
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT CALLBACK TFolderDropDown::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFolderDropDown*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // popup_ is set only after CreateWindowExW returns, so messages sent during creation fall
  // through to DefWindowProcW.
  if (!self || self->popup_ != window) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  bool handled = false;
  Application().RunHandler([&] {
    if (message == WM_NOTIFY) {
      result = self->Notify(*reinterpret_cast<const NMHDR*>(lParam));
      handled = true;
    } else if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
      // A click elsewhere closes the drop-down, after the activation has moved on.
      ::PostMessageW(window, WM_CLOSE, 0, 0);
      handled = true;
    } else if (message == WM_CLOSE) {
      // Close calls DestroyWindow itself, so WM_CLOSE is not passed on to DefWindowProcW.
      self->Close();
      handled = true;
    } else if (message == WM_NCDESTROY) {
      // Clearing the handles makes IsOpen false and turns later Close calls into no-ops.
      self->popup_ = nullptr;
      self->tree_ = nullptr;
    }
  });
  // WM_NCDESTROY and every message not marked handled still get default handling.
  return handled ? result : ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace rtl::win32
