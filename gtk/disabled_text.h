#pragma once
// A text colour set through wx holds in every state under GTK: wx gives it to the widget
// at the application's priority, above the theme's colour for a disabled widget, so a
// disabled field in the program's colour looks as usable as an enabled one.

class wxWindow;

// While `window` (and every widget it is made of) is disabled, its text takes the theme's
// colour for disabled text again, whatever colour wx gives it.
void KeepDisabledTextColour(wxWindow* window);
