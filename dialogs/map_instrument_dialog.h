#pragma once
// "Map instrument to group...": an instrument of the user's CC charts laid on the current
// group's knobs and sliders, each row in chart order or with a section of its own, with a
// preview of what every control gets. The dialog only shows the core's plan
// (krv::PlanInstrumentMapping); the caller applies it as one step.

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <array>
#include <vector>

#include "files/chart_mapping.h"

class MapInstrumentDialog : public wxDialog {
 public:
  static const char kTitle[];  // "Map instrument to group"
  // The controls' ids, for the tests and the screen reader's names.
  enum Id {
    ID_MAP_INSTRUMENT_CHOICE = 10130,
    ID_MAP_ROW_FIRST = 10131,  // one choice per row, 10131..10135
    ID_MAP_PREVIEW = 10136,
    ID_MAP_SUMMARY = 10137,
  };

  // `instruments` in the order the list shows them; they and the library outlive the dialog.
  MapInstrumentDialog(wxWindow* parent, const krv::Library& library, int group,
                      std::vector<const krv::ChartInstrument*> instruments);

  // The plan as the choices stand (the one OK takes), and its instrument.
  const krv::InstrumentMapping& Mapping() const { return m_mapping; }
  const krv::ChartInstrument* Instrument() const;

 private:
  void FillRows();
  void UpdatePreview();

  const krv::Library& m_library;
  int m_group;
  std::vector<const krv::ChartInstrument*> m_instruments;
  krv::InstrumentMapping m_mapping;
  wxChoice* m_instrument = nullptr;
  std::array<wxChoice*, krv::kMapRowCount> m_rows{};
  wxListBox* m_preview = nullptr;
  wxStaticText* m_summary = nullptr;
};
