#pragma once
// The realtime parameters page: the internal and external sync, the tempo, the arpeggio,
// the motion sampler, the LFO and the Sync-24 output, all global parameters.

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <functional>

#include "editor/editor_page.h"
#include "editor/field_rows.h"
#include "editor/library_edits.h"
#include "model/version.h"

class RealtimePage : public EditorPage {
 public:
  RealtimePage(wxWindow* notebook, int id, const char* tip, const LibraryEdits& edits);
  // `globalsChanged` runs after a field changed the global parameters.
  void Connect(std::function<void()> globalsChanged) {
    m_globalsChanged = std::move(globalsChanged);
  }
  void Build() override;

  // The global parameters, the tempo as the library holds it.
  void Show();
  void ApplyVersions(krv::Version fw) { m_rows.EnableFor(fw); }

 private:
  wxSizer* CreateRealtimeFields(wxPanel* page);
  wxSizer* CreateAutomationFields(wxPanel* page);
  wxSizer* CreateSync24Fields(wxPanel* page);
  void OnTempo(wxCommandEvent& event);

  const LibraryEdits& m_edits;
  std::function<void()> m_globalsChanged;
  GlobalRowSet m_rows;
  wxTextCtrl* m_tempo = nullptr;
  // Set while the page shows the library, whose text events are then no user change.
  bool m_showing = false;
};
