#pragma once
// The widget makers and sizer shapes the editor's pages share. Controls are created in the
// order of a page's tab traversal; the sizers then place them in rows and columns.
//
// The pixel sizes of the layout suit a toolkit with small controls. Under GTK a button
// 17 pixels high or a spin control 60 pixels wide cuts its text, so every sized control
// gets at least its best size (see Sized); the rows and columns stay as they are.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

// A control of a given size that never gets less than GTK needs to show it whole.
template <class W>
W* Sized(W* window, int width, int height = -1) {
  const wxSize best = window->GetBestSize();
  const wxSize size(width < 0 ? best.x : std::max(width, best.x),
                    height < 0 ? best.y : std::max(height, best.y));
  window->SetMinSize(size);
  window->SetSize(size);
  return window;
}

wxStaticText* Label(wxWindow* parent, const wxString& text, const char* tip = nullptr,
                    int id = wxID_STATIC);
wxCheckBox* Check(wxWindow* parent, int id, const wxString& text, bool checked, const char* tip);
wxChoice* Choice(wxWindow* parent, int id, std::initializer_list<const char*> items,
                 const char* tip, int selected = wxNOT_FOUND);
wxSpinCtrl* Spin(wxWindow* parent, int id, int min, int max, int initial, bool wraps,
                 const char* tip);
wxComboBox* Combo(wxWindow* parent, int id, const wxString& text, int width, long style,
                  const char* tip);
wxRadioBox* Radio(wxWindow* parent, int id, const wxString& title,
                  std::initializer_list<const char*> items, long style, const char* tip);
wxStaticLine* VLine(wxWindow* parent);
wxBoxSizer* Row(std::initializer_list<wxWindow*> windows, int gap = 5);
// The page's columns side by side with a line between two of them, created now (after the
// columns' widgets, so that the lines come last in the page's windows); `firstBorder`
// around the first column, 5 around the others.
void PlaceColumns(wxWindow* page, std::initializer_list<wxSizer*> columns, int firstBorder);
// Labels beside their fields, two columns.
wxFlexGridSizer* LabelGrid(std::initializer_list<std::pair<wxWindow*, wxWindow*>> rows);
wxBoxSizer* Column(std::initializer_list<wxWindow*> windows, int flags = 0, int border = 0);

// Decimal digits only in a spin's text part.
void TakeDigitsOnly(wxSpinCtrl* spin);
// A text field's rules: the characters it takes, its length, its face, and room for the
// longest text whole and the cursor behind it (with GTK's fixed-pitch face the design's
// widths fall a few pixels short). One character more than the longest text: the toolkit
// measures a little narrower than GTK draws.
void SetTextRules(wxTextCtrl* field, const char* characters, int length, bool fixedPitch,
                  const wxString& longest);
// The characters a name or an LCD text takes: the printable ASCII ones.
const char* PrintableCharacters();
