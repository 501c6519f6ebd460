#pragma once
// Radio box items whose texts change while the program runs (the button mode's
// Push/Toggle and Jump/Hook).

#include <wx/radiobox.h>

// Sets item `n` to `text`, whose "&" marks the mnemonic as at creation. The toolkit's own
// SetString shows the "&" itself under GTK; this keeps it a mnemonic. Does nothing when
// the item already shows the text.
void SetRadioItem(wxRadioBox* box, unsigned n, const wxString& text);

// The text an item shows for `text`: without its mnemonic mark ("&Jump" shows "Jump").
wxString ShownRadioText(const wxString& text);
