#pragma once
// The main window's toolbar pictures, drawn on a 16 x 15 grid of units: a unit is a pixel
// at 1x and two at 2x, and the lines lie on the pixel grid at both.

#include "images/generator/canvas.h"

namespace pictures {

constexpr int kToolbarWidth = 16;
constexpr int kToolbarHeight = 15;

struct ToolbarDrawing {
  const char* name;  // the image table's name
  void (*draw)(Canvas& c);
};

extern const ToolbarDrawing kToolbarDrawings[];
extern const int kToolbarDrawingCount;

// The picture at `scale` pixels per unit.
Canvas ToolbarPicture(const ToolbarDrawing& drawing, int scale);

}  // namespace pictures
