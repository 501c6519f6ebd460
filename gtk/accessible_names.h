#pragma once
// What a screen reader says for a window: its accessible name and description. wxWidgets
// 3.2 has no accessibility interface under GTK (wxAccessible exists only on Windows) and
// names no widget for the accessibility bus: a text field, a spin control or a combo box
// would be read without a name. These go straight to the ATK objects GTK keeps for its
// widgets, which the bus serves to screen readers.

#include <wx/string.h>

class wxWindow;

// The window's accessible name. A field made of several toolkit widgets (a combo box with
// a typing field, a multi-line text with its scroll bars) takes it on every part that can
// take the focus, so the reader says it whichever part the focus lands on.
void SetAccessibleName(wxWindow* window, const wxString& name);
// The window's accessible name as set, or empty.
wxString AccessibleName(wxWindow* window);
// The window's accessible description: what a reader says after the name, and again when
// it changes while the window has the focus.
void SetAccessibleDescription(wxWindow* window, const wxString& description);
