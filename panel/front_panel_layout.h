#pragma once
// Where every control of the device sits on the front-panel picture, and which picture
// marks it as selected. One table for the view (rectangles, hit test, highlights) and for
// the generator that draws the artwork, so that the picture and the clickable places
// cannot drift apart. Plain C++: the generator runs without a display.

#include <array>
#include <cstdlib>

namespace krv::panel {

// The kinds of part, each with its highlight picture.
enum class Part {
  Button,
  CrossfaderLeft,
  CrossfaderRight,
  Encoder,
  Footswitch,
  Infrared,
  Ribbon,
  JoystickButton,
  JoystickX,
  JoystickY,
  Knob,
  Lfo,
  Slider,
};
constexpr int kPartCount = 13;

struct Picture {
  const char* name;  // the image table's name
  int width;
  int height;
};

// Indexed by Part.
constexpr Picture kPartPictures[kPartCount] = {
    {"button_green.bmp", 22, 13},
    {"crossfader_left_green.bmp", 34, 26},
    {"crossfader_right_green.bmp", 36, 26},
    {"encoder_green.bmp", 26, 25},
    {"footswitch_green.bmp", 59, 8},
    {"infrared_green.bmp", 53, 20},
    {"ribbon_green.bmp", 27, 113},
    {"joystick_button_green.bmp", 30, 18},
    {"joystick_x_green.bmp", 24, 26},
    {"joystick_y_green.bmp", 29, 21},
    {"knob_green.bmp", 34, 33},
    {"lfo_green.bmp", 142, 38},
    {"slider_green.bmp", 21, 46},
};

constexpr const Picture& PictureOf(Part part) {
  return kPartPictures[static_cast<int>(part)];
}

// The two designs: hardware before 2.0 has the infrared sensor, later hardware the
// ribbon. A design is drawn kDesignOffsetX pixels from the window's left edge, so a
// window position x is the picture's column x - kDesignOffsetX.
constexpr Picture kInfraredDesign = {"design_front_cs_v10.bmp", 800, 338};
constexpr Picture kRibbonDesign = {"design_front_cs_v11.bmp", 800, 338};
constexpr int kDesignOffsetX = -5;

// The lit activity LED and the window positions of the input (0) and output (1) spots.
constexpr Picture kLitLed = {"led_yellow.bmp", 12, 7};
struct Point {
  int x;
  int y;
};
constexpr Point kActivityLeds[2] = {{729, 105}, {729, 118}};

// The LCD's character cells, in the design's pixels (the window's x is the picture's x +
// kDesignOffsetX): the first cell's top-left corner, the distance from one cell to the
// next, and a cell's size. The design draws them empty; the view writes the characters.
constexpr int kLcdRows = 2;
constexpr int kLcdColumns = 16;
constexpr Point kLcdCells = {583, 60};
constexpr int kLcdPitchX = 7;
constexpr int kLcdPitchY = 13;
constexpr int kLcdCellWidth = 5;
constexpr int kLcdCellHeight = 7;

// One item: its part and the window position of its picture's top-left corner.
struct Place {
  Part part;
  int x;
  int y;
};

constexpr int kItemCount = 67;  // control numbers 0..66
constexpr int kSensorControl = 5;
constexpr Place kInfraredPlace = {Part::Infrared, 723, 17};
constexpr Place kRibbonPlace = {Part::Ribbon, 758, 52};

// Transport buttons 0..4 (Rec, Play, Backward, Stop, Forward) and, 16 pixels below in
// the same order, their shifted functions 50..54.
constexpr int kTransportX[5] = {723, 693, 603, 663, 633};
constexpr int kTransportY = 148;
constexpr int kShiftRowY = 164;
constexpr int kKnobX[8] = {44, 97, 151, 205, 259, 313, 366, 419};
constexpr int kKnobY[4] = {23, 67, 111, 155};
constexpr int kSliderX[8] = {48, 100, 155, 208, 261, 314, 368, 422};
constexpr int kSliderY = 283;
constexpr int kButtonX[8] = {478, 508, 538, 568, 598, 628, 658, 688};
constexpr int kButtonY = 266;

constexpr int kFirstKnob = 8;
constexpr int kFirstSlider = 40;
constexpr int kFirstShift = 50;
constexpr int kFirstButton = 58;

// Every item by control number, control 5 as the given hardware has it.
constexpr std::array<Place, kItemCount> ItemPlaces(bool infrared) {
  std::array<Place, kItemCount> p{};
  for (int i = 0; i < 5; ++i) {
    p[i] = {Part::Button, kTransportX[i], kTransportY};
    p[kFirstShift + i] = {Part::Button, kTransportX[i], kShiftRowY};
  }
  p[kSensorControl] = infrared ? kInfraredPlace : kRibbonPlace;
  p[6] = {Part::JoystickX, 736, 211};
  p[7] = {Part::JoystickY, 732, 190};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col)
      p[kFirstKnob + 8 * row + col] = {Part::Knob, kKnobX[col], kKnobY[row]};
  for (int col = 0; col < 8; ++col) {
    p[kFirstSlider + col] = {Part::Slider, kSliderX[col], kSliderY};
    p[kFirstButton + col] = {Part::Button, kButtonX[col], kButtonY};
  }
  p[48] = {Part::CrossfaderLeft, 492, 299};
  p[49] = {Part::CrossfaderRight, 526, 299};
  p[55] = {Part::JoystickButton, 721, 219};
  p[56] = {Part::Footswitch, 506, 2};
  p[57] = {Part::Encoder, 521, 75};
  p[66] = {Part::Lfo, 475, 187};
  return p;
}

// Moving over the picture by keyboard. Every distance is measured between the centres of
// the items' pictures.
enum class Direction { Left, Right, Up, Down };

constexpr Point CentreOf(const Place& place) {
  const Picture& picture = PictureOf(place.part);
  return {place.x + picture.width / 2, place.y + picture.height / 2};
}

// The control an arrow key moves to from `from`: the nearest whose centre lies beyond
// from's in that direction, the distance across counted twice, and at most as far across
// as along (a 90-degree cone), so that Down from a knob finds the knob or slider under it
// rather than a part further right. `from` itself when nothing lies that way (an edge).
inline int NeighbourOf(bool infrared, int from, Direction direction) {
  if (from < 0 || from >= kItemCount) return from;
  const auto places = ItemPlaces(infrared);
  const Point f = CentreOf(places[from]);
  const bool across = direction == Direction::Left || direction == Direction::Right;
  const int sign = direction == Direction::Right || direction == Direction::Down ? 1 : -1;
  int best = from;
  int bestScore = 0;
  int bestAside = 0;
  for (int i = 0; i < kItemCount; ++i) {
    const Point c = CentreOf(places[i]);
    const int along = sign * (across ? c.x - f.x : c.y - f.y);
    const int aside = std::abs(across ? c.y - f.y : c.x - f.x);
    if (i == from || along <= 0 || aside > along) continue;
    // Of two as near, the one more straight ahead.
    const int score = along + 2 * aside;
    if (best == from || score < bestScore || (score == bestScore && aside < bestAside)) {
      best = i;
      bestScore = score;
      bestAside = aside;
    }
  }
  return best;
}

// The first (leftmost) or last (rightmost) control of from's row: the items of the same
// height at the same height on the picture (a row of knobs, the sliders, the buttons, a
// row of transport buttons, the crossfader's halves). A part alone on its row stays.
inline int RowEndOf(bool infrared, int from, bool last) {
  if (from < 0 || from >= kItemCount) return from;
  const auto places = ItemPlaces(infrared);
  const Place& f = places[from];
  int best = from;
  for (int i = 0; i < kItemCount; ++i) {
    const Place& p = places[i];
    if (p.y != f.y || PictureOf(p.part).height != PictureOf(f.part).height) continue;
    if (last ? p.x > places[best].x : p.x < places[best].x) best = i;
  }
  return best;
}

}  // namespace krv::panel
