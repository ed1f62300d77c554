// glyphsheet OUTPUT.png: renders the glyph set of detail windows into one picture for a person
// to look at: per glyph its number, the 32 × 32 picture and its disabled form, and below them
// the 16 × 16 picture and its disabled form, every pixel drawn as a 2 × 2 block. Transparent
// pixels show as a light checkerboard.
#include <cstdio>
#include <vector>

#include "PngWriter.h"
#include "forms/GlyphCanvas.h"
#include "forms/Glyphs.h"

namespace {

constexpr int kZoom = 2;
constexpr int kColumns = 9;
// Each cell holds two 32-pixel pictures side by side with a 4-pixel gap, zoomed, plus a 20-pixel
// margin: 2 × (32 + 4 + 32) + 20 = 156 sheet pixels wide.
constexpr int kCellWidth = kZoom * (32 + 4 + 32) + 20;
constexpr int kLabelHeight = 16;
// The height is the digit label, then the 32-pixel row, a 4-pixel gap and the 16-pixel row,
// zoomed, plus a 14-pixel margin: 16 + 2 × 52 + 14 = 134.
constexpr int kCellHeight = kLabelHeight + kZoom * (32 + 4 + 16) + 14;
constexpr rtl::TRgb kBackground{255, 255, 255};
constexpr rtl::TRgb kChecker{226, 226, 232};
constexpr rtl::TRgb kLabel{60, 60, 70};

class Sheet {
 public:
  Sheet(int width, int height)
      : width_(width), height_(height), rgb_(static_cast<size_t>(width * height * 3), 255) {}

  // Coordinates outside the sheet are dropped without drawing, so callers may draw near or over
  // the edges. Pixel (x, y) starts at byte (y × width + x) × 3.
  void Set(int x, int y, rtl::TRgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const auto at = static_cast<size_t>((y * width_ + x) * 3);
    rgb_[at] = colour.r, rgb_[at + 1] = colour.g, rgb_[at + 2] = colour.b;
  }

  void Glyph(const rtl::TGlyphImage& image, int left, int top) {
    for (int y = 0; y < image.height * kZoom; ++y) {
      for (int x = 0; x < image.width * kZoom; ++x) {
        const int gx = x / kZoom, gy = y / kZoom;
        // The checkerboard is counted in sheet pixels from the glyph's own corner, so each square
        // is 4 × 4 sheet pixels, which is 2 × 2 glyph pixels at zoom 2.
        const bool checker = ((x / 4) + (y / 4)) % 2 == 0;
        Set(left + x, top + y,
            image.Opaque(gx, gy) ? image.At(gx, gy) : (checker ? kChecker : kBackground));
      }
    }
  }

  // Always draws two digits, so 7 shows as "07". The digits are drawn at scale 4 on a 32-pixel
  // canvas; only its top-left 26 × 20 pixels are read back, and each is halved onto the sheet,
  // giving a 13 × 10 label.
  void Number(int value, int left, int top) {
    rtl::TGlyphCanvas canvas(32, kBackground);
    const int tens = value / 10, ones = value % 10;
    canvas.Digit(tens, 0, 0, 4, kLabel);
    canvas.Digit(ones, 14, 0, 4, kLabel);
    const rtl::TGlyphImage digits = canvas.Resolve();
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 26; ++x) {
        if (digits.Opaque(x, y)) Set(left + x / 2, top + y / 2, kLabel);
      }
    }
  }

  std::vector<uint8_t> Png() const {
    return png::EncodeRgb(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_), rgb_);
  }

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyphsheet OUTPUT.png\n");
    return 2;
  }
  const auto& names = rtl::GlyphSetNames();
  // Ceiling division, so a partly filled last row still gets space: for example, 20 names with 9
  // columns need 3 rows.
  const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
  Sheet sheet(kColumns * kCellWidth, rows * kCellHeight);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    // The offsets of 10 and 6 put the content inside the cell's margins.
    const int left = (i % kColumns) * kCellWidth + 10;
    const int top = (i / kColumns) * kCellHeight + 6;
    sheet.Number(i, left, top);
    const int glyphTop = top + kLabelHeight;
    sheet.Glyph(rtl::DrawGlyph(names[static_cast<size_t>(i)], 32), left, glyphTop);
    // The disabled form sits 2 × 36 = 72 pixels to the right: the 32-pixel width plus the 4-pixel
    // gap, zoomed.
    sheet.Glyph(rtl::DrawGlyph(names[static_cast<size_t>(i)], 32, true), left + kZoom * 36,
                glyphTop);
    // The 16-pixel row starts below the zoomed 32-pixel row and its 4-pixel gap.
    const int smallTop = glyphTop + kZoom * 36;
    sheet.Glyph(rtl::DrawGlyph(names[static_cast<size_t>(i)], 16), left, smallTop);
    sheet.Glyph(rtl::DrawGlyph(names[static_cast<size_t>(i)], 16, true), left + kZoom * 36,
                smallTop);
  }
  const std::vector<uint8_t> file = sheet.Png();
  std::FILE* out = std::fopen(argv[1], "wb");
  // A failure to open, a short write or an error from closing all end with exit status 1.
  if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out)) {
    std::fprintf(stderr, "glyphsheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
