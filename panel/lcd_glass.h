#pragma once
// The LCD in the front panel's picture: what the device's LCD shows for the current control
// (its group's name above, its text below), a character in each cell of the design's glass,
// dark on green as on the device.

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <array>
#include <string>

class LcdGlass {
 public:
  // Where the characters lie in the view, with a margin for the glyphs that overhang.
  static wxRect Rect();

  // The font is looked for once the window is up: wx finds a fixed-pitch face as high as
  // the cells by trying point sizes, each a font the toolkit loads (with a thread of its
  // own for the font list), some milliseconds the first frame goes without. Until then the
  // glass is drawn empty.
  void MakeFont();
  bool HasFont() const { return m_font.IsOk(); }

  // The two lines, each character centred in its cell; nothing before MakeFont.
  void Draw(wxDC& dc, const std::array<std::string, 2>& lines) const;

 private:
  wxFont m_font;
};
