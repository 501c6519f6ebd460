#pragma once
// The global parameters page: the group name, the MIDI routing, the modes, the automations
// and the controllers. Its fields change the library's global parameters (and the current
// group's name).

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

#include "editor/editor_page.h"
#include "editor/field_rows.h"
#include "editor/library_edits.h"
#include "model/version.h"

class GlobalPage : public EditorPage {
 public:
  struct Hooks {
    std::function<void()> globalsChanged;  // a field changed the global parameters
    std::function<void()> editCurves;      // the user curves' "Edit" button
  };

  GlobalPage(wxWindow* notebook, int id, const char* tip, const LibraryEdits& edits);
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }
  void Build() override;

  // The current group's name and the global parameters.
  void Show();
  // The fields that depend on the firmware and hardware versions.
  void ApplyVersions(krv::Version fw, krv::Version hw);
  // The operating-mode list opens with a device state (connected or offline) and closes
  // without one; built later, the page takes the last state.
  void EnableOperatingMode(bool on);
  bool OperatingModeOn() const { return m_operatingModeOn; }

 private:
  wxSizer* CreateRoutingFields(wxPanel* page);
  wxSizer* CreateModeFields(wxPanel* page);
  wxSizer* CreateControllerFields(wxPanel* page);
  void OnGroupName(wxCommandEvent& event);

  const LibraryEdits& m_edits;
  Hooks m_hooks;
  GlobalRowSet m_rows;
  wxTextCtrl* m_groupName = nullptr;
  wxChoice* m_operatingMode = nullptr;
  wxCheckBox* m_infraredEnable = nullptr;
  bool m_operatingModeOn = false;
  // Set while the page shows the library, whose text events are then no user change.
  bool m_showing = false;
};
