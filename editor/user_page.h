#pragma once
// The page of the user and Mackie/Logic modes' assignments: the sources (presets and
// templates), the delay and chaining, the value range, where the channel and the values go
// into the MIDI string, the checksum, the MIDI and LCD strings, and a line about an
// operating mode that ignores the page.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>

#include "device/link_state.h"
#include "editor/editor_page.h"
#include "editor/field_rows.h"
#include "editor/library_edits.h"
#include "editor/preset_chooser.h"
#include "model/control_record.h"
#include "model/version.h"

class UserPage : public EditorPage {
 public:
  struct Needs {
    const LibraryEdits& edits;
    const krv::LinkState& link;
    PresetChooser::Needs presets;
  };
  struct Hooks {
    std::function<void()> showCurrentControl;  // the records changed beyond the field
    std::function<void()> showAll;             // the operating mode changed too
    std::function<void()> editCurves;          // the user curves' "Edit" button
  };

  UserPage(wxWindow* notebook, int id, const char* tip, Needs needs);
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }
  void Build() override;

  // The current control's record; `mask` tells which values the selected controls share.
  void Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl);
  // The fixed-channel selector follows the MIDI string as shown.
  void ShowChannelSelector();
  // The line about an operating mode that ignores the page.
  void ShowModeNotice();
  void ApplyVersions(krv::Version fw) { m_rows.EnableFor(fw); }
  // The user curve the "Edit" buttons open: 0 while the page shows "User 1", else 1.
  int CurveToEdit() const;
  PresetChooser& Sources() { return m_sources; }
  const PresetChooser& Sources() const { return m_sources; }

 private:
  wxSizer* CreateModeNotice(wxPanel* page);
  wxSizer* CreateValueRangeFields(wxPanel* page);
  wxSizer* CreatePositionFields(wxPanel* page);
  wxSizer* CreateChannelAndChecksumFields(wxPanel* page);
  wxSizer* CreateStringFields(wxPanel* page);
  // The curves' Edit button opens for a user curve (the list's entries after "Random").
  void EnableCurveEdit(int curveEntry);
  void ChangeChannelPosition(int value);
  void OnChecksum(wxCommandEvent& event);
  void OnFixedChannel(wxCommandEvent& event);
  void OnMidiString(wxCommandEvent& event);
  void OnLcdString(wxCommandEvent& event);
  void OnSwitchToUserMode(wxCommandEvent& event);

  const LibraryEdits& m_edits;
  const krv::LinkState& m_link;
  Hooks m_hooks;
  RecordRowSet m_rows;
  PresetChooser m_sources;

  wxStaticText* m_modeNotice = nullptr;
  wxButton* m_switchToUserMode = nullptr;
  wxCheckBox* m_chainCrossfade = nullptr;
  wxStaticText* m_chainCrossfadeLabel = nullptr;
  wxSpinCtrl* m_channelPos = nullptr;
  wxComboBox* m_curve = nullptr;
  wxButton* m_userCurvesEdit = nullptr;
  wxStaticText* m_fixedChannelLabel = nullptr;
  wxComboBox* m_fixedChannel = nullptr;
  wxCheckBox* m_checksum = nullptr;
  wxStaticText* m_checksumLabel = nullptr;
  wxStaticText* m_checksumFromLabel = nullptr;
  wxSpinCtrl* m_checksumFrom = nullptr;
  wxStaticText* m_midiStringLabel = nullptr;
  wxTextCtrl* m_midiString = nullptr;
  wxStaticText* m_midiLengthLabel = nullptr;
  wxStaticText* m_midiLength = nullptr;
  wxStaticText* m_lcdStringLabel = nullptr;
  wxTextCtrl* m_lcdString = nullptr;
  // Set while the page shows the library, whose text events are then no user change.
  bool m_showing = false;
};
