// Draws the program's pictures from the front panel's item layout: the two designs of the
// device's front panel, the green highlight picture of every kind of part, the lit LED,
// the warning icon, the toolbar's pictures and the program icon, each at 1x and 2x. Run by the
// build; writes them as XPM data in a C++ source file, and the desktop menu's icons as PNG files.
//
//   picture_generator --source FILE.cpp      the pictures for the program
//   picture_generator --icons DIR            krv-editor-N.png for the desktop menu
//   picture_generator --check-icons DIR      fails when DIR's icons differ from a new drawing
//   picture_generator --preview DIR          the designs, all highlighted, as PNG files

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "images/generator/canvas.h"
#include "images/generator/image_writers.h"
#include "images/generator/shapes.h"
#include "images/generator/toolbar_drawings.h"
#include "panel/front_panel_layout.h"

using namespace pictures;
namespace layout = krv::panel;

namespace {

constexpr float kPi = 3.14159265f;

// Colours of the device.
const Rgba kSurround = Hex(0xD6D6D3);
const Rgba kBody = Hex(0x2C2F34);
const Rgba kRim = Hex(0x4C5057);
const Rgba kFrame = Hex(0x474B52);
const Rgba kLabel = Hex(0xBEC3CA);
const Rgba kDimLabel = Hex(0x878D96);
const Rgba kAccent = Hex(0xE8892B);
const Rgba kSlot = Hex(0x101113);
const Rgba kShadow = Hex(0x000000, 0.45f);
const Rgba kWhite = Hex(0xF2F2F2);

const int kIconSizes[] = {16, 32, 48, 64, 128, 256};
// The scales every picture of the program is drawn at: 1x, and 2x for high-resolution
// screens.
const int kScales[] = {1, 2};

// ---- the parts; (x, y) is the item's window position, as in the layout table ----

void DrawKnob(Canvas& c, float x, float y) {
  const float cx = x + 17, cy = y + 16.5f;
  for (int k = 0; k <= 10; ++k) {  // the scale, from 7 to 5 o'clock
    const float a = (135 + 27 * k) * kPi / 180;
    Disc(c, cx + 15.3f * std::cos(a), cy + 15.3f * std::sin(a),
         k == 0 || k == 10 || k == 5 ? 0.95f : 0.7f, Hex(0x9AA0A8));
  }
  Disc(c, cx + 0.8f, cy + 1.4f, 12.8f, kShadow);
  DiscPaint(c, cx, cy, 12.5f, Vertical(Hex(0x686D75), Hex(0x1E2024), cy - 12.5f, cy + 12.5f));
  DiscPaint(c, cx, cy, 9.6f, Vertical(Hex(0x2A2D32), Hex(0x43474E), cy - 9.6f, cy + 9.6f));
  DiscPaint(c, cx, cy, 8.4f, Vertical(Hex(0x41454C), Hex(0x303338), cy - 8.4f, cy + 8.4f));
  Line(c, cx, cy - 3, cx, cy - 11.2f, 2.0f, kWhite);
}

void DrawSlider(Canvas& c, float x, float y) {
  const float cx = x + 10.5f;
  for (int k = 0; k <= 8; ++k) {
    const float ty = y + 4.5f + k * 4.625f;
    const Rgba tick = k == 0 || k == 4 || k == 8 ? Hex(0x9AA0A8) : Hex(0x676C74);
    Line(c, x + 1.5f, ty, x + 5.2f, ty, 0.8f, tick);
    Line(c, x + 15.8f, ty, x + 19.5f, ty, 0.8f, tick);
  }
  Box(c, cx - 1.6f, y + 2, cx + 1.6f, y + 44, 1.6f, kSlot);
  Box(c, x + 3, y + 19, x + 19, y + 29.5f, 2.2f, kShadow);
  BoxPaint(c, x + 2.5f, y + 17.5f, x + 18.5f, y + 28, 2.2f,
           Vertical(Hex(0xE3E6EA), Hex(0x8C929A), y + 17.5f, y + 28));
  Line(c, x + 3.6f, y + 22.75f, x + 17.4f, y + 22.75f, 1.3f, Hex(0x1E2023));
}

void DrawButton(Canvas& c, float x, float y) {
  Box(c, x + 1.6f, y + 2, x + 21.6f, y + 13, 3, kShadow);
  BoxPaint(c, x + 1, y + 1, x + 21, y + 12, 3,
           Vertical(Hex(0x969BA3), Hex(0x5A5F66), y + 1, y + 12));
  Line(c, x + 4.5f, y + 2.2f, x + 17.5f, y + 2.2f, 0.9f, Hex(0xC3C8CF, 0.8f));
}

void DrawCrossfader(Canvas& c) {
  const float y = 299;
  for (int k = 0; k <= 10; ++k) {
    const float tx = 497 + k * 5.8f;
    const Rgba tick = k == 0 || k == 5 || k == 10 ? Hex(0x9AA0A8) : Hex(0x676C74);
    Line(c, tx, y + 1.5f, tx, y + 5, 0.8f, tick);
    Line(c, tx, y + 21, tx, y + 24.5f, 0.8f, tick);
  }
  Box(c, 495, y + 11.4f, 559, y + 14.6f, 1.6f, kSlot);
  Box(c, 521.6f, y + 3.4f, 531.6f, y + 24, 2.2f, kShadow);
  BoxPaint(c, 521, y + 2.5f, 531, y + 23, 2.2f,
           Vertical(Hex(0xE3E6EA), Hex(0x8C929A), y + 2.5f, y + 23));
  Line(c, 526, y + 4, 526, y + 21.5f, 1.3f, Hex(0x1E2023));
}

void DrawEncoder(Canvas& c) {
  const float cx = 534, cy = 87.5f;
  Disc(c, cx + 0.7f, cy + 1.2f, 12.2f, kShadow);
  DiscPaint(c, cx, cy, 11.8f, [=](float x, float y) {
    const float a = std::atan2(y - cy, x - cx);
    const float ridge = 0.5f + 0.5f * std::cos(a * 22);
    const float light = std::clamp(0.5f - (y - cy) / 24, 0.f, 1.f);
    return Mix(Hex(0x1C1E21), Hex(0x6A7078), ridge * (0.35f + 0.65f * light));
  });
  DiscPaint(c, cx, cy, 7.8f, Vertical(Hex(0xD5D9DE), Hex(0x6C727A), cy - 7.8f, cy + 7.8f));
  Disc(c, cx, cy, 2.4f, Hex(0x50555C));
}

void DrawFootswitch(Canvas& c) {
  Box(c, 506.5f, 2.5f, 564.5f, 9.5f, 3.5f, Hex(0x15171A));
  Outline(c, 506.5f, 2.5f, 564.5f, 9.5f, 3.5f, 0.8f, Hex(0x5A5F66));
  Disc(c, 535.5f, 6, 3.1f, Hex(0xB8BDC4));
  Disc(c, 535.5f, 6, 1.7f, Hex(0x050506));
  Disc(c, 512, 6, 1.3f, Hex(0x7A8088));
  Disc(c, 559, 6, 1.3f, Hex(0x7A8088));
}

void DrawInfrared(Canvas& c) {
  const auto& p = layout::kInfraredPlace;
  const float x = p.x, y = p.y;
  Outline(c, x + 1, y + 1, x + 52, y + 19, 5, 1.2f, Hex(0x70767E));
  BoxPaint(c, x + 1.5f, y + 1.5f, x + 51.5f, y + 18.5f, 4.5f,
           Vertical(Hex(0x7A151B), Hex(0x2A0508), y + 1.5f, y + 18.5f));
  Disc(c, x + 19, y + 10.5f, 3.4f, Hex(0x1A0204));
  Disc(c, x + 34, y + 10.5f, 3.4f, Hex(0x1A0204));
  Disc(c, x + 18, y + 9.5f, 1.1f, Hex(0xFF6A6A, 0.8f));
  Disc(c, x + 33, y + 9.5f, 1.1f, Hex(0xFF6A6A, 0.8f));
  Box(c, x + 5, y + 3, x + 48, y + 6.5f, 1.7f, Hex(0xFFFFFF, 0.16f));
}

void DrawRibbon(Canvas& c) {
  const auto& p = layout::kRibbonPlace;
  const float x = p.x, y = p.y;
  Outline(c, x + 1, y + 1, x + 26, y + 112, 5, 1.2f, Hex(0x70767E));
  Box(c, x + 1.5f, y + 1.5f, x + 25.5f, y + 111.5f, 4.5f, Hex(0x121316));
  BoxPaint(c, x + 5, y + 5, x + 22, y + 108, 2.5f, [=](float px, float) {
    return Mix(Hex(0x3A3E45), Hex(0x24272B), std::clamp((px - x - 5) / 17, 0.f, 1.f));
  });
  for (int k = 0; k <= 10; ++k) {
    const float ty = y + 8 + k * 9.7f;
    Line(c, x + 19, ty, x + 21, ty, 0.7f, Hex(0x8A9098));
  }
  Line(c, x + 8, y + 8, x + 8, y + 105, 1.2f, Hex(0xFFFFFF, 0.12f));
}

void DrawJoystick(Canvas& c) {
  // The stick (its Y axis), the X axis arrow below it, and the button beside them.
  const float sx = 746.5f, sy = 200.5f;
  Disc(c, sx + 0.6f, sy + 1, 9.8f, kShadow);
  DiscPaint(c, sx, sy, 9.5f, Vertical(Hex(0x33363B), Hex(0x15161A), sy - 9.5f, sy + 9.5f));
  for (float r : {7.8f, 6.2f})
    c.Fill(
        sx - r - 1, sy - r - 1, sx + r + 1, sy + r + 1,
        [=](float x, float y) { return std::fabs(CircleSdf(x, y, sx, sy, r)) - 0.35f; },
        Hex(0x5A5F66, 0.7f));
  DiscPaint(c, sx, sy, 4.8f, Vertical(Hex(0xE6E9EC), Hex(0x80868E), sy - 4.8f, sy + 4.8f));
  Triangle(c, sx, 190.6f, sx - 2.6f, 193.4f, sx + 2.6f, 193.4f, kLabel);

  // The X axis: a plate with its arrows under the stick.
  const float ay = 222.5f;
  BoxPaint(c, 737.5f, 215, 759, 230, 3, Vertical(Hex(0x4A4E55), Hex(0x33363B), 215, 230));
  Line(c, 742, ay, 754.5f, ay, 1.6f, kLabel);
  Triangle(c, 739.5f, ay, 744, ay - 3.6f, 744, ay + 3.6f, kLabel);
  Triangle(c, 757, ay, 752.5f, ay - 3.6f, 752.5f, ay + 3.6f, kLabel);
  DrawTextCentred(c, 748.5f, 230.5f, "X", kDimLabel);

  const float bx = 729.5f, by = 228.5f;
  Disc(c, bx + 0.6f, by + 1, 5.7f, kShadow);
  DiscPaint(c, bx, by, 5.4f, Vertical(Hex(0xE0463C), Hex(0x8E1E18), by - 5.4f, by + 5.4f));
  Disc(c, bx - 1.4f, by - 1.8f, 1.5f, Hex(0xFFFFFF, 0.35f));
}

void DrawLfo(Canvas& c) {
  const float x = 475, y = 187;
  Box(c, x + 1, y + 1, x + 141, y + 37, 5, Hex(0x23262A));
  Outline(c, x + 1, y + 1, x + 141, y + 37, 5, 1.0f, Hex(0x767C84));
  DrawText(c, x + 7, y + 6, "LFO", kWhite);
  DrawText(c, x + 7, y + 22, "WAVE", kDimLabel);
  // Sine, triangle, saw and square, each with its LED.
  const float top = y + 7, mid = y + 11.5f, bottom = y + 16;
  for (int k = 0; k < 4; ++k) {
    const float wx = x + 40 + k * 25;
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i <= 16; ++i) {
      const float t = i / 16.0f;
      float v = 0;
      switch (k) {
        case 0:
          v = std::sin(t * 2 * kPi);
          break;
        case 1:
          v = t < 0.25f ? 4 * t : t < 0.75f ? 2 - 4 * t : 4 * t - 4;
          break;
        case 2:
          v = 1 - 2 * t;
          break;
        case 3:
          v = t < 0.5f ? 1 : -1;
          break;
      }
      pts.push_back({wx + t * 18, mid - v * (mid - top)});
    }
    for (size_t i = 1; i < pts.size(); ++i)
      Line(c, pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 1.1f, kLabel);
    Disc(c, wx + 9, y + 27, 2.2f, Hex(0x111214));
    Disc(c, wx + 9, y + 27, 1.6f, k == 0 ? Hex(0xFF4A3A) : Hex(0x4A1512));
  }
  (void)bottom;
}

// The LED spots of the input and output activity; `lit` draws them lit.
void DrawLed(Canvas& c, float x, float y, bool lit) {
  Box(c, x, y, x + 12, y + 7, 3.5f, Hex(0x141518));
  if (lit) {
    BoxPaint(c, x + 1.2f, y + 1.2f, x + 10.8f, y + 5.8f, 2.3f,
             Vertical(Hex(0xFFF4A0), Hex(0xF2B800), y + 1.2f, y + 5.8f));
    Box(c, x + 3, y + 1.8f, x + 7, y + 3.2f, 0.7f, Hex(0xFFFFFF, 0.7f));
  } else {
    BoxPaint(c, x + 1.2f, y + 1.2f, x + 10.8f, y + 5.8f, 2.3f,
             Vertical(Hex(0x6A5518), Hex(0x3A2E0A), y + 1.2f, y + 5.8f));
  }
}

// ---- the panel around the parts ----

void DrawSymbol(Canvas& c, int control, float cx, float y) {
  const float cy = y + 3.5f;
  const Rgba col = kLabel;
  switch (control) {
    case 0:  // Rec
      Disc(c, cx, cy, 3.2f, Hex(0xE0463C));
      break;
    case 1:  // Play
      Triangle(c, cx - 2.6f, cy - 3.5f, cx - 2.6f, cy + 3.5f, cx + 3.6f, cy, col);
      break;
    case 2:  // Backward
      Triangle(c, cx, cy - 3.2f, cx, cy + 3.2f, cx - 5, cy, col);
      Triangle(c, cx + 5, cy - 3.2f, cx + 5, cy + 3.2f, cx, cy, col);
      break;
    case 3:  // Stop
      Box(c, cx - 3, cy - 3, cx + 3, cy + 3, 0.5f, col);
      break;
    case 4:  // Forward
      Triangle(c, cx - 5, cy - 3.2f, cx - 5, cy + 3.2f, cx, cy, col);
      Triangle(c, cx, cy - 3.2f, cx, cy + 3.2f, cx + 5, cy, col);
      break;
  }
}

// The LCD's glass with its 2 x 16 character cells, empty: the view writes into them what
// the device's LCD shows for the current control.
void DrawLcd(Canvas& c) {
  Box(c, 571, 51, 707, 93, 4, Hex(0x131417));
  Outline(c, 571, 51, 707, 93, 4, 1, Hex(0x5A5F66));
  BoxPaint(c, 576, 56, 702, 88, 2, Vertical(Hex(0xB5D35A), Hex(0x8FB33A), 56, 88));
  for (int row = 0; row < layout::kLcdRows; ++row)
    for (int k = 0; k < layout::kLcdColumns; ++k) {
      const float gx = layout::kLcdCells.x + k * layout::kLcdPitchX,
                  gy = layout::kLcdCells.y + row * layout::kLcdPitchY;
      Box(c, gx, gy, gx + layout::kLcdCellWidth, gy + layout::kLcdCellHeight, 0,
          Hex(0x2A3A12, 0.08f));
    }
}

// The maker's name in slanted strokes, 188 x 28 pixels from (x, y); `shift` moves a
// shadow down and right.
void DrawLogo(Canvas& c, float x, float y, Rgba colour, float shift) {
  using Stroke = std::vector<std::pair<float, float>>;
  // Letters on a 10 x 14 grid.
  const std::vector<std::vector<Stroke>> letters = {
      {{{0, 0}, {0, 14}}, {{9.5f, 0}, {0.5f, 8}}, {{3.2f, 6}, {10, 14}}},  // K
      {},                                                                  // O, a ring
      {{{0, 14},
        {0, 0},
        {6.5f, 0},
        {8.6f, 0.6f},
        {9.7f, 2},
        {10, 3.5f},
        {9.7f, 5},
        {8.6f, 6.4f},
        {6.5f, 7},
        {0, 7}},
       {{5.5f, 7}, {10, 14}}},                                      // R
      {{{0, 0}, {5, 14}, {10, 0}}},                                 // V
      {{{0, 14}, {5, 0}, {10, 14}}, {{2.2f, 9}, {7.8f, 9}}},        // A
      {{{0, 14}, {0, 0}, {10, 14}, {10, 0}}},                       // N
      {{{10, 0}, {0, 0}, {0, 14}, {10, 14}}, {{0, 7}, {7.5f, 7}}},  // E
  };
  const float unit = 2, width = 4.2f, slant = 0.2f, pitch = 28;
  const auto at = [&](int letter, float gx, float gy) {
    return std::pair<float, float>{
        x + shift + letter * pitch + gx * unit + (14 - gy) * unit * slant, y + shift + gy * unit};
  };
  const auto sdf = [&](float px, float py) {
    float d = 1e9f;
    for (size_t k = 0; k < letters.size(); ++k) {
      if (k == 1) {  // the O: a rounded ring, slanted like the others
        const float gy = (py - y - shift) / unit;
        const float gx = (px - x - shift - k * pitch) / unit - (14 - gy) * slant;
        d = std::min(d, std::fabs(BoxSdf(gx, gy, 0, 0, 10, 14, 5)) * unit - width / 2);
        continue;
      }
      for (const Stroke& s : letters[k])
        for (size_t i = 1; i < s.size(); ++i) {
          const auto a = at(static_cast<int>(k), s[i - 1].first, s[i - 1].second);
          const auto b = at(static_cast<int>(k), s[i].first, s[i].second);
          d = std::min(d, SegmentSdf(px, py, a.first, a.second, b.first, b.second, width));
        }
    }
    return d;
  };
  c.Fill(x - 4, y - 4, x + 7 * pitch + 12, y + 14 * unit + 4, sdf, colour);
}

void DrawPanel(Canvas& c, bool infrared) {
  // The body fills the picture; its left edge lies at the window's left edge.
  c.Fill(
      -10, -10, 800, 345, [](float, float) { return -1.0f; }, kSurround);
  // The main window shows 794 columns of the view: the right edge lies inside them.
  Box(c, 0, 0, 794, 338, 9, kBody);
  Outline(c, 0.75f, 0.75f, 793.25f, 337.25f, 8.5f, 1.5f, kRim);
  Outline(c, 2.5f, 2.5f, 791.5f, 335.5f, 7, 1, Hex(0x000000, 0.25f));

  // Knob section: column numbers above, row letters at the left.
  Outline(c, 34, 6, 462, 193, 6, 1, kFrame);
  for (int col = 0; col < 8; ++col)
    DrawTextCentred(c, layout::kKnobX[col] + 17, 13, std::to_string(col + 1), kLabel);
  const char* rows = "ABCD";
  for (int row = 0; row < 4; ++row)
    DrawTextCentred(c, 20, layout::kKnobY[row] + 13, std::string(1, rows[row]), kDimLabel);

  // The maker's name between knobs and sliders.
  DrawLogo(c, 154, 203, Hex(0x000000, 0.5f), 1.2f);
  DrawLogo(c, 154, 203, Hex(0xE4E7EB), 0);
  DrawTextCentred(c, 248, 240, "USB MIDI CONTROL SURFACE", kDimLabel);
  Line(c, 44, 217, 144, 217, 2, kAccent);
  Line(c, 354, 217, 453, 217, 2, kAccent);

  // Slider section.
  Outline(c, 34, 264, 462, 334, 6, 1, kFrame);
  for (int col = 0; col < 8; ++col)
    DrawTextCentred(c, layout::kSliderX[col] + 10.5f, 272, std::to_string(col + 1), kLabel);

  // Right section.
  Line(c, 468, 22, 468, 330, 1, kFrame);
  DrawTextCentred(c, 535.5f, 13, "FOOTSWITCH", kDimLabel);
  DrawTextCentred(c, 534, 64, "PUSH", kDimLabel);
  DrawTextCentred(c, 534, 103, "ENCODER", kLabel);
  DrawLcd(c);

  if (infrared)
    DrawTextCentred(c, layout::kInfraredPlace.x + 26.5f, 40, "INFRARED", kLabel);
  else
    DrawTextCentred(c, layout::kRibbonPlace.x + 13.5f, 43, "RIBBON", kLabel);

  DrawTextCentred(c, 735, 95, "MIDI", kDimLabel);
  for (int k = 0; k < 2; ++k) {
    const auto& led = layout::kActivityLeds[k];
    const std::string text = k == 0 ? "IN" : "OUT";
    DrawText(c, led.x - 4 - TextWidth(text), led.y, text, kLabel);
    DrawLed(c, led.x, led.y, false);
  }

  // Transport bar: the symbols above the buttons, the shifted row marked in orange.
  Outline(c, 562, 132, 753, 186, 6, 1, kFrame);
  Box(c, 600, 128, 660, 136, 0, kBody);
  DrawText(c, 603, 129, "TRANSPORT", kLabel);
  for (int i = 0; i < 5; ++i) DrawSymbol(c, i, layout::kTransportX[i] + 11, 138.5f);
  DrawText(c, 567, layout::kShiftRowY + 3, "SHIFT", kAccent);
  for (int i = 0; i < 5; ++i)
    Line(c, layout::kTransportX[i] + 6, 180.5f, layout::kTransportX[i] + 16, 180.5f, 1.2f, kAccent);

  // Joystick base.
  BoxPaint(c, 719, 188.5f, 763, 238, 6, Vertical(Hex(0x383C42), Hex(0x25282C), 188, 238));
  Outline(c, 719, 188.5f, 763, 238, 6, 1, Hex(0x585D64));
  DrawTextCentred(c, 741, 242, "JOYSTICK", kLabel);

  // Power lamp.
  DrawText(c, 734, 265, "POWER", kDimLabel);
  Disc(c, 770, 268.5f, 3.4f, Hex(0x111214));
  Disc(c, 770, 268.5f, 2.5f, Hex(0x3BE06A));
  Disc(c, 769.3f, 267.7f, 0.9f, Hex(0xFFFFFF, 0.6f));

  for (int col = 0; col < 8; ++col)
    DrawTextCentred(c, layout::kButtonX[col] + 11, 256, std::to_string(col + 1), kLabel);
  DrawTextCentred(c, 527, 328, "CROSSFADER", kLabel);
  DrawTextCentred(c, 686, 296, "SYNC 24  MIDI CLOCK  SMPTE", kDimLabel);
  DrawTextCentred(c, 686, 310, "ARPEGGIATOR  MOTION SAMPLER", kDimLabel);
  DrawTextCentred(c, 686, 324, "MIDI MERGER", kDimLabel);
}

void DrawParts(Canvas& c, bool infrared) {
  const auto places = layout::ItemPlaces(infrared);
  bool crossfader = false;
  for (int i = 0; i < layout::kItemCount; ++i) {
    const auto& p = places[i];
    switch (p.part) {
      case layout::Part::Button:
        DrawButton(c, p.x, p.y);
        break;
      case layout::Part::Knob:
        DrawKnob(c, p.x, p.y);
        break;
      case layout::Part::Slider:
        DrawSlider(c, p.x, p.y);
        break;
      case layout::Part::CrossfaderLeft:
      case layout::Part::CrossfaderRight:
        if (!crossfader) DrawCrossfader(c);
        crossfader = true;
        break;
      case layout::Part::Encoder:
        DrawEncoder(c);
        break;
      case layout::Part::Footswitch:
        DrawFootswitch(c);
        break;
      case layout::Part::Infrared:
        DrawInfrared(c);
        break;
      case layout::Part::Ribbon:
        DrawRibbon(c);
        break;
      case layout::Part::JoystickY:
        DrawJoystick(c);
        break;
      case layout::Part::JoystickX:
      case layout::Part::JoystickButton:
        break;  // drawn with the stick
      case layout::Part::Lfo:
        DrawLfo(c);
        break;
    }
  }
}

// `scale` pixels per unit of the layout table.
Canvas NewDesignCanvas(int scale) {
  Canvas c(layout::kInfraredDesign.width * scale, layout::kInfraredDesign.height * scale);
  c.SetOrigin(-layout::kDesignOffsetX, 0);
  c.SetScale(static_cast<float>(scale));
  return c;
}

// The panel without its parts, and with them, at `scale`.
struct Drawing {
  int scale;
  Canvas bare;
  Canvas full;
  Drawing(bool infrared, int s) : scale(s), bare(NewDesignCanvas(s)), full(NewDesignCanvas(s)) {
    DrawPanel(bare, infrared);
    DrawPanel(full, infrared);
    DrawParts(full, infrared);
  }
};

// The part's marking in green: its pixels keep their light and take a green hue; the
// panel around it stays as it is.
Rgba Green(const Rgba& p) {
  const float l = std::clamp(0.30f * p.r + 0.59f * p.g + 0.11f * p.b, 0.f, 1.f);
  const float t = std::pow(l, 0.8f);
  return Rgba{0.06f + 0.50f * t, 0.40f + 0.60f * t, 0.10f + 0.36f * t, 1};
}

bool Differs(const Rgba& a, const Rgba& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 1.0f / 512;
}

// The highlight picture of the item at window position (x, y), w x h units.
Canvas Highlight(const Drawing& d, int x, int y, int w, int h) {
  const int px = (x - layout::kDesignOffsetX) * d.scale;
  y *= d.scale;
  w *= d.scale;
  h *= d.scale;
  Canvas out = d.full.Crop(px, y, w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (Differs(d.full.At(px + i, y + j), d.bare.At(px + i, y + j)))
        out.At(i, j) = Green(out.At(i, j));
  return out;
}

// Every highlight drawn over the design, to look at.
Canvas AllHighlighted(const Drawing& d, bool infrared) {
  Canvas out = d.full;
  const auto places = layout::ItemPlaces(infrared);
  for (const auto& p : places) {
    const auto& pic = layout::PictureOf(p.part);
    const Canvas h = Highlight(d, p.x, p.y, pic.width, pic.height);
    for (int j = 0; j < h.Height(); ++j)
      for (int i = 0; i < h.Width(); ++i)
        out.At((p.x - layout::kDesignOffsetX) * d.scale + i, p.y * d.scale + j) = h.At(i, j);
  }
  return out;
}

Canvas LitLed(int scale) {
  Canvas c(layout::kLitLed.width * scale, layout::kLitLed.height * scale, kBody);
  c.SetScale(static_cast<float>(scale));
  DrawLed(c, 0, 0, true);
  return c;
}

Canvas WarningIcon(int scale) {
  Canvas c(16 * scale, 16 * scale);
  c.SetScale(static_cast<float>(scale));
  const float xs[3] = {8, 15.2f, 0.8f}, ys[3] = {1.2f, 14.6f, 14.6f};
  c.Fill(
      0, 0, 16, 16, [&](float x, float y) { return PolygonSdf(x, y, xs, ys, 3) - 0.4f; },
      Hex(0x6B4E00));
  c.Fill(
      0, 0, 16, 16, [&](float x, float y) { return PolygonSdf(x, y, xs, ys, 3) + 0.6f; },
      Vertical(Hex(0xFFE066), Hex(0xF2B800), 1, 15));
  Line(c, 8, 5.6f, 8, 9.6f, 2, Hex(0x1A1A1A));
  Disc(c, 8, 12.2f, 1.1f, Hex(0x1A1A1A));
  return c;
}

// The program icon: a small control surface with three knobs and three sliders, drawn on
// a 256-unit square and scaled to `size` pixels.
Canvas ProgramIcon(int size) {
  Canvas c(size, size);
  c.SetScale(size / 256.0f);
  const bool small = size <= 24;
  const float top = small ? 22 : 34, bottom = small ? 234 : 222;
  Box(c, 10, top + 6, 250, bottom + 8, 30, Hex(0x000000, 0.35f));
  BoxPaint(c, 8, top, 248, bottom, 30, Vertical(Hex(0x3A3E44), Hex(0x24272B), top, bottom));
  c.Fill(
      0, 0, 256, 256,
      [=](float x, float y) {
        return std::fabs(BoxSdf(x, y, 12, top + 4, 244, bottom - 4, 26)) - 4;
      },
      Hex(0x5A5F66));
  const float knobY = small ? 88 : 92, r = small ? 30 : 27;
  for (int k = 0; k < 3; ++k) {
    const float cx = 56 + k * 72;
    DiscPaint(c, cx, knobY, r, Vertical(Hex(0x8A9098), Hex(0x3A3E44), knobY - r, knobY + r));
    DiscPaint(c, cx, knobY, r * 0.72f,
              Vertical(Hex(0x4A4E55), Hex(0x5E636A), knobY - r, knobY + r));
    const float a = (-150 + 70 * k) * kPi / 180;
    Line(c, cx, knobY, cx + std::sin(-a) * r * 0.85f * -1, knobY - std::cos(a) * r * 0.85f,
         small ? 14 : 9, k == 1 ? kAccent : kWhite);
  }
  const float slotTop = small ? 140 : 142, slotBottom = small ? 214 : 204;
  for (int k = 0; k < 3; ++k) {
    const float cx = 56 + k * 72;
    Box(c, cx - (small ? 7 : 5), slotTop, cx + (small ? 7 : 5), slotBottom, 5, kSlot);
    const float capY = slotTop + (slotBottom - slotTop) * (0.25f + 0.25f * k);
    BoxPaint(c, cx - 26, capY - 11, cx + 26, capY + 11, 5,
             Vertical(Hex(0xFFB35C), Hex(0xD0701A), capY - 11, capY + 11));
  }
  return c;
}

std::string ArrayName(const std::string& pictureName) {
  std::string s;
  for (char ch : pictureName) s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return s + "_xpm";
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

bool WritePng(const std::string& path, const Canvas& c) {
  const auto bytes = PngBytes(c);
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string IconPath(const std::string& dir, int size) {
  return dir + "/krv-editor-" + std::to_string(size) + ".png";
}

// Every picture of the program at 1x and 2x.
int WriteSource(const std::string& path) {
  struct Entry {
    std::string name;
    int scale;
    Canvas picture;
  };
  std::vector<Entry> entries;
  for (int scale : kScales) {
    const Drawing infrared(true, scale), ribbon(false, scale);
    entries.push_back({layout::kInfraredDesign.name, scale, infrared.full});
    entries.push_back({layout::kRibbonDesign.name, scale, ribbon.full});
    for (int part = 0; part < layout::kPartCount; ++part) {
      // Drawn from the first item of that kind; every item of a kind looks the same.
      const bool fromInfrared = static_cast<layout::Part>(part) == layout::Part::Infrared;
      const auto places = layout::ItemPlaces(fromInfrared);
      for (const auto& p : places)
        if (static_cast<int>(p.part) == part) {
          const auto& pic = layout::kPartPictures[part];
          entries.push_back(
              {pic.name, scale,
               Highlight(fromInfrared ? infrared : ribbon, p.x, p.y, pic.width, pic.height)});
          break;
        }
    }
    entries.push_back({layout::kLitLed.name, scale, LitLed(scale)});
    entries.push_back({"warning_ico.gif", scale, WarningIcon(scale)});
    for (int i = 0; i < kToolbarDrawingCount; ++i)
      entries.push_back(
          {kToolbarDrawings[i].name, scale, ToolbarPicture(kToolbarDrawings[i], scale)});
  }
  const auto arrayName = [](const Entry& e) {
    return ArrayName(e.name) + (e.scale == 1 ? "" : "_" + std::to_string(e.scale) + "x");
  };

  std::string src =
      "// Drawn by images/generator from the front panel's layout table; do not edit.\n"
      "#include \"images/generated_pictures.h\"\n#include \"images/program_icon.h\"\n\n"
      "namespace {\n\n";
  for (const Entry& e : entries) src += XpmSource(e.picture, arrayName(e)) + "\n";
  src += XpmSource(ProgramIcon(32), "program_icon_32_xpm") + "\n";
  src += XpmSource(ProgramIcon(64), "program_icon_64_xpm") + "\n";
  src += "}  // namespace\n\nconst GeneratedPicture kGeneratedPictures[] = {\n";
  for (const Entry& e : entries)
    src += "    {\"" + e.name + "\", " + std::to_string(e.scale) + ", " + arrayName(e) + "},\n";
  src += "};\nconst int kGeneratedPictureCount = " + std::to_string(entries.size()) +
         ";\n\nconst char* const* const IDI_ICON1_xpm = program_icon_32_xpm;\n"
         "const char* const* const IDI_ICON1_64_xpm = program_icon_64_xpm;\n";
  // Written only when it changed, so that an unchanged drawing compiles nothing again.
  std::ifstream old(path, std::ios::binary);
  const std::string previous((std::istreambuf_iterator<char>(old)),
                             std::istreambuf_iterator<char>());
  if (previous == src) return 0;
  return WriteFile(path, src) ? 0 : 1;
}

// The RGBA rows of PNG data that PngBytes wrote (one IDAT, no filters); empty otherwise.
std::vector<unsigned char> PngPixels(const std::string& file, int size) {
  std::vector<unsigned char> packed;
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const auto u = [&](size_t at) {
      return static_cast<uint32_t>(static_cast<unsigned char>(file[at])) << 24 |
             static_cast<unsigned char>(file[at + 1]) << 16 |
             static_cast<unsigned char>(file[at + 2]) << 8 |
             static_cast<unsigned char>(file[at + 3]);
    };
    const uint32_t length = u(pos);
    if (length > file.size() - pos - 12) return {};
    if (file.compare(pos + 4, 4, "IDAT") == 0)
      packed.insert(packed.end(), file.begin() + pos + 8, file.begin() + pos + 8 + length);
    pos += 12 + length;
  }
  std::vector<unsigned char> raw(static_cast<size_t>(size) * (4 * size + 1));
  uLongf rawSize = raw.size();
  if (packed.empty() || uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK ||
      rawSize != raw.size())
    return {};
  return raw;
}

// Compares pixels, not bytes: another zlib may pack the same pixels differently.
int CheckIcons(const std::string& dir) {
  int failures = 0;
  for (int size : kIconSizes) {
    std::ifstream in(IconPath(dir, size), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const auto drawnBytes = PngBytes(ProgramIcon(size));
    const auto expected = PngPixels(stored, size);
    if (expected.empty() ||
        expected != PngPixels(std::string(drawnBytes.begin(), drawnBytes.end()), size)) {
      std::cerr << IconPath(dir, size)
                << " differs from the generator's drawing; run picture_generator --icons " << dir
                << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: picture_generator --source FILE | --icons DIR | --check-icons DIR | "
                 "--preview DIR\n";
    return 2;
  }
  const std::string option = argv[1], target = argv[2];
  if (option == "--source") return WriteSource(target);
  if (option == "--icons") {
    for (int size : kIconSizes)
      if (!WritePng(IconPath(target, size), ProgramIcon(size))) return 1;
    return 0;
  }
  if (option == "--check-icons") return CheckIcons(target);
  if (option == "--preview") {
    for (bool infrared : {true, false}) {
      const Drawing d(infrared, 1);
      const std::string tag = infrared ? "infrared" : "ribbon";
      WritePng(target + "/design-" + tag + ".png", d.full);
      WritePng(target + "/highlighted-" + tag + ".png", AllHighlighted(d, infrared));
    }
    const Drawing d2(false, 2);
    WritePng(target + "/highlighted-ribbon-2x.png", AllHighlighted(d2, false));
    WritePng(target + "/warning.png", WarningIcon(1));
    WritePng(target + "/led.png", LitLed(1));
    // The toolbar's pictures in a row, at 1x, 2x and magnified eight times, on white.
    for (int scale : {1, 2, 8}) {
      const int w = (kToolbarWidth + 2) * scale;
      Canvas row(w * kToolbarDrawingCount, (kToolbarHeight + 2) * scale, Hex(0xFFFFFF));
      for (int i = 0; i < kToolbarDrawingCount; ++i) {
        const Canvas p = ToolbarPicture(kToolbarDrawings[i], scale);
        for (int y = 0; y < p.Height(); ++y)
          for (int x = 0; x < p.Width(); ++x)
            if (p.At(x, y).a >= 0.5f) row.At(i * w + scale + x, scale + y) = p.At(x, y);
      }
      WritePng(target + "/toolbar-" + std::to_string(scale) + "x.png", row);
    }
    for (int size : kIconSizes) WritePng(IconPath(target, size), ProgramIcon(size));
    return 0;
  }
  std::cerr << "unknown option " << option << "\n";
  return 2;
}
