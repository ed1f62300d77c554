// Native image lists and icons made from the glyphs that the form's image lists name.
#pragma once

#include <map>

#include "String.h"
#include "forms/Settings.h"
#include "win32/forms/WindowsHeaders.h"

namespace rtl::win32 {

class TGlyphImages {
 public:
  TGlyphImages() = default;
  ~TGlyphImages();
  TGlyphImages(const TGlyphImages&) = delete;
  TGlyphImages& operator=(const TGlyphImages&) = delete;

  // Glyphs are drawn at the list's size scaled from 96 pixels per inch to `dpi`.
  void SetDpi(int dpi);
  // The native list of an image list, made on first use; transparent where the glyph is.
  HIMAGELIST ListOf(const TImageList& list);
  // Draws glyph `index` of a list at (x, y); nothing for an index the list does not have.
  void Draw(const TImageList* list, int index, HDC dc, int x, int y);

 private:
  void Clear();
  std::map<const TImageList*, HIMAGELIST> lists_;
  int dpi_ = 96;
};

// An icon of a named picture at a size (16 or 32); the caller destroys it.
HICON CreateGlyphIcon(StringView name, int size);

}  // namespace rtl::win32
