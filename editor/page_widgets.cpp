/*
 * Provides the shared widget makers and sizer builders for the editor pages. Each maker creates a
 * control on `parent`, applies its initial value and any tooltip, and returns the raw pointer; the
 * parent window owns the control. The sizer helpers create sizers that the caller adds to a page
 * or sets on it. The text-field helpers attach character filters and size a field so its longest
 * expected text fits.
 */
#include "editor/page_widgets.h"

#include <wx/font.h>
#include <wx/valtext.h>

#include <string>

#include "editor/theme_colours.h"

namespace {

// The validators' data targets; they stay empty.
wxString s_digitsTarget;
wxString s_textTarget;

// Used only by SetTextRules when a field asks for a fixed-pitch face.
wxFont FixedPitchFont() {
  // The design names a face that only one platform has; any fixed-pitch face will do.
  return wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
}

}  // namespace

// `id` defaults to wxID_STATIC, so only labels that a page looks up or updates later need their
// own id.
wxStaticText* Label(wxWindow* parent, const wxString& text, const char* tip, int id) {
  auto* label = new wxStaticText(parent, id, text);
  if (tip) label->SetToolTip(tip);
  return label;
}

wxCheckBox* Check(wxWindow* parent, int id, const wxString& text, bool checked, const char* tip) {
  auto* box = new wxCheckBox(parent, id, text);
  box->SetValue(checked);
  if (tip) box->SetToolTip(tip);
  return box;
}

// Items are appended in the order given, so `selected` is an index into `items`; wxNOT_FOUND
// leaves the choice with no selection.
wxChoice* Choice(wxWindow* parent, int id, std::initializer_list<const char*> items,
                 const char* tip, int selected) {
  auto* choice = new wxChoice(parent, id);
  for (const char* item : items) choice->Append(item);
  if (selected != wxNOT_FOUND) choice->SetSelection(selected);
  choice->SetToolTip(tip);
  return choice;
}

wxSpinCtrl* Spin(wxWindow* parent, int id, int min, int max, int initial, bool wraps,
                 const char* tip) {
  // The spin's text is set from `initial` as well as its value, so both agree before the first
  // event.
  auto* spin =
      new wxSpinCtrl(parent, id, wxString::Format("%d", initial), wxDefaultPosition, wxSize(60, -1),
                     wxSP_ARROW_KEYS | (wraps ? wxSP_WRAP : 0), min, max, initial);
  if (tip) spin->SetToolTip(tip);
  // Sized makes the width max(60, best width), so a spin whose best width is 72 gets 72 rather
  // than 60.
  return Sized(spin, 60);
}

wxComboBox* Combo(wxWindow* parent, int id, const wxString& text, int width, long style,
                  const char* tip) {
  auto* combo =
      new wxComboBox(parent, id, text, wxDefaultPosition, wxSize(width, -1), 0, nullptr, style);
  if (tip) combo->SetToolTip(tip);
  return combo;
}

wxRadioBox* Radio(wxWindow* parent, int id, const wxString& title,
                  std::initializer_list<const char*> items, long style, const char* tip) {
  wxArrayString choices;
  for (const char* item : items) choices.Add(item);
  auto* box =
      new wxRadioBox(parent, id, title, wxDefaultPosition, wxDefaultSize, choices, 0, style);
  // Black where black reads on the page, else the theme's text.
  if (const wxColour black = ReadableOr(*wxBLACK, DrawnOn(box)); black.IsOk())
    SetTextColour(box, black);
  box->SetToolTip(tip);
  return box;
}

wxStaticLine* VLine(wxWindow* parent) {
  return new wxStaticLine(parent, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
}

// A gap goes only between windows: three windows with gap 5 give window, 5, window, 5, window,
// with no spacer at either end.
wxBoxSizer* Row(std::initializer_list<wxWindow*> windows, int gap) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  bool first = true;
  for (wxWindow* w : windows) {
    if (!first) row->AddSpacer(gap);
    row->Add(w, 0, wxALIGN_CENTER_VERTICAL);
    first = false;
  }
  return row;
}

void PlaceColumns(wxWindow* page, std::initializer_list<wxSizer*> columns, int firstBorder) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (wxSizer* column : columns) {
    if (row->GetItemCount() > 0) row->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // The item count is checked after any line is added, so only the first column (count still 0)
    // gets `firstBorder`; every later column follows a line and gets 5.
    row->Add(column, 0, wxALL, row->GetItemCount() > 0 ? 5 : firstBorder);
  }
  page->SetSizer(row);
}

wxFlexGridSizer* LabelGrid(std::initializer_list<std::pair<wxWindow*, wxWindow*>> rows) {
  // Two columns with a 3-pixel vertical and 6-pixel horizontal gap; rows fill left to right, so
  // each pair adds one label cell and one control cell.
  auto* g = new wxFlexGridSizer(2, 3, 6);
  for (const auto& [label, control] : rows) {
    g->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    g->Add(control);
  }
  return g;
}

wxBoxSizer* Column(std::initializer_list<wxWindow*> windows, int flags, int border) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (wxWindow* w : windows) column->Add(w, 0, flags, border);
  return column;
}

void TakeDigitsOnly(wxSpinCtrl* spin) {
  spin->SetValidator(wxTextValidator(wxFILTER_DIGITS, &s_digitsTarget));
}

void SetTextRules(wxTextCtrl* field, const char* characters, int length, bool fixedPitch,
                  const wxString& longest) {
  wxTextValidator filter(wxFILTER_INCLUDE_CHAR_LIST, fixedPitch ? &s_textTarget : &s_digitsTarget);
  filter.SetCharIncludes(characters);
  field->SetValidator(filter);
  field->SetMaxLength(length);
  if (fixedPitch) field->SetFont(FixedPitchFont());
  // The text's pixel extent becomes the control's outer width; the minimum width is only ever
  // raised here, never lowered below what the field already had.
  const int need = field->GetSizeFromTextSize(field->GetTextExtent(longest)).x;
  if (need > field->GetMinSize().x) field->SetMinSize(wxSize(need, field->GetMinSize().y));
}

const char* PrintableCharacters() {
  // Built once on first call; the static string keeps the returned pointer valid for the rest of
  // the program. It holds codes 32 to 126, which is 95 characters.
  static const std::string printable = [] {
    std::string s;
    for (char c = 32; c < 127; ++c) s += c;
    return s;
  }();
  return printable.c_str();
}
