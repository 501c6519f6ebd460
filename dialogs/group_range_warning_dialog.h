#pragma once
// The reminder shown before a transfer of controls that skips data (ignored MIDI
// assignments or LCD strings, a limited group range). Created hidden at start-up, shown
// modally; its check box turns the reminder off for good (settings key GroupWarning).

#include <wx/dialog.h>

#include "base/command_ids.h"
#include "base/window_context.h"

class wxButton;
class wxCheckBox;
class wxStaticText;

class GroupRangeWarningDialog : public wxDialog {
 public:
  GroupRangeWarningDialog(wxWindow* parent, WindowContext& context, wxWindowID id,
                          const wxString& title, const wxPoint& pos, const wxSize& size);

  // Shows the notes that apply to these preferences, modally, unless the reminder is off
  // or nothing is skipped; returns when the user closed it (or at once).
  void ShowGroupRangeWarning(bool ignoreMidi, bool ignoreLcd, int firstGroup, int lastGroup);

  wxStaticText* Notes() const { return m_notes; }
  wxCheckBox* DisableBox() const { return m_disable; }
  wxButton* OkButton() const { return m_ok; }

 private:
  void OnOk(wxCommandEvent& event);

  WindowContext& m_ctx;
  wxStaticText* m_notes = nullptr;
  wxCheckBox* m_disable = nullptr;
  wxButton* m_ok = nullptr;

  wxDECLARE_EVENT_TABLE();
};
