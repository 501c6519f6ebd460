/*
 * Places and draws the LCD glass. Rect gives the character area in the view's units, and MakeFont
 * picks a bold fixed-pitch face 10 pixels high. Draw writes each non-blank character centred in
 * its cell, and does nothing until MakeFont has run.
 */
#include "panel/lcd_glass.h"

#include "model/lcd_display.h"
#include "panel/front_panel_layout.h"

namespace layout = krv::panel;

static_assert(layout::kLcdColumns == krv::kLcdColumns, "the glass holds the LCD's line");

wxRect LcdGlass::Rect() {
  const int x = layout::kLcdCells.x + layout::kDesignOffsetX, y = layout::kLcdCells.y;
  // The width runs from the first cell's left edge to the last cell's right edge, which is
  // (columns - 1) pitches plus one cell width; the height is worked out the same way over the
  // rows. Inflate(2) then adds 2 on every side.
  return wxRect(x, y, (layout::kLcdColumns - 1) * layout::kLcdPitchX + layout::kLcdCellWidth,
                (layout::kLcdRows - 1) * layout::kLcdPitchY + layout::kLcdCellHeight)
      .Inflate(2);
}

void LcdGlass::MakeFont() {
  m_font = wxFont(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_TELETYPE).Bold());
}

void LcdGlass::Draw(wxDC& dc, const std::array<std::string, 2>& lines) const {
  if (!HasFont()) return;
  dc.SetFont(m_font);
  dc.SetTextForeground(wxColour(0x22, 0x30, 0x1A));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (int row = 0; row < layout::kLcdRows; ++row)
    for (int k = 0; k < layout::kLcdColumns; ++k) {
      const char c = lines[static_cast<size_t>(row)][static_cast<size_t>(k)];
      if (c == ' ') continue;
      const wxString glyph(c);
      const wxSize size = dc.GetTextExtent(glyph);
      const int x = layout::kLcdCells.x + layout::kDesignOffsetX + k * layout::kLcdPitchX;
      const int y = layout::kLcdCells.y + row * layout::kLcdPitchY;
      dc.DrawText(glyph, x + (layout::kLcdCellWidth - size.x) / 2,
                  y + (layout::kLcdCellHeight - size.y) / 2);
    }
}
