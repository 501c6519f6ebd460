#pragma once
// The assignment page's sources: "Use preset" with the gear and parameter lists (the preset
// library's gear and the instruments of the user's CC charts) and "Use standard template"
// with the template list. A choice assigns to every selected control.

#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <functional>

#include "editor/library_edits.h"
#include "files/chart_store.h"
#include "files/preset_library.h"
#include "model/reporter.h"
#include "model/workspace.h"

class PresetChooser {
 public:
  struct Needs {
    const LibraryEdits& edits;
    krv::Reporter& reporter;
    krv::Workspace& workspace;
    const wxString& programDirectory;  // where the preset library lies
  };

  // `assigned` runs after a chart's parameter was assigned.
  PresetChooser(Needs needs, std::function<void()> assigned);
  // The lists' events, bound on the page that holds them.
  void Bind(wxWindow& page);
  // Creates the sources' row on the page, in the order of its tab traversal.
  wxSizer* Create(wxPanel* page);
  // The preset lists open with "Use preset".
  void ClosePresetLists();

  // The preset library read at creation, and its release when the program exits.
  void LoadPresets();
  const krv::PresetImage& Presets() const { return m_presets; }
  void ReleasePresets() { krv::PresetImage().bytes.swap(m_presets.bytes); }
  // The instruments of the user's CC charts, offered beside the preset library's gear:
  // read again whenever "Use preset" is chosen and after charts were added.
  void ReloadCharts();
  const krv::ChartCollection& Charts() const { return m_charts; }
  // The standard-event selector back on "User Defined" (the front panel's clicks).
  void ResetTemplateSelector();

 private:
  void OnUsePreset(wxCommandEvent& event);
  void OnPresetGear(wxCommandEvent& event);
  void OnPresetParameter(wxCommandEvent& event);
  void OnUseTemplate(wxCommandEvent& event);
  void OnTemplate(wxCommandEvent& event);
  // The chart instrument the gear selector shows, or null for the preset library's gear.
  const krv::ChartInstrument* ChosenChartGear() const;

  Needs m_needs;
  std::function<void()> m_assigned;
  wxRadioButton* m_usePreset = nullptr;
  wxComboBox* m_presetGear = nullptr;
  wxComboBox* m_presetParameter = nullptr;
  wxRadioButton* m_useTemplate = nullptr;
  wxComboBox* m_template = nullptr;
  krv::PresetImage m_presets;
  krv::ChartCollection m_charts;
};
