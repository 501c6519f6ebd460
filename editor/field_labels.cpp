#include "editor/field_labels.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <limits>

#include "gtk/accessible_names.h"

namespace {

// How far a label may stand from its field and still be its label.
constexpr int kBesideGap = 160;
constexpr int kAboveGap = 30;

bool IsField(wxWindow* w) {
  return wxDynamicCast(w, wxTextCtrl) || wxDynamicCast(w, wxSpinCtrl) ||
         wxDynamicCast(w, wxChoice) || wxDynamicCast(w, wxComboBox) || wxDynamicCast(w, wxSlider) ||
         wxDynamicCast(w, wxListBox) || (wxDynamicCast(w, wxCheckBox) && w->GetLabel().empty());
}

bool OverlapsVertically(const wxRect& a, const wxRect& b) {
  return a.GetTop() <= b.GetBottom() && b.GetTop() <= a.GetBottom();
}

bool OverlapsHorizontally(const wxRect& a, const wxRect& b) {
  return a.GetLeft() <= b.GetRight() && b.GetLeft() <= a.GetRight();
}

// Whether a window of `others` stands between the label and the field on their row (a
// line between two columns, a field of another column).
bool SomethingBetween(const wxRect& label, const wxRect& field, bool textRight,
                      const std::vector<wxWindow*>& others) {
  const int from = textRight ? field.GetRight() : label.GetRight();
  const int to = textRight ? label.GetLeft() : field.GetLeft();
  for (wxWindow* w : others) {
    const wxRect r = w->GetRect();
    if (r == label || r == field || !OverlapsVertically(r, field)) continue;
    if (r.GetLeft() >= from - 2 && r.GetRight() <= to + 2) return true;
  }
  return false;
}

// The label of the field at `field` among `labels`: the nearest one beside it on its row
// with nothing between them (left of it, or right of it for a check box), else the nearest
// one just above it.
wxStaticText* LabelOf(const wxRect& field, bool textRight, const std::vector<wxStaticText*>& labels,
                      const std::vector<wxWindow*>& others) {
  wxStaticText* best = nullptr;
  int bestGap = std::numeric_limits<int>::max();
  for (wxStaticText* label : labels) {
    const wxRect r = label->GetRect();
    if (!OverlapsVertically(r, field)) continue;
    const int gap = textRight ? r.GetLeft() - field.GetRight() : field.GetLeft() - r.GetRight();
    if (gap < -2 || gap > kBesideGap || gap >= bestGap) continue;
    if (SomethingBetween(r, field, textRight, others)) continue;
    best = label;
    bestGap = gap;
  }
  if (best) return best;
  for (wxStaticText* label : labels) {
    const wxRect r = label->GetRect();
    if (!OverlapsHorizontally(r, field)) continue;
    const int gap = field.GetTop() - r.GetBottom();
    if (gap < -2 || gap > kAboveGap || gap >= bestGap) continue;
    best = label;
    bestGap = gap;
  }
  return best;
}

}  // namespace

wxString FieldNameOfLabel(const wxString& label) {
  wxString name = wxControl::RemoveMnemonics(label);
  name.Trim(true).Trim(false);
  while (name.EndsWith(":")) name.RemoveLast().Trim(true);
  return name;
}

void NameFieldsAfterLabels(wxWindow* parent) {
  if (parent->GetSizer()) {
    // The page's own layout at its least size: the places are those of every size.
    parent->GetSizer()->SetDimension(wxPoint(0, 0), parent->GetSizer()->GetMinSize());
  }
  std::vector<wxStaticText*> labels;
  std::vector<wxWindow*> fields;
  std::vector<wxWindow*> shown;
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsShown()) shown.push_back(child);
    if (auto* label = wxDynamicCast(child, wxStaticText)) {
      // A hidden text (a notice that keeps its room) labels nothing.
      if (label->IsShown() && !FieldNameOfLabel(label->GetLabel()).empty()) labels.push_back(label);
    } else if (IsField(child)) {
      fields.push_back(child);
    }
  }
  for (wxWindow* field : fields) {
    if (!AccessibleName(field).empty() && !wxDynamicCast(field, wxComboBox) &&
        !wxDynamicCast(field, wxChoice))
      continue;  // named already (a combo box's "name" is only the item it shows)
    const bool textRight = wxDynamicCast(field, wxCheckBox) != nullptr;
    if (wxStaticText* label = LabelOf(field->GetRect(), textRight, labels, shown))
      SetAccessibleName(field, FieldNameOfLabel(label->GetLabel()));
  }
  if (parent->GetSizer()) parent->Layout();
}

CaptionedDisplay::CaptionedDisplay(wxWindow* parent, const wxString& caption, const wxString& text,
                                   long style)
    : wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, style),
      m_caption(caption) {
  SetAccessibleName(this, m_caption + " " + text);
}

void CaptionedDisplay::SetLabel(const wxString& text) {
  wxStaticText::SetLabel(text);
  SetAccessibleName(this, m_caption + " " + text);
}
