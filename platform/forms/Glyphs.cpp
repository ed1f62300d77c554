/*
 * Builds the named glyphs from two static tables of pictures, each a drawing function paired with
 * a transparent colour. DrawGlyph looks a name up, draws the picture on a fresh canvas of the
 * requested pixel size, resolves it, and can turn the result grey. Each picture is composed from
 * the helper pieces, all in 32-unit design coordinates and painted back to front. A piece usually
 * lays down an outline shape first and then a fill inset by c.Px(1), so a one-device-pixel outline
 * stays visible at every size.
 */
#include "forms/Glyphs.h"

#include <algorithm>

#include "forms/Control.h"

namespace rtl {

namespace {

using Canvas = TGlyphCanvas;

// Colours shared by several pictures.
constexpr TRgb kOutline{64, 64, 72};
constexpr TRgb kPaper{250, 250, 246};
constexpr TRgb kPaperShade{214, 218, 226};
constexpr TRgb kTextLine{150, 158, 172};
constexpr TRgb kBlueLight{110, 170, 240};
constexpr TRgb kBlueDark{24, 78, 168};
constexpr TRgb kOrange{245, 140, 20};
constexpr TRgb kOrangeDark{200, 96, 0};
constexpr TRgb kRedLight{236, 86, 70};
constexpr TRgb kRedDark{170, 28, 20};
constexpr TRgb kGreen{46, 160, 60};
constexpr TRgb kYellow{250, 210, 70};
constexpr TRgb kYellowDark{214, 160, 30};
constexpr TRgb kGreyLight{214, 214, 214};
constexpr TRgb kGreyDark{120, 120, 126};
constexpr TRgb kBlack{32, 32, 32};
constexpr TRgb kSoftWhite{252, 252, 252};

// ---- pieces -----------------------------------------------------------------------------------

void Page(Canvas& c, double x0, double y0, double x1, double y1, bool lines = true) {
  // The cut corner is 30% of the page width; for Page(c, 3, 1, 22, 29) the fold is 5.7 units.
  const double fold = (x1 - x0) * 0.3;
  c.Polygon({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}}, kOutline);
  const double w = c.Px(1);
  // The inset copy leaves the outline showing. The diagonal is inset by only half a pixel at each
  // end, so the outline keeps roughly the same thickness along the cut.
  c.Polygon({{x0 + w, y0 + w},
             {x1 - fold - w / 2, y0 + w},
             {x1 - w, y0 + fold + w / 2},
             {x1 - w, y1 - w},
             {x0 + w, y1 - w}},
            kPaper);
  // Shades the folded-over triangle under the cut corner.
  c.Polygon({{x1 - fold, y0 + w}, {x1 - fold, y0 + fold}, {x1 - w, y0 + fold}}, kPaperShade);
  if (!lines) return;
  // Text lines start two pixels below the fold and stop three pixels above the bottom. Their step
  // is Px(2) + 2 design units: 6 at 16 pixels, where one pixel is 2 units, and 4 at 32 pixels.
  for (double y = y0 + fold + c.Px(2); y < y1 - c.Px(3); y += c.Px(2) + 2) {
    c.Rect(x0 + c.Px(2) + 1, y, x1 - c.Px(2) - 1, y + c.Px(1), kTextLine);
  }
}

void Cylinder(Canvas& c, double x0, double y0, double x1, double y1, TRgb light, TRgb dark) {
  // The caps' vertical radius is a third of the horizontal one.
  const double cx = (x0 + x1) / 2, rx = (x1 - x0) / 2, ry = (x1 - x0) / 6;
  const double w = c.Px(1);
  c.Ellipse(cx, y1 - ry, rx, ry, kOutline);
  c.Rect(x0, y0 + ry, x1, y1 - ry, kOutline);
  c.Ellipse(cx, y1 - ry, rx - w, ry - w, dark);
  c.VerticalGradient(x0 + w, y0 + ry, x1 - w, y1 - ry, light, dark);
  // The top cap is painted last so that it covers the body's upper edge, and its fill is lightened
  // halfway to white.
  c.Ellipse(cx, y0 + ry, rx, ry, kOutline);
  c.Ellipse(cx, y0 + ry, rx - w, ry - w, Mix(light, kSoftWhite, 0.5));
  // The rings that make it a stack of disks.
  for (double y = y0 + ry + (y1 - y0 - 2 * ry) / 3; y < y1 - ry - 1; y += (y1 - y0 - 2 * ry) / 3) {
    c.Arc(cx, y - ry * 3.4, ry * 4.2, w, Mix(dark, kOutline, 0.5), 48, 132);
  }
}

void BlueDisc(Canvas& c) {
  c.Ellipse(16, 16, 15, 15, kBlueDark);
  c.EllipseGradient(16, 16, 15 - c.Px(1), 15 - c.Px(1), kBlueLight, kBlueDark);
}

void VerticalArrow(Canvas& c, bool down, TRgb colour) {
  // y mirrors the arrow about the middle for the upward form: y(6) becomes 26.
  auto y = [down](double v) { return down ? v : 32 - v; };
  c.Rect(12.5, y(6), 19.5, y(16), colour);
  c.Polygon({{7, y(14.5)}, {25, y(14.5)}, {16, y(26)}}, colour);
}

void Diskette(Canvas& c, double x0, double y0, double x1, double y1) {
  const double w = x1 - x0, h = y1 - y0, px = c.Px(1);
  // The top right corner is cut by 14% of the width.
  const double notch = w * 0.14;
  c.Polygon({{x0, y0}, {x1 - notch, y0}, {x1, y0 + notch}, {x1, y1}, {x0, y1}}, kOutline);
  c.VerticalGradient(x0 + px, y0 + px, x1 - px, y1 - px, {90, 130, 210}, {34, 70, 150});
  c.Rect(x0 + w * 0.2, y0 + px, x1 - w * 0.2, y0 + h * 0.42, kPaper);
  c.Rect(x0 + w * 0.26, y0 + h * 0.14, x1 - w * 0.26, y0 + h * 0.14 + px, kTextLine);
  c.Rect(x0 + w * 0.26, y0 + h * 0.27, x1 - w * 0.26, y0 + h * 0.27 + px, kTextLine);
  c.Rect(x0 + w * 0.24, y0 + h * 0.6, x1 - w * 0.24, y1 - px, {196, 200, 208});
  c.Rect(x0 + w * 0.56, y0 + h * 0.66, x0 + w * 0.68, y1 - px * 2, kGreyDark);
}

void Printer(Canvas& c, double x0, double y0, double x1, double y1) {
  const double w = x1 - x0, h = y1 - y0, px = c.Px(1);
  // Paper fed in at the top.
  c.Rect(x0 + w * 0.22, y0, x1 - w * 0.22, y0 + h * 0.45, kOutline);
  c.Rect(x0 + w * 0.22 + px, y0 + px, x1 - w * 0.22 - px, y0 + h * 0.45, kPaper);
  // Body.
  c.Rect(x0, y0 + h * 0.38, x1, y1 - h * 0.12, kOutline);
  c.VerticalGradient(x0 + px, y0 + h * 0.38 + px, x1 - px, y1 - h * 0.12 - px, {226, 226, 230},
                     {150, 150, 158});
  c.Rect(x1 - w * 0.2, y0 + h * 0.5, x1 - w * 0.1, y0 + h * 0.5 + c.Px(2), kGreen);
  // The printed sheet coming out.
  c.Rect(x0 + w * 0.2, y1 - h * 0.26, x1 - w * 0.2, y1, kOutline);
  c.Rect(x0 + w * 0.2 + px, y1 - h * 0.26 + px, x1 - w * 0.2 - px, y1 - px, kPaper);
}

void Window(Canvas& c, double x0, double y0, double x1, double y1) {
  const double px = c.Px(1);
  c.Rect(x0, y0, x1, y1, kOutline);
  c.Rect(x0 + px, y0 + px, x1 - px, y1 - px, kPaper);
  // The title bar takes the top fifth of the window.
  c.VerticalGradient(x0 + px, y0 + px, x1 - px, y0 + (y1 - y0) * 0.2, kBlueLight, kBlueDark);
}

void FormWithLines(Canvas& c, double x0, double y0, double x1, double y1) {
  Window(c, x0, y0, x1, y1);
  // Rows are 18% of the height apart, starting at 34%. Each row has a label line on the left and a
  // field box from 45% of the width. For FormWithLines(c, 11, 6, 31, 30) that gives four rows.
  const double step = (y1 - y0) * 0.18;
  for (double y = y0 + (y1 - y0) * 0.34; y < y1 - step * 0.6; y += step) {
    c.Rect(x0 + c.Px(2) + 1, y, x0 + (x1 - x0) * 0.38, y + c.Px(1), kTextLine);
    c.Rect(x0 + (x1 - x0) * 0.45, y - c.Px(1), x1 - c.Px(2) - 1, y + c.Px(2), kPaperShade);
  }
}

void HorizontalArrow(Canvas& c, double x0, double x1, double y, double thickness, TRgb colour,
                     TRgb edge) {
  // The head reaches 1.25 × thickness above and below the centre line; for thickness 4 the shaft
  // spans y ± 2, and the head spans y ± 5 and starts 5 units before x1.
  const double head = thickness * 1.25;
  const double px = c.Px(1);
  // The edge polygon is the same arrow grown by one pixel on every side and by 1.5 at the tip; the
  // coloured arrow painted over it leaves that margin as an outline.
  c.Polygon({{x0 - px, y - thickness / 2 - px},
             {x1 - head, y - thickness / 2 - px},
             {x1 - head, y - head - px},
             {x1 + px * 1.5, y},
             {x1 - head, y + head + px},
             {x1 - head, y + thickness / 2 + px},
             {x0 - px, y + thickness / 2 + px}},
            edge);
  c.Polygon({{x0, y - thickness / 2},
             {x1 - head, y - thickness / 2},
             {x1 - head, y - head},
             {x1, y},
             {x1 - head, y + head},
             {x1 - head, y + thickness / 2},
             {x0, y + thickness / 2}},
            colour);
}

void RedTile(Canvas& c) {
  c.Rect(3, 3, 29, 29, kRedDark);
  c.VerticalGradient(3 + c.Px(1), 3 + c.Px(1), 29 - c.Px(1), 29 - c.Px(1), kRedLight, kRedDark);
}

void DoubleChevron(Canvas& c, bool down) {
  auto y = [down](double v) { return down ? v : 32 - v; };
  const double width = 4.2;
  // Both dark passes, each wider by one pixel on either side, come before both orange passes.
  // Where the two chevrons come close, a dark pass of the second therefore cannot cover the orange
  // of the first.
  c.Polyline({{7, y(6)}, {16, y(14)}, {25, y(6)}}, width + c.Px(2), kOrangeDark);
  c.Polyline({{7, y(17)}, {16, y(25)}, {25, y(17)}}, width + c.Px(2), kOrangeDark);
  c.Polyline({{7, y(6)}, {16, y(14)}, {25, y(6)}}, width, kOrange);
  c.Polyline({{7, y(17)}, {16, y(25)}, {25, y(17)}}, width, kOrange);
}

void ClockFace(Canvas& c, double cx, double cy, double r, double rim, TRgb rimColour) {
  c.Ellipse(cx, cy, r, r, rimColour);
  c.Ellipse(cx, cy, r - rim, r - rim, kPaper);
  // Marks 0 to 3 point up, right, down and left. Each is 2.5 units long and starts one pixel
  // inside the rim.
  for (int mark = 0; mark < 4; ++mark) {
    const double dx = mark == 1 ? 1 : mark == 3 ? -1 : 0;
    const double dy = mark == 0 ? -1 : mark == 2 ? 1 : 0;
    const double outer = r - rim - c.Px(1), inner = outer - 2.5;
    c.Line(cx + dx * outer, cy + dy * outer, cx + dx * inner, cy + dy * inner, c.Px(1.5), kOutline);
  }
}

// ---- the pictures -----------------------------------------------------------------------------

void Help(Canvas& c) {
  BlueDisc(c);
  // Runs clockwise from nine o'clock over the top to 50 degrees past three o'clock, ending near
  // the polyline's first point.
  c.Arc(16, 11.5, 4.6, 3.6, kSoftWhite, 180, 410);
  c.Polyline({{19.3, 14.8}, {16, 17.5}, {16, 20}}, 3.6, kSoftWhite);
  c.Ellipse(16, 24.6, 2.2, 2.2, kSoftWhite);
}

void Delete(Canvas& c) {
  c.Line(7, 7, 25, 25, 5.5, kBlack);
  c.Line(25, 7, 7, 25, 5.5, kBlack);
}

void PrinterGlyph(Canvas& c) {
  Printer(c, 2, 3, 30, 30);
}

void PrintPreview(Canvas& c) {
  Page(c, 3, 1, 22, 29);
  // The handle comes first, so the lens ring and glass are painted over its inner end.
  c.Line(22.5, 22.5, 29.5, 29.5, 4.5, {110, 70, 40});
  c.Arc(18, 18, 6.2, 2.6, kOutline);
  c.Ellipse(18, 18, 4.9, 4.9, {196, 224, 250});
  // A thin highlight on the upper left of the glass.
  c.Arc(16.8, 16.8, 2.6, c.Px(1), kSoftWhite, 190, 260);
}

void PrintOptions(Canvas& c) {
  Printer(c, 1, 12, 20, 31);
  for (double y : {2.0, 13.0}) {
    c.Rect(20, y, 30, y + 10, kOutline);
    c.Rect(20 + c.Px(1), y + c.Px(1), 30 - c.Px(1), y + 10 - c.Px(1), kPaper);
    // Two check boxes, 10 units tall, at y 2 and 13, each with a tick.
    c.Polyline({{22, y + 5}, {24.5, y + 7.5}, {28.5, y + 2.5}}, 2.2, kGreen);
  }
}

void SaveData(Canvas& c) {
  Page(c, 2, 1, 19, 23);
  // Page, cylinder and diskette overlap in this order, each partly covering the one before.
  Cylinder(c, 9, 9, 23, 25, {255, 214, 120}, {200, 140, 30});
  Diskette(c, 17, 17, 31, 31);
}

void Save(Canvas& c) {
  Diskette(c, 3, 3, 29, 29);
}

void Next(Canvas& c) {
  BlueDisc(c);
  VerticalArrow(c, true, kSoftWhite);
}

void Previous(Canvas& c) {
  BlueDisc(c);
  VerticalArrow(c, false, kSoftWhite);
}

void New(Canvas& c) {
  Page(c, 6, 2, 26, 30, false);
}

void Open(Canvas& c) {
  // The back of the folder with its tab, then a slanted front flap with an inset yellow face.
  c.Polygon({{2, 7}, {11, 7}, {13, 10}, {26, 10}, {26, 28}, {2, 28}}, kYellowDark);
  c.Polygon({{6, 14}, {31, 14}, {27, 28}, {2, 28}}, kOrangeDark);
  c.Polygon({{6.6, 15}, {29.7, 15}, {26.3, 27}, {3.4, 27}}, kYellow);
  HorizontalArrow(c, 15, 30, 5.5, 3, kGreen, {20, 100, 30});
}

void Settings(Canvas& c) {
  Window(c, 2, 3, 30, 29);
  for (int row = 0; row < 3; ++row) {
    // Three option rows 5.5 units apart; only the first gets a filled mark.
    const double y = 13 + row * 5.5;
    c.Ellipse(8, y, 2.6, 2.6, kOutline);
    c.Ellipse(8, y, 2.6 - c.Px(1), 2.6 - c.Px(1), kSoftWhite);
    if (row == 0) c.Ellipse(8, y, 1.3, 1.3, kGreen);
    c.Rect(13, y - c.Px(0.5), 26, y + c.Px(0.5) + 0.5, kTextLine);
  }
}

void DataView(Canvas& c) {
  c.Rect(1, 2, 25, 24, kOutline);
  c.Rect(1 + c.Px(1), 2 + c.Px(1), 25 - c.Px(1), 24 - c.Px(1), kPaper);
  c.Rect(1 + c.Px(1), 2 + c.Px(1), 25 - c.Px(1), 8, {150, 180, 220});
  // The grid lines are painted after the header band, so they cross it; the cylinder, drawn last,
  // covers the lower right corner of the table.
  for (double x : {9.0, 17.0}) c.Rect(x, 2, x + c.Px(1), 24, kOutline);
  for (double y : {8.0, 13.3, 18.6}) c.Rect(1, y, 25, y + c.Px(1), kOutline);
  Cylinder(c, 16, 14, 31, 31, {140, 190, 250}, {30, 80, 170});
}

void Home(Canvas& c) {
  c.Rect(6, 14, 26, 30, kOutline);
  c.VerticalGradient(6 + c.Px(1), 14, 26 - c.Px(1), 30 - c.Px(1), {250, 232, 190}, {220, 190, 140});
  c.Rect(13, 20, 19, 30, {130, 80, 40});
  c.Rect(20.5, 18, 24, 21.5, kBlueLight);
  // The roof is painted after the walls, so it covers their top between y 14 and 16.
  c.Polygon({{16, 2}, {31, 16}, {1, 16}}, kRedDark);
  c.Polygon({{16, 4.6}, {27.6, 15}, {4.4, 15}}, {214, 70, 50});
}

void History(Canvas& c) {
  ClockFace(c, 17, 17, 12.5, c.Px(1.5), kOutline);
  c.Line(17, 17, 17, 10.5, c.Px(2), kBlack);
  c.Line(17, 17, 21.5, 19.5, c.Px(2), kBlack);
  // A band on the left side of the clock, from 130 to 250 degrees; the triangle after it forms an
  // arrowhead near the band's upper end.
  c.Arc(17, 17, 14, 3, kGreen, 130, 250);
  c.Polygon({{1, 13}, {10.5, 9}, {4, 3}}, kGreen);
}

void Connect(Canvas& c) {
  c.Rect(1, 11, 12, 21, kOutline);
  c.VerticalGradient(1 + c.Px(1), 11 + c.Px(1), 12 - c.Px(1), 21 - c.Px(1), kGreyLight, kGreyDark);
  c.Rect(12, 12.5, 16.5, 14.5, kOutline);
  c.Rect(12, 17.5, 16.5, 19.5, kOutline);
  c.Rect(21, 9, 31, 23, kOutline);
  c.VerticalGradient(21 + c.Px(1), 9 + c.Px(1), 31 - c.Px(1), 23 - c.Px(1), kGreyLight, kGreyDark);
  c.Rect(22.5, 12.5, 25, 14.5, kBlack);
  c.Rect(22.5, 17.5, 25, 19.5, kBlack);
  // A dark lightning bolt across the gap between the two plugs, with a smaller yellow copy inside
  // it.
  c.Polygon({{19, 2}, {14, 14}, {18, 14}, {15, 30}, {22, 12}, {18, 12}, {22, 2}}, kOrangeDark);
  c.Polygon(
      {{19.6, 3.5}, {15.6, 13}, {19.4, 13}, {16.8, 25}, {20.6, 13.2}, {16.8, 13.2}, {20.6, 3.5}},
      kYellow);
}

void Attach(Canvas& c) {
  Page(c, 5, 1, 26, 31);
  c.Line(11, 5, 11, 18, c.Px(2), kGreyDark);
  c.Line(15, 8, 15, 20, c.Px(2), kGreyDark);
  // The lower half of a circle of radius 2 joins the two wires at the bottom, the upper half at
  // the top; its ends, at x 11 and 15, meet the lines.
  c.Arc(13, 20, 2, c.Px(2), kGreyDark, 0, 180);
  c.Arc(13, 5, 2, c.Px(2), kGreyDark, 180, 360);
  c.Ellipse(22, 24, 7, 7, kRedDark);
  c.Ellipse(22, 24, 7 - c.Px(1), 7 - c.Px(1), kRedLight);
  c.Arc(22, 24, 4.2, c.Px(1), kSoftWhite);
}

void Run(Canvas& c) {
  Cylinder(c, 2, 5, 20, 29, {150, 176, 210}, {60, 86, 130});
  c.Polygon({{24, 1}, {15, 17}, {21, 17}, {17, 31}, {30, 12}, {24, 12}, {29, 1}}, kBlueDark);
  c.Polygon({{24.8, 2.5},
             {17.2, 15.8},
             {22.6, 15.8},
             {19.8, 26.5},
             {28, 13.2},
             {22.4, 13.2},
             {27.2, 2.5}},
            kBlueLight);
}

void Import(Canvas& c) {
  // The form first, then the page, then the arrow over both.
  FormWithLines(c, 11, 6, 31, 30);
  Page(c, 1, 1, 12, 15, false);
  HorizontalArrow(c, 4, 22, 19, 4, kOrange, kOrangeDark);
}

void Export(Canvas& c) {
  FormWithLines(c, 1, 2, 21, 26);
  Page(c, 20, 16, 31, 31, false);
  HorizontalArrow(c, 8, 28, 13, 4, kOrange, kOrangeDark);
}

void WallClock(Canvas& c) {
  ClockFace(c, 16, 16, 15, 3, {90, 60, 40});
  c.Line(16, 16, 11, 11.5, 2.2, kBlack);
  c.Line(16, 16, 22, 9.5, 1.6, kBlack);
  c.Ellipse(16, 16, 1.6, 1.6, kRedDark);
}

void MeterDial(Canvas& c) {
  // Transparent white: the face is off-white.
  c.Ellipse(16, 16, 15, 15, kOutline);
  c.EllipseGradient(16, 16, 15 - c.Px(1), 15 - c.Px(1), {236, 236, 240}, {196, 198, 206});
  c.Rect(3, 7, 29, 19, kBlack);
  for (int i = 0; i < 3; ++i) {
    const double x = 5 + i * 8;
    if (i == 2) c.Rect(x - 1, 7.5, x + 7, 18.5, kRedDark);
    // Draws the digits 2, 5 and 8 with 2-unit cells, each 6 × 10 units; the last one sits on a red
    // box painted just before it.
    c.Digit(i * 3 + 2, x, 8, 2, {244, 244, 244});
  }
  // The pointer is drawn before its hub so that the hub covers its inner end.
  c.Line(16, 25, 21.5, 21.5, 1.6, kRedDark);
  c.Ellipse(16, 25, 1.8, 1.8, kOutline);
}

void Add(Canvas& c) {
  RedTile(c);
  c.Rect(8, 13.5, 24, 18.5, kSoftWhite);
  c.Rect(13.5, 8, 18.5, 24, kSoftWhite);
}

void Remove(Canvas& c) {
  RedTile(c);
  c.Rect(8, 13.5, 24, 18.5, kSoftWhite);
}

void Tools(Canvas& c) {
  RedTile(c);
  c.Line(8.5, 23.5, 18, 14, 4.2, kSoftWhite);
  // An open ring, 90 to 340 degrees, at the end of the handle.
  c.Arc(20.5, 11.5, 4.4, 3.2, kSoftWhite, 90, 340);
}

void MoveDown(Canvas& c) {
  DoubleChevron(c, true);
}

void MoveUp(Canvas& c) {
  DoubleChevron(c, false);
}

void ExportSet(Canvas& c) {
  c.Rect(2, 2, 24, 30, kOutline);
  c.VerticalGradient(2 + c.Px(1), 2 + c.Px(1), 24 - c.Px(1), 30 - c.Px(1), {220, 240, 214},
                     {170, 214, 160});
  // Row lines every 4 units, from 8 to 24.
  for (double y = 8; y < 28; y += 4) c.Rect(2, y, 24, y + c.Px(1), {80, 140, 80});
  c.Rect(9, 2, 9 + c.Px(1), 30, {80, 140, 80});
  HorizontalArrow(c, 12, 31, 20, 5, kOrange, kOrangeDark);
}

// A drawing function and the transparent colour that its canvas and disabled form use.
struct Picture {
  const char16_t* name;
  void (*draw)(Canvas&);
  TRgb transparent;
};

// Built once, on first call. Its order is the order GlyphSetNames reports.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {u"help", Help, kGlyphMagenta},
      {u"delete", Delete, kGlyphMagenta},
      {u"printer", PrinterGlyph, kGlyphMagenta},
      {u"print_preview", PrintPreview, kGlyphMagenta},
      {u"print_options", PrintOptions, kGlyphMagenta},
      {u"save_data", SaveData, kGlyphMagenta},
      {u"save", Save, kGlyphMagenta},
      {u"next", Next, kGlyphMagenta},
      {u"previous", Previous, kGlyphMagenta},
      {u"new", New, kGlyphMagenta},
      {u"open", Open, kGlyphMagenta},
      {u"settings", Settings, kGlyphMagenta},
      {u"data_view", DataView, kGlyphMagenta},
      {u"home", Home, kGlyphMagenta},
      {u"history", History, kGlyphMagenta},
      {u"connect", Connect, kGlyphMagenta},
      {u"attach", Attach, kGlyphMagenta},
      {u"run", Run, kGlyphMagenta},
      {u"import", Import, kGlyphMagenta},
      {u"export", Export, kGlyphMagenta},
      {u"wall_clock", WallClock, kGlyphMagenta},
      {u"meter_dial", MeterDial, kGlyphWhite},
      {u"add", Add, kGlyphMagenta},
      {u"remove", Remove, kGlyphMagenta},
      {u"tools", Tools, kGlyphMagenta},
      {u"move_down", MoveDown, kGlyphMagenta},
      {u"move_up", MoveUp, kGlyphMagenta},
  };
  return pictures;
}

// Pictures outside the glyph set.
const std::vector<Picture>& ExtraPictures() {
  static const std::vector<Picture> pictures = {
      {u"export_set", ExportSet, kGlyphMagenta},
      {u"help_small", Help, kGlyphMagenta},
  };
  return pictures;
}

// Linear search, glyph set first; the first entry with a matching name wins.
const Picture& FindPicture(StringView name) {
  for (const auto* list : {&Pictures(), &ExtraPictures()}) {
    for (const Picture& picture : *list) {
      if (name == picture.name) return picture;
    }
  }
  // An unknown name throws instead of returning a blank image.
  throw EInvalidOperation(u"No glyph is named '" + String(name) + u"'");
}

}  // namespace

const std::vector<String>& GlyphSetNames() {
  // Copied once from Pictures, so extras such as "export_set" are never listed.
  static const std::vector<String> names = [] {
    std::vector<String> list;
    for (const Picture& picture : Pictures()) list.emplace_back(picture.name);
    return list;
  }();
  return names;
}

TRgb GlyphTransparentColour(StringView name) {
  return FindPicture(name).transparent;
}

TGlyphImage DrawGlyph(StringView name, int size, bool disabled) {
  const Picture& picture = FindPicture(name);
  // Each call gets a fresh canvas, so nothing from an earlier glyph remains.
  TGlyphCanvas canvas(size, picture.transparent);
  picture.draw(canvas);
  TGlyphImage image = canvas.Resolve();
  return disabled ? DisabledForm(image) : image;
}

TGlyphImage DisabledForm(const TGlyphImage& image) {
  TGlyphImage grey = image;
  for (TRgb& pixel : grey.pixels) {
    if (pixel == image.transparent) continue;
    // Weights of 30, 59 and 11 per hundred keep brightness within 0–255.
    const int brightness = (pixel.r * 30 + pixel.g * 59 + pixel.b * 11) / 100;
    // Light greys between 140 and 240, a little flatter than the original.
    auto level = static_cast<uint8_t>(140 + brightness * 100 / 255);
    TRgb shade{level, level, level};
    // Keeps a drawn pixel from matching the transparent colour, which would hide it.
    if (shade == image.transparent) shade = {239, 239, 239};
    pixel = shade;
  }
  return grey;
}

}  // namespace rtl
