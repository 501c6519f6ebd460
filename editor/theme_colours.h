#pragma once
// The colours the program fixes itself, and how they give way to the desktop's theme.
// The notebook's light grey and the black and blue of a multi-selection's agreement suit
// a light theme; under a dark theme GTK draws light text, which would vanish on the
// light grey, and black or blue text would vanish on the theme's dark fields. Every
// choice here keeps the program's colour where text reads on it (a contrast of at least
// kMinimumContrast) and otherwise takes one that does.

#include <wx/colour.h>

// The usual accessibility threshold for text: 4.5 : 1.
constexpr double kMinimumContrast = 4.5;

// The relative luminance of an sRGB colour: 0 for black, 1 for white.
double RelativeLuminance(const wxColour& colour);
// The contrast ratio of two colours, from 1 (the same light) to 21 (black on white).
double ContrastRatio(const wxColour& a, const wxColour& b);

// The notebooks' background, red 227, green 230, blue 230, when `themeText` (the colour
// the theme gives labels) reads on it; otherwise a null colour: the notebook keeps the
// theme's own background, on which the theme's text reads.
wxColour NotebookColour(const wxColour& themeText);
// The same for the running theme, as wx reports its label colour.
wxColour NotebookColour();

// The text colours of a value on which the selected controls agree and of one on which
// they differ, readable on `background`: black and blue on a light field, light grey and
// light blue on a dark one.
struct AgreementColours {
  wxColour agree;
  wxColour differ;
};
AgreementColours AgreementColoursOn(const wxColour& background);

// `preferred` where it reads on `background`, else a null colour (the theme's text).
wxColour ReadableOr(const wxColour& preferred, const wxColour& background);

class wxWindow;
// Sets `window`'s text colour; while the window is disabled its text keeps the theme's
// disabled colour (a colour set through wx holds in every state under GTK, and a disabled
// field would look usable).
void SetTextColour(wxWindow* window, const wxColour& colour);

// What `window`'s text is drawn on: a field's own background (text fields, spin
// controls, lists), otherwise the colour of the nearest parent that fixes one (the
// notebook), otherwise the theme's.
wxColour DrawnOn(const wxWindow* window);
