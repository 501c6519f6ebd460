/*
 * Builds one choice of instrument and one choice per map row, each row offering chart order
 * followed by the instrument's sections. Changing the instrument refills every row and plans
 * again; changing a row only plans again. UpdatePreview rebuilds m_mapping through
 * krv::PlanInstrumentMapping from the current choices, lists its preview, and enables OK only when
 * the plan changes something, so Mapping() is the plan OK would take.
 */
#include "dialogs/map_instrument_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

const char MapInstrumentDialog::kTitle[] = "Map instrument to group";

namespace {
// The first entry of every row's list; the sections follow.
const char kInChartOrder[] = "Next parameters in chart order";
}  // namespace

MapInstrumentDialog::MapInstrumentDialog(wxWindow* parent, const krv::Library& library, int group,
                                         std::vector<const krv::ChartInstrument*> instruments)
    : wxDialog(parent, wxID_ANY, kTitle, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_library(library),
      m_group(group),
      m_instruments(std::move(instruments)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 5, 10);
  grid->AddGrowableCol(1);
  auto addRow = [&](const wxString& label, wxWindow* field) {
    auto* text = new wxStaticText(this, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(field, 1, wxEXPAND);
    // Names the field after its label without the colon, so "Instrument:" gives "Instrument".
    field->SetName(label.BeforeLast(':'));
  };
  m_instrument = new wxChoice(this, ID_MAP_INSTRUMENT_CHOICE);
  for (const krv::ChartInstrument* i : m_instruments)
    m_instrument->Append(wxString::FromUTF8(i->Name()));
  addRow("Instrument:", m_instrument);
  for (int row = 0; row < krv::kMapRowCount; ++row) {
    // Row r gets id ID_MAP_ROW_FIRST + r, so row 2 is 10133.
    m_rows[static_cast<size_t>(row)] = new wxChoice(this, ID_MAP_ROW_FIRST + row);
    addRow(wxString::FromUTF8(krv::MapRowName(row)) + ":", m_rows[static_cast<size_t>(row)]);
  }
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              wxString::Format("The knobs and sliders of group %d get:", group)),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
  sizer->Add(grid, 0, wxALL | wxEXPAND, 10);
  m_preview = new wxListBox(this, ID_MAP_PREVIEW, wxDefaultPosition, wxSize(560, 260));
  m_preview->SetName("Preview");
  sizer->Add(m_preview, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
  m_summary = new wxStaticText(this, ID_MAP_SUMMARY, wxEmptyString);
  sizer->Add(m_summary, 0, wxALL | wxEXPAND, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 10);
  SetSizer(sizer);
  SetEscapeId(wxID_CANCEL);

  m_instrument->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    FillRows();
    UpdatePreview();
  });
  for (wxChoice* row : m_rows)
    row->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePreview(); });
  // SetSelection sends no choice event, so the rows and the preview are filled by hand here. The
  // rows come first because the preview reads their selections.
  if (!m_instruments.empty()) m_instrument->SetSelection(0);
  FillRows();
  UpdatePreview();
  // Every text in full, whatever the font.
  sizer->SetSizeHints(this);
  CentreOnParent();
}

const krv::ChartInstrument* MapInstrumentDialog::Instrument() const {
  const int i = m_instrument->GetSelection();
  // No selection (-1) or an index past the list gives nullptr.
  return i >= 0 && static_cast<size_t>(i) < m_instruments.size() ? m_instruments[i] : nullptr;
}

void MapInstrumentDialog::FillRows() {
  const krv::ChartInstrument* instrument = Instrument();
  for (wxChoice* row : m_rows) {
    row->Clear();
    // Entry 0 is chart order and entry k is section k - 1 of Sections(); UpdatePreview relies on
    // this order.
    row->Append(kInChartOrder);
    if (instrument)
      for (const std::string& section : instrument->Sections())
        row->Append(section.empty() ? wxString("Section: (none)")
                                    : "Section: " + wxString::FromUTF8(section));
    row->SetSelection(0);
  }
}

void MapInstrumentDialog::UpdatePreview() {
  const krv::ChartInstrument* instrument = Instrument();
  // Cleared first so that without an instrument the plan is empty and OK stays disabled.
  m_mapping = {};
  if (instrument) {
    const std::vector<std::string> sections = instrument->Sections();
    std::vector<krv::MapRow> rows;
    for (wxChoice* row : m_rows) {
      // Choice 2 selects sections[1]; choice 0 gives -1 and a default MapRow, the chart-order row.
      const int s = row->GetSelection() - 1;  // entry 0: chart order
      rows.push_back(s < 0 || static_cast<size_t>(s) >= sections.size()
                         ? krv::MapRow{}
                         : krv::MapRow{false, sections[static_cast<size_t>(s)]});
    }
    m_mapping = krv::PlanInstrumentMapping(m_library, m_group, *instrument, rows);
  }
  wxArrayString lines;
  if (instrument)
    for (const std::string& line : krv::MappingPreview(m_mapping, *instrument))
      lines.Add(wxString::FromUTF8(line));
  m_preview->Set(lines);
  m_summary->SetLabel(instrument ? wxString::FromUTF8(krv::MappingSummary(m_mapping))
                                 : wxString("No instrument"));
  // The OK button comes from CreateButtonSizer in the constructor.
  FindWindow(wxID_OK)->Enable(!m_mapping.changes.empty());
  // The summary's length changes with the plan.
  Layout();
}
