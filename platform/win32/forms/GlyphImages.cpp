/*
 * Turns named glyphs into window-system images. TGlyphImages builds one native image list per form
 * image list on first use, sized for its current DPI, and keeps it until the DPI changes or the
 * object is destroyed. CreateGlyphIcon makes a standalone icon from a colour bitmap and a
 * monochrome mask.
 */
#include "win32/forms/GlyphImages.h"

#include <vector>

#include "forms/Glyphs.h"

namespace rtl::win32 {

namespace {

COLORREF ColourRef(TRgb colour) {
  return RGB(colour.r, colour.g, colour.b);
}

// A top-down 32-bit DIB section holding the picture; an icon's transparent pixels are black.
HBITMAP CreateBitmap(const TGlyphImage& image, bool forIcon = false) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  // A negative height makes rows run top-down, so pixel i is row i / width, column i % width, the
  // order of image.pixels.
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* pixels = static_cast<uint32_t*>(bits);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const TRgb& p = image.pixels[i];
    if (forIcon && p == image.transparent) {
      pixels[i] = 0;
      continue;
    }
    // Packs 0x00RRGGBB, which the DIB holds as blue, green, red bytes with the top byte left 0.
    pixels[i] = static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b;
  }
  return bitmap;
}

// The AND mask of an icon: set where the picture is transparent.
HBITMAP CreateMask(const TGlyphImage& image) {
  // Monochrome rows are padded to 16-bit words: a width of 20 gives (35 / 16) * 2 = 4 bytes per
  // row.
  const int stride = ((image.width + 15) / 16) * 2;
  std::vector<uint8_t> bits(static_cast<size_t>(stride * image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the high bit, so x = 10 sets 0x20 in byte 1 of its row.
      if (!image.Opaque(x, y)) bits[static_cast<size_t>(y * stride + x / 8)] |= 0x80 >> (x % 8);
    }
  }
  return ::CreateBitmap(image.width, image.height, 1, 1, bits.data());
}

}  // namespace

TGlyphImages::~TGlyphImages() {
  Clear();
}

void TGlyphImages::Clear() {
  for (auto& [list, native] : lists_) ::ImageList_Destroy(native);
  lists_.clear();
}

void TGlyphImages::SetDpi(int dpi) {
  // An unchanged DPI keeps the cached lists; a new one drops them all, and each is rebuilt at the
  // new size on its next use.
  if (dpi == dpi_) return;
  Clear();
  dpi_ = dpi;
}

HIMAGELIST TGlyphImages::ListOf(const TImageList& list) {
  if (auto found = lists_.find(&list); found != lists_.end()) return found->second;
  // Lists are square, sized from the width alone: 16 at 144 DPI gives 24.
  const int size = ::MulDiv(list.Width(), dpi_, 96);
  HIMAGELIST native = ::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, list.Count(), 0);
  for (const String& name : list.Glyphs()) {
    const TGlyphImage image = DrawGlyph(name, size, list.Disabled());
    // The glyph's transparent colour becomes the mask colour when the bitmap is added; the list
    // keeps its own copy, so the bitmap is deleted right after.
    HBITMAP bitmap = CreateBitmap(image);
    ::ImageList_AddMasked(native, bitmap, ColourRef(image.transparent));
    ::DeleteObject(bitmap);
  }
  lists_[&list] = native;
  return native;
}

void TGlyphImages::Draw(const TImageList* list, int index, HDC dc, int x, int y) {
  if (!list || index < 0 || index >= list->Count()) return;
  ::ImageList_Draw(ListOf(*list), index, dc, x, y, ILD_TRANSPARENT);
}

HICON CreateGlyphIcon(StringView name, int size) {
  const TGlyphImage image = DrawGlyph(name, size);
  ICONINFO info = {};
  info.fIcon = TRUE;
  info.hbmColor = CreateBitmap(image, true);
  info.hbmMask = CreateMask(image);
  // The system copies both bitmaps into the icon, so they are deleted whether or not the icon was
  // made; a null icon goes back to the caller.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return icon;
}

}  // namespace rtl::win32
