#pragma once
// Setters that touch a widget only when the shown value changes: showing a control sets
// some eighty values, most of them unchanged. The windows of a page not built yet are
// null, and these leave them alone.

#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gtk/radio_items.h"

inline void ShowValue(wxCheckBox* box, bool value) {
  if (box && box->GetValue() != value) box->SetValue(value);
}
inline void ShowValue(wxSpinCtrl* spin, int value) {
  if (spin && spin->GetValue() != value) spin->SetValue(value);
}
inline void ShowValue(wxStaticText* label, const wxString& text) {
  if (label && label->GetLabel() != text) label->SetLabel(text);
}
inline void ShowValue(wxTextCtrl* field, const wxString& text) {
  if (field && field->GetValue() != text) field->ChangeValue(text);
}
// An index outside the entries selects nothing rather than asserting: the library may
// hold values that no entry shows.
inline void ShowValue(wxItemContainerImmutable* list, int index) {
  if (!list) return;
  const int count = static_cast<int>(list->GetCount());
  const int wanted = index >= 0 && index < count ? index : wxNOT_FOUND;
  if (list->GetSelection() != wanted) list->SetSelection(wanted);
}
inline void SetEnabled(wxWindow* window, bool on) {
  if (window && window->IsThisEnabled() != on) window->Enable(on);
}
inline void SetItems(wxRadioBox* box, const char* first, const char* second) {
  if (!box) return;
  SetRadioItem(box, 0, first);
  SetRadioItem(box, 1, second);
}
inline void SetTip(wxWindow* window, const char* tip) {
  if (window && window->GetToolTipText() != tip) window->SetToolTip(tip);
}
