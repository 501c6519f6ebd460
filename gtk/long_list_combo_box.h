#pragma once
// A drop-down list of a few hundred entries (the templates, the chain targets).
//
// Entry by entry, GTK adds an item to the drop-down menu and measures again for each one:
// the toolkit's public Append of the 399 templates takes 40 to 60 ms more of the start-up
// than one filled list (measured on this project's machines with a bare wx program: Append
// 57-80 ms, the constructor with the items 48-60 ms, one filled list 18-20 ms). Under GTK
// the entries therefore go to the toolkit as one filled list, which reaches past wx's
// public API into two of wxComboBox's protected members: m_stringCellIndex (the column of
// the texts in GTK's list) and m_clientData (one client data slot per entry, which wx keeps
// beside GTK's list). The GUI test LongListComboBox.BehavesAsTheToolkitsOwnList checks
// every public operation the editor uses against the toolkit's own list, and fails when a
// change of the toolkit's internals breaks the shortcut; then fill it with Append.
// Elsewhere it is the toolkit's own Append.

#include <wx/arrstr.h>
#include <wx/combobox.h>

class LongListComboBox : public wxComboBox {
 public:
  LongListComboBox(wxWindow* parent, int id, const wxString& text, const wxArrayString& items);
};
