#pragma once
// GTK keeps a default widget of its own for each window, which Enter in a field activates.
// wx's SetDefaultItem(nullptr) clears only wx's record of it: GTK's default stays, and
// Enter still presses the button that is no longer the default.

class wxTopLevelWindow;
class wxWindow;

// `button` is no longer `top`'s default button, for wx and for the toolkit alike. Does
// nothing when it is not the default.
void DropDefaultButton(wxTopLevelWindow* top, wxWindow* button);
