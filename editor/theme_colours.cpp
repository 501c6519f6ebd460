/*
 * Measures how readable text is on a background, using sRGB relative luminance and the contrast
 * ratio from 1 to 21. The program's fixed colours are kept only where they reach kMinimumContrast;
 * otherwise a null colour leaves the theme's own colour in place. DrawnOn finds the background a
 * window's text actually sits on, so it can be fed to these tests.
 */
#include "editor/theme_colours.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

#include "gtk/disabled_text.h"

namespace {

const wxColour kFixedNotebookColour(227, 230, 230);

// Light fields: the black and blue of the program's first design.
const AgreementColours kOnLight = {wxColour(0, 0, 0), wxColour(0, 0, 255)};
// Dark fields: a light grey and a light blue, both above 4.5 : 1 on the dark themes' fields
// (their darkest, black, included) and still told apart at a glance.
const AgreementColours kOnDark = {wxColour(238, 238, 236), wxColour(140, 180, 255)};

// Linearises one 8-bit sRGB channel: 0 gives 0 and 255 gives 1. Low values take the straight
// segment; for example 10 gives 10/255 ≈ 0.0392, divided by 12.92 ≈ 0.0030.
double Channel(unsigned char value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double WorstOf(const AgreementColours& pair, const wxColour& background) {
  return std::min(ContrastRatio(pair.agree, background), ContrastRatio(pair.differ, background));
}

}  // namespace

double RelativeLuminance(const wxColour& colour) {
  return 0.2126 * Channel(colour.Red()) + 0.7152 * Channel(colour.Green()) +
         0.0722 * Channel(colour.Blue());
}

double ContrastRatio(const wxColour& a, const wxColour& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // The 0.05 keeps black finite: black on white gives 1.05 / 0.05 = 21, and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour NotebookColour(const wxColour& themeText) {
  return ContrastRatio(themeText, kFixedNotebookColour) >= kMinimumContrast ? kFixedNotebookColour
                                                                            : wxNullColour;
}

wxColour NotebookColour() {
  return NotebookColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

AgreementColours AgreementColoursOn(const wxColour& background) {
  // Keeps the pair whose weaker colour contrasts more; ties keep the light-field pair. On black,
  // the light-field black scores 1, so the dark pair wins.
  return WorstOf(kOnLight, background) >= WorstOf(kOnDark, background) ? kOnLight : kOnDark;
}

wxColour ReadableOr(const wxColour& preferred, const wxColour& background) {
  return ContrastRatio(preferred, background) >= kMinimumContrast ? preferred : wxNullColour;
}

void SetTextColour(wxWindow* window, const wxColour& colour) {
  window->SetForegroundColour(colour);
  KeepDisabledTextColour(window);
}

wxColour DrawnOn(const wxWindow* window) {
  // Fields paint their own background. Other widgets, such as labels, sit on the nearest parent
  // that set a background colour, else on their own.
  const bool field = wxDynamicCast(window, wxTextCtrl) || wxDynamicCast(window, wxSpinCtrl) ||
                     wxDynamicCast(window, wxComboBox) || wxDynamicCast(window, wxChoice);
  if (!field)
    for (const wxWindow* p = window->GetParent(); p; p = p->GetParent())
      if (p->UseBgCol()) return p->GetBackgroundColour();
  return window->GetBackgroundColour();
}
