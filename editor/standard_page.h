#pragma once
// The page of the assignments common to every operating mode and those of the standard
// mode: the selected controls' flags, outputs, button mode and standard event.

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdint>

#include "editor/editor_page.h"
#include "editor/field_rows.h"
#include "editor/library_edits.h"
#include "model/control_record.h"

class StandardPage : public EditorPage {
 public:
  // The button mode radio box's tool tip for buttons (the page builds it with this one).
  static constexpr const char* kButtonModeTip =
      "Select here the switch behavior (push-button type, toggle)";

  StandardPage(wxWindow* notebook, int id, const char* tip, const LibraryEdits& edits);
  void Build() override;

  // The current control's record; `mask` tells which values the selected controls share.
  void Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl);

 private:
  wxSizer* CreateCommonFields(wxPanel* page);
  wxSizer* CreateStandardModeFields(wxPanel* page);
  // The button mode's texts and state follow the control's kind and the firmware.
  void ShowButtonMode(bool agree);

  const LibraryEdits& m_edits;
  RecordRowSet m_rows;
  wxStaticText* m_buttonModeLabel = nullptr;
  wxRadioBox* m_buttonMode = nullptr;
};
