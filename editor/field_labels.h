#pragma once
// Fields named after the labels beside them, for screen readers: a label is a separate
// static text on the page, which a reader does not connect to the field the focus is on.

#include <wx/stattext.h>

// The text a label gives a field's name: without mnemonic marks, surrounding spaces and a
// trailing colon ("Group name :" gives "Group name").
wxString FieldNameOfLabel(const wxString& label);

// Names every field of `parent` that has no name yet after its label: the static text left
// of it on its row or, for a check box without text, right of it; else the one just above
// it. Laid out first, so the places are the ones the user sees.
void NameFieldsAfterLabels(wxWindow* parent);

// A value shown under a caption of its own ("CONTROL" over "12"): a screen reader reads the
// two together, "CONTROL 12", as the value changes.
class CaptionedDisplay : public wxStaticText {
 public:
  CaptionedDisplay(wxWindow* parent, const wxString& caption, const wxString& text, long style);
  void SetLabel(const wxString& text) override;

 private:
  wxString m_caption;
};
