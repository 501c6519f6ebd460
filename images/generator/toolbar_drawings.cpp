/*
 * Draws each toolbar picture as a sequence of shape calls on a canvas, in units of the 16 x 15
 * grid. kToolbarDrawings pairs each picture's name with its drawing function. ToolbarPicture makes
 * a canvas of that grid at a given scale and runs one function on it. Shapes are painted in call
 * order, so later ones cover earlier ones, which is why fills come before their ink outlines.
 */
#include "images/generator/toolbar_drawings.h"

#include <cmath>

#include "images/generator/shapes.h"

namespace pictures {

namespace {

const Rgba kInk = Hex(0x000000);
const Rgba kPaper = Hex(0xFFFFFF);
const Rgba kText = Hex(0x707070);
const Rgba kBlue = Hex(0x2050C0);
const Rgba kGrey = Hex(0xA0A0A0);
const Rgba kRed = Hex(0xD02020);
const Rgba kYellow = Hex(0xE8C840);
const Rgba kLightYellow = Hex(0xF6E08A);
const Rgba kGreen = Hex(0x20A040);

// A sheet from (x0, y0) to (x1, y1) (the middle of its outline) with its top right corner
// folded by `fold`, and `lines` lines of text.
void Sheet(Canvas& c, float x0, float y0, float x1, float y1, float fold, int lines) {
  // The five corners run top left, fold start on the top edge, fold end on the right edge, bottom
  // right, bottom left, so the top right corner is cut off diagonally.
  const float xs[5] = {x0, x1 - fold, x1, x1, x0}, ys[5] = {y0, y0, y0 + fold, y1, y1};
  Polygon(c, xs, ys, 5, kPaper);
  for (int i = 0; i < lines; ++i) {
    // Text rows start one unit below the fold and step by two, and the break drops any row within
    // 1.5 of the bottom. With Import's sheet (y0 0.5, fold 2, y1 12.5), rows fall at 3.5, 5.5, 7.5
    // and 9.5, and 11.5 is cut, so four of the five asked for are drawn.
    const float y = y0 + fold + 1 + 2 * i;
    if (y > y1 - 1.5f) break;
    Line(c, x0 + 2, y, x1 - 2, y, 0.9f, kText);
  }
  // The outline is drawn after the fill and the text so nothing covers it; closing it adds the
  // edge from the bottom left back to the top left.
  Polyline(c, xs, ys, 5, true, 1, kInk);
  // The crease runs down from the fold's start on the top edge, then across to the right edge,
  // giving the turned-over flap.
  const float fx[3] = {x1 - fold, x1 - fold, x1}, fy[3] = {y0, y0 + fold, y0 + fold};
  Polyline(c, fx, fy, 3, false, 1, kInk);
}

void Arrow(Canvas& c, float x0, float x1, float y, Rgba col) {
  // The shaft stops three units short of the tip, so its rounded end lies inside the head, which
  // spans x1 - 4 to just past x1.
  Line(c, x0, y, x1 - 3, y, 2.2f, col);
  Triangle(c, x1 - 4, y - 4, x1 + 0.3f, y, x1 - 4, y + 4, col);
}

void New(Canvas& c) {
  Sheet(c, 3.5f, 0.5f, 13.5f, 13.5f, 3, 0);
}

void Open(Canvas& c) {
  const float bx[6] = {0.5f, 4.5f, 5.5f, 11.5f, 11.5f, 0.5f},
              by[6] = {4.5f, 4.5f, 5.5f, 5.5f, 13.5f, 13.5f};
  Polygon(c, bx, by, 6, kYellow);
  Polyline(c, bx, by, 6, true, 1, kInk);
  const float fx[4] = {0.5f, 3.5f, 15.5f, 12.5f}, fy[4] = {13.5f, 7.5f, 7.5f, 13.5f};
  Polygon(c, fx, fy, 4, kLightYellow);
  Polyline(c, fx, fy, 4, true, 1, kInk);
  // The arrow of opening, over the folder.
  const float ax[4] = {8.5f, 10, 12.5f, 14}, ay[4] = {3.5f, 1.5f, 1.5f, 3};
  Polyline(c, ax, ay, 4, false, 1, kInk);
  Triangle(c, 12.2f, 3, 15.8f, 3, 14, 5.2f, kInk);
}

void Save(Canvas& c) {
  Box(c, 0.5f, 0.5f, 14.5f, 13.5f, 1, kBlue);
  Outline(c, 0.5f, 0.5f, 14.5f, 13.5f, 1, 1, kInk);
  Box(c, 3.5f, 0.5f, 11.5f, 6.5f, 0, kPaper);
  Outline(c, 3.5f, 0.5f, 11.5f, 6.5f, 0, 1, kInk);
  Line(c, 5, 2.5f, 10, 2.5f, 0.9f, kText);
  Line(c, 5, 4.5f, 10, 4.5f, 0.9f, kText);
  Box(c, 4.5f, 9.5f, 11.5f, 13.5f, 0, kGrey);
  Outline(c, 4.5f, 9.5f, 11.5f, 13.5f, 0, 1, kInk);
  Box(c, 8, 10.5f, 10, 12.5f, 0, kBlue);
}

void Print(Canvas& c) {
  Box(c, 4.5f, 0.5f, 12.5f, 5.5f, 0, kPaper);
  Outline(c, 4.5f, 0.5f, 12.5f, 5.5f, 0, 1, kInk);
  Box(c, 1.5f, 5.5f, 15.5f, 11.5f, 1, kGrey);
  Outline(c, 1.5f, 5.5f, 15.5f, 11.5f, 1, 1, kInk);
  Disc(c, 13, 8, 1, kGreen);
  Box(c, 3.5f, 10.5f, 13.5f, 14.5f, 0, kPaper);
  Outline(c, 3.5f, 10.5f, 13.5f, 14.5f, 0, 1, kInk);
  Line(c, 5.5f, 12.5f, 11.5f, 12.5f, 0.9f, kText);
}

void Help(Canvas& c) {
  // The hook of the question mark: an arc round (8, 4.8) from the left to the lower right,
  // then down to the stem.
  constexpr int kSteps = 12;
  float xs[kSteps + 2], ys[kSteps + 2];
  for (int i = 0; i <= kSteps; ++i) {
    // Thirteen points from 200 to 400 degrees, in radians for cos and sin. The last, at 40
    // degrees, lands near (10.5, 6.9).
    const float a = (200 + 200.0f * i / kSteps) * 3.14159265f / 180;
    xs[i] = 8 + 3.3f * std::cos(a);
    ys[i] = 4.8f + 3.3f * std::sin(a);
  }
  // The extra final point carries the line on to (8, 10), the bottom of the stem, above the dot at
  // 12.9.
  xs[kSteps + 1] = 8;
  ys[kSteps + 1] = 10;
  Polyline(c, xs, ys, kSteps + 2, false, 2.2f, kBlue);
  Disc(c, 8, 12.9f, 1.3f, kBlue);
}

void Copy(Canvas& c) {
  Sheet(c, 0.5f, 0.5f, 9.5f, 9.5f, 2, 3);
  Sheet(c, 6.5f, 4.5f, 15.5f, 14.5f, 2, 4);
}

void Paste(Canvas& c) {
  Box(c, 0.5f, 1.5f, 11.5f, 13.5f, 1, kYellow);
  Outline(c, 0.5f, 1.5f, 11.5f, 13.5f, 1, 1, kInk);
  Box(c, 3.5f, 0.5f, 8.5f, 3.5f, 0.5f, kGrey);
  Outline(c, 3.5f, 0.5f, 8.5f, 3.5f, 0.5f, 1, kInk);
  Sheet(c, 5.5f, 5.5f, 15.5f, 14.5f, 2, 4);
}

void Clear(Canvas& c) {
  Line(c, 2, 2, 13, 13, 2.4f, kRed);
  Line(c, 13, 2, 2, 13, 2.4f, kRed);
}

void Import(Canvas& c) {
  Sheet(c, 8.5f, 0.5f, 15.5f, 12.5f, 2, 5);
  Arrow(c, 0.5f, 9, 6, kGreen);
}

void Export(Canvas& c) {
  Sheet(c, 0.5f, 0.5f, 9.5f, 12.5f, 2, 5);
  Arrow(c, 8, 15.7f, 6.5f, kGreen);
}

// The MIDI monitor: a screen listing what arrives, a green lamp of a message coming in.
void Monitor(Canvas& c) {
  Box(c, 0.5f, 0.5f, 15.5f, 11.5f, 1, kPaper);
  Outline(c, 0.5f, 0.5f, 15.5f, 11.5f, 1, 1, kInk);
  Line(c, 5, 3.5f, 13, 3.5f, 0.9f, kText);
  Line(c, 5, 6, 11, 6, 0.9f, kText);
  Line(c, 5, 8.5f, 12.5f, 8.5f, 0.9f, kText);
  Disc(c, 3, 3.5f, 1.2f, kGreen);
  Line(c, 8, 11.5f, 8, 13.5f, 1, kInk);
  Line(c, 4.5f, 14, 11.5f, 14, 1, kInk);
}

}  // namespace

const ToolbarDrawing kToolbarDrawings[] = {
    {"new.bmp", New},       {"open.bmp", Open},     {"save.bmp", Save},       {"print.bmp", Print},
    {"help.bmp", Help},     {"copy.bmp", Copy},     {"paste.bmp", Paste},     {"clear.bmp", Clear},
    {"import.bmp", Import}, {"export.bmp", Export}, {"monitor.bmp", Monitor},
};
// The count is taken from the array's size, so adding an entry needs no other change.
const int kToolbarDrawingCount = sizeof kToolbarDrawings / sizeof kToolbarDrawings[0];

Canvas ToolbarPicture(const ToolbarDrawing& drawing, int scale) {
  // The canvas is sized in pixels, e.g. 32 x 30 at scale 2, while SetScale lets the drawings keep
  // using grid units.
  Canvas c(kToolbarWidth * scale, kToolbarHeight * scale);
  c.SetScale(static_cast<float>(scale));
  drawing.draw(c);
  return c;
}

}  // namespace pictures
