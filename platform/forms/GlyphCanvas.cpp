/*
 * Rasterises glyph shapes into a supersampled grid and averages that grid down to pixels. Every
 * shape method ends in Paint, which visits the sample cells of a design-space box, asks an inside
 * test at each cell centre and stores the shade's colour there. Later shapes therefore overwrite
 * earlier ones, and pictures are built back to front. Resolve is called once drawing is done; it
 * only reads the grid, so more shapes can follow and be resolved again.
 */
#include "forms/GlyphCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rtl {

namespace {

// Radians per degree; dividing atan2's radians by it gives degrees.
constexpr double kDegrees = std::numbers::pi / 180.0;

// The 3 × 5 cells of each digit, top row first, one bit per cell (left cell highest).
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Distance from (x, y) to the nearest point of segment ab. t is the point's projection on the
// segment's line, clamped to the ends, so beyond either end the distance is measured to that
// endpoint. This gives Line its round caps and Polyline its round joints. A zero-length segment
// measures to a.
double DistanceToSegment(double x, double y, TPoint2 a, TPoint2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

}  // namespace

// Each channel moves the fraction t of the way and is rounded. Example: 0 to 255 at t = 0.5 gives
// 127.5, rounded to 128. t is clamped to 0–1 because Paint widens boxes to whole cells, so a
// gradient can be sampled slightly outside its own box; such samples keep the end colour.
TRgb Mix(TRgb a, TRgb b, double t) {
  auto channel = [t](uint8_t from, uint8_t to) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * std::clamp(t, 0.0, 1.0)));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// grid_ is the side of the sample grid, kSamples cells per pixel each way; a 16-pixel glyph gives
// a 64 × 64 grid. Every cell starts uncovered.
TGlyphCanvas::TGlyphCanvas(int size, TRgb transparent)
    : size_(size),
      grid_(size * kSamples),
      transparent_(transparent),
      colour_(static_cast<size_t>(grid_ * grid_)),
      covered_(static_cast<size_t>(grid_ * grid_), 0) {}

void TGlyphCanvas::Paint(double x0, double y0, double x1, double y1, const Inside& inside,
                         const Shade& shade) {
  // scale is sample cells per design unit, 2 for a 16-pixel glyph. The box is widened outward to
  // whole cells and clipped to the grid, so coordinates outside 0–32 are dropped without error.
  const double scale = grid_ / kDesignSize;
  const int i0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) * scale)));
  const int i1 = std::min(grid_, static_cast<int>(std::ceil(std::max(x0, x1) * scale)));
  const int j0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) * scale)));
  const int j1 = std::min(grid_, static_cast<int>(std::ceil(std::max(y0, y1) * scale)));
  for (int j = j0; j < j1; ++j) {
    // Cells are tested at their centres, in design units.
    const double y = (j + 0.5) / scale;
    for (int i = i0; i < i1; ++i) {
      const double x = (i + 0.5) / scale;
      if (!inside(x, y)) continue;
      // Whatever an earlier shape left here is overwritten, and a covered cell never becomes
      // uncovered again.
      const auto at = static_cast<size_t>(j * grid_ + i);
      colour_[at] = shade(x, y);
      covered_[at] = 1;
    }
  }
}

void TGlyphCanvas::Rect(double x0, double y0, double x1, double y1, TRgb colour) {
  Paint(
      x0, y0, x1, y1, [](double, double) { return true; },
      [colour](double, double) { return colour; });
}

void TGlyphCanvas::VerticalGradient(double x0, double y0, double x1, double y1, TRgb top,
                                    TRgb bottom) {
  Paint(
      x0, y0, x1, y1, [](double, double) { return true; },
      [=](double, double y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); });
}

void TGlyphCanvas::Frame(double x0, double y0, double x1, double y1, double width, TRgb colour) {
  // All four bands lie inside the rectangle. Each corner is painted twice in the same colour.
  Rect(x0, y0, x1, y0 + width, colour);
  Rect(x0, y1 - width, x1, y1, colour);
  Rect(x0, y0, x0 + width, y1, colour);
  Rect(x1 - width, y0, x1, y1, colour);
}

void TGlyphCanvas::Ellipse(double cx, double cy, double rx, double ry, TRgb colour) {
  EllipseGradient(cx, cy, rx, ry, colour, colour);
}

void TGlyphCanvas::EllipseGradient(double cx, double cy, double rx, double ry, TRgb top,
                                   TRgb bottom) {
  Paint(
      cx - rx, cy - ry, cx + rx, cy + ry,
      [=](double x, double y) {
        // Scales the point so that the ellipse becomes the unit circle.
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
      },
      [=](double, double y) { return Mix(top, bottom, (y - (cy - ry)) / (2 * ry)); });
}

void TGlyphCanvas::Arc(double cx, double cy, double r, double width, TRgb colour,
                       double fromDegrees, double toDegrees) {
  const double outer = r + width / 2, inner = r - width / 2;
  // A span of 360 degrees or more skips the angle test entirely.
  const bool full = toDegrees - fromDegrees >= 360;
  Paint(
      cx - outer, cy - outer, cx + outer, cy + outer,
      [=](double x, double y) {
        const double distance = std::hypot(x - cx, y - cy);
        if (distance > outer || distance < inner) return false;
        if (full) return true;
        // atan2 gives −180 to 180 degrees, and whole turns are added until the angle reaches
        // fromDegrees, so a span can run past 360. Example for 180 to 410: a point at 10 degrees
        // becomes 370 and is drawn; one at 90 becomes 450 and is not.
        double angle = std::atan2(y - cy, x - cx) / kDegrees;
        while (angle < fromDegrees) angle += 360;
        return angle <= toDegrees;
      },
      [colour](double, double) { return colour; });
}

void TGlyphCanvas::Polygon(std::initializer_list<TPoint2> points, TRgb colour) {
  Polygon(std::vector<TPoint2>(points), colour);
}

void TGlyphCanvas::Polygon(const std::vector<TPoint2>& points, TRgb colour) {
  // The box starts inverted, so the points alone set it; Paint clips whatever falls outside the
  // grid.
  double x0 = kDesignSize, y0 = kDesignSize, x1 = 0, y1 = 0;
  for (const TPoint2& p : points) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  Paint(
      x0, y0, x1, y1,
      [&points](double x, double y) {
        // Even-odd rule.
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const TPoint2 a = points[i], b = points[j];
          // A ray runs from the sample to the right. An edge counts when its ends lie on opposite
          // sides of y, which also keeps b.y − a.y nonzero, and when its crossing lies right of
          // the sample.
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
          }
        }
        return inside;
      },
      [colour](double, double) { return colour; });
}

void TGlyphCanvas::Line(double x0, double y0, double x1, double y1, double width, TRgb colour) {
  const double half = width / 2;
  Paint(
      std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
      std::max(y0, y1) + half,
      [=](double x, double y) {
        return DistanceToSegment(x, y, {x0, y0}, {x1, y1}) <= half;
      },
      [colour](double, double) { return colour; });
}

void TGlyphCanvas::Polyline(std::initializer_list<TPoint2> points, double width, TRgb colour) {
  // Points into the initializer list, which lives for the whole call; each point after the first
  // is joined to the one before it.
  const TPoint2* previous = nullptr;
  for (const TPoint2& point : points) {
    if (previous) Line(previous->x, previous->y, point.x, point.y, width, colour);
    previous = &point;
  }
}

void TGlyphCanvas::Digit(int digit, double x, double y, double cell, TRgb colour) {
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 3; ++column) {
      // 4 >> column tests the bit values 4, 2 and 1 for columns 0, 1 and 2, matching the
      // left-highest layout.
      if (kDigitRows[digit][row] & (4 >> column)) {
        Rect(x + column * cell, y + row * cell, x + (column + 1) * cell, y + (row + 1) * cell,
             colour);
      }
    }
  }
}

TGlyphImage TGlyphCanvas::Resolve() const {
  TGlyphImage image;
  image.width = image.height = size_;
  image.transparent = transparent_;
  image.pixels.assign(static_cast<size_t>(size_ * size_), transparent_);
  for (int py = 0; py < size_; ++py) {
    for (int px = 0; px < size_; ++px) {
      // Only covered samples are summed, so the edges of shapes are not blended toward the
      // transparent colour.
      int count = 0, r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const auto at = static_cast<size_t>((py * kSamples + sy) * grid_ + px * kSamples + sx);
          if (!covered_[at]) continue;
          ++count;
          r += colour_[at].r, g += colour_[at].g, b += colour_[at].b;
        }
      }
      // A pixel is drawn only when at least 8 of its 16 samples are covered; otherwise it keeps
      // the transparent fill.
      if (count * 2 < kSamples * kSamples) continue;
      // Rounded mean: adding count / 2 before dividing rounds halves up.
      TRgb colour{static_cast<uint8_t>((r + count / 2) / count),
                  static_cast<uint8_t>((g + count / 2) / count),
                  static_cast<uint8_t>((b + count / 2) / count)};
      // A drawn pixel never reads as the transparent colour.
      if (colour == transparent_) colour.g = colour.g > 0 ? colour.g - 1 : 1;
      image.pixels[static_cast<size_t>(py * size_ + px)] = colour;
    }
  }
  return image;
}

}  // namespace rtl
