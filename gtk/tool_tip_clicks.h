#pragma once
// GTK shows a tool tip in a window of its own beside the pointer, and on X that window takes
// the mouse's presses like any other: a click made at once on a spot the tip covers (the knob
// below the one that shows its tip, the Rec button below a bare spot of the front panel where
// the panel's tip shows) lands on the tip and is lost. The editor's tips let every press
// through to the window beneath.

#include <wx/gdicmn.h>

#include <optional>

// From now on, every tool tip of the program lets the mouse's presses through. Called once
// at start-up, before the first tip shows; calling it again changes nothing.
void LetClicksPassToolTips();

// Where the tool tip that shows at the moment lies on the screen, in the windows' logical
// pixels; nothing when none shows.
std::optional<wxRect> ShownToolTipRect();
