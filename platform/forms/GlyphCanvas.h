// A small rasteriser for glyphs drawn by code. Pictures are described in a 32 × 32 design space
// (x to the right, y downwards) and drawn at any pixel size with 4 × 4 supersampling. A glyph has
// no alpha channel: a pixel that the shapes cover by at least half gets the mean colour of its
// covered samples, every other pixel gets the transparent colour.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace rtl {

struct TRgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

struct TGlyphImage {
  int width = 0;
  int height = 0;
  TRgb transparent;
  std::vector<TRgb> pixels;  // row by row, top row first

  const TRgb& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  bool Opaque(int x, int y) const { return !(At(x, y) == transparent); }
};

struct TPoint2 {
  double x, y;
};

class TGlyphCanvas {
 public:
  static constexpr double kDesignSize = 32.0;

  TGlyphCanvas(int size, TRgb transparent);

  int Size() const { return size_; }
  // `pixels` device pixels in design units: outlines stay one pixel wide at every size.
  double Px(double pixels) const { return pixels * kDesignSize / size_; }

  void Rect(double x0, double y0, double x1, double y1, TRgb colour);
  void VerticalGradient(double x0, double y0, double x1, double y1, TRgb top, TRgb bottom);
  // A rectangle's outline of the given width, inside the rectangle.
  void Frame(double x0, double y0, double x1, double y1, double width, TRgb colour);
  void Ellipse(double cx, double cy, double rx, double ry, TRgb colour);
  void EllipseGradient(double cx, double cy, double rx, double ry, TRgb top, TRgb bottom);
  // A circular band of the given width around radius r, from one angle to another (degrees,
  // clockwise from three o'clock, as y grows downwards).
  void Arc(double cx, double cy, double r, double width, TRgb colour, double fromDegrees = 0,
           double toDegrees = 360);
  void Polygon(std::initializer_list<TPoint2> points, TRgb colour);
  void Polygon(const std::vector<TPoint2>& points, TRgb colour);
  void Line(double x0, double y0, double x1, double y1, double width, TRgb colour);
  // A line through several points, each segment as Line draws it, with round joints.
  void Polyline(std::initializer_list<TPoint2> points, double width, TRgb colour);
  // A digit 0-9 of a 3 × 5 cell font, its top left corner at (x, y).
  void Digit(int digit, double x, double y, double cell, TRgb colour);

  TGlyphImage Resolve() const;

 private:
  using Inside = std::function<bool(double x, double y)>;
  using Shade = std::function<TRgb(double x, double y)>;
  void Paint(double x0, double y0, double x1, double y1, const Inside& inside, const Shade& shade);

  static constexpr int kSamples = 4;
  int size_;
  int grid_;
  TRgb transparent_;
  std::vector<TRgb> colour_;
  std::vector<uint8_t> covered_;
};

// A colour between a and b: t = 0 gives a, t = 1 gives b.
TRgb Mix(TRgb a, TRgb b, double t);

}  // namespace rtl
