// The folder chooser's drop-down: the shell's folder tree (the namespace that the system's own
// file dialogs show, from the desktop down) in a popup below the field, as wide as the
// definition asks. It opens at the field's folder; a click on a folder, or Enter, takes that
// folder's path; Escape or a click elsewhere closes it unchanged.
#pragma once

#include <functional>

#include "String.h"
#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

inline constexpr wchar_t kFolderDropDownClass[] = L"LHarbelFolderDropDown";

class TFolderDropDown {
 public:
  using TChosen = std::function<void(const String& path)>;
  TFolderDropDown() = default;
  ~TFolderDropDown();
  TFolderDropDown(const TFolderDropDown&) = delete;
  TFolderDropDown& operator=(const TFolderDropDown&) = delete;

  // Opens below `field` (screen coordinates); false when the shell's namespace is not there.
  bool Open(HWND owner, const RECT& field, int width, int height, HFONT font, const String& path,
            TChosen chosen);
  void Close();
  bool IsOpen() const { return popup_ != nullptr; }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Notify(const NMHDR& header);
  // Adds the folders inside the item's folder below it.
  void Fill(HTREEITEM parent);
  HTREEITEM Add(HTREEITEM parent, void* absoluteId);
  // Expands the tree down to the folder of `path` and selects it.
  void Reveal(const String& path);
  void Choose(HTREEITEM item);

  HWND popup_ = nullptr;
  HWND tree_ = nullptr;
  TChosen chosen_;
  bool choosing_ = false;
};

}  // namespace rtl::win32
