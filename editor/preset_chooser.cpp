/*
 * Drives the assignment page's choice between a preset library and a standard template. Create
 * builds the two radio buttons and three combos and returns their row. Bind routes the page's
 * events to the handlers, which dereference the widget pointers, so Create must have run before
 * any event arrives. Choosing a gear fills the parameter list from either a user chart or the
 * loaded preset file. Choosing a parameter or template applies it to the current selection through
 * the shared edits.
 */
#include "editor/preset_chooser.h"

#include <string>
#include <vector>

#include "base/command_ids.h"
#include "editor/page_widgets.h"
#include "files/chart_mapping.h"
#include "files/standard_templates.h"
#include "gtk/long_list_combo_box.h"

PresetChooser::PresetChooser(Needs needs, std::function<void()> assigned)
    : m_needs(needs), m_assigned(std::move(assigned)) {}

// The handlers are bound on the page, not on the widgets, so they match purely by control id.
void PresetChooser::Bind(wxWindow& page) {
  page.Bind(wxEVT_RADIOBUTTON, &PresetChooser::OnUsePreset, this, ID_USE_PRESET);
  page.Bind(wxEVT_COMBOBOX, &PresetChooser::OnPresetGear, this, ID_PRESET_GEAR);
  page.Bind(wxEVT_COMBOBOX, &PresetChooser::OnPresetParameter, this, ID_PRESET_PARAMETER);
  page.Bind(wxEVT_RADIOBUTTON, &PresetChooser::OnUseTemplate, this, ID_USE_TEMPLATE);
  page.Bind(wxEVT_COMBOBOX, &PresetChooser::OnTemplate, this, ID_TEMPLATE);
}

wxSizer* PresetChooser::Create(wxPanel* page) {
  // wxRB_GROUP begins the group that the template radio joins; the handlers also clear the other
  // button by hand.
  m_usePreset = new wxRadioButton(page, ID_USE_PRESET, "Use preset", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
  m_usePreset->SetToolTip("Click to assign from preset libraries");
  m_presetGear = Combo(page, ID_PRESET_GEAR, wxEmptyString, 180, wxCB_SORT | wxCB_DROPDOWN,
                       "Select here your preset gear");
  m_presetParameter = Combo(page, ID_PRESET_PARAMETER, wxEmptyString, 150, wxCB_DROPDOWN,
                            "Select here the preset parameter to assign");
  m_useTemplate = new wxRadioButton(page, ID_USE_TEMPLATE, "Use standard template");
  m_useTemplate->SetToolTip("Click to assign a standard MIDI event");
  // Templates start as the active source, matching the handlers' state where the template combo is
  // enabled.
  m_useTemplate->SetValue(true);
  wxArrayString templates;
  templates.Alloc(krv::kTemplateCount);
  for (const krv::StandardTemplate& t : krv::StandardTemplates()) templates.Add(t.text);
  m_template = new LongListComboBox(page, ID_TEMPLATE, "User Defined", templates);
  // Entry 0 is the first standard template; ResetTemplateSelector returns to it.
  m_template->SetSelection(0);
  m_template->SetToolTip("Select here the standard MIDI event to assign");

  auto* first = new wxBoxSizer(wxHORIZONTAL);
  first->Add(m_usePreset, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_presetGear, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_presetParameter, 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(22);
  first->Add(m_useTemplate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  first->Add(m_template, 0, wxALIGN_CENTER_VERTICAL);
  return first;
}

void PresetChooser::ClosePresetLists() {
  m_presetGear->Enable(false);
  m_presetParameter->Enable(false);
}

void PresetChooser::LoadPresets() {
  // The preset library lies beside the program; without it the editor offers no presets.
  m_presets = krv::LoadPresetFile(m_needs.programDirectory.utf8_string(), m_needs.reporter);
}

void PresetChooser::ResetTemplateSelector() {
  // The null check allows a call before Create has built the combo.
  if (m_template) m_template->SetSelection(0);
}

void PresetChooser::OnUsePreset(wxCommandEvent& event) {
  event.Skip();
  // The radio also sends an event when it is turned off; only turning it on switches the widgets.
  if (!m_usePreset->GetValue()) return;
  m_useTemplate->SetValue(false);
  m_presetGear->Enable(true);
  m_presetParameter->Enable(true);
  m_template->Enable(false);
  m_presetGear->Clear();
  m_presetParameter->Clear();
  // ChangeValue sets the prompt text without raising a text event.
  m_presetGear->ChangeValue("Select from preset ...");
  m_presetParameter->ChangeValue("Select parameter ...");
  const std::vector<std::string> names = krv::ListPresets(m_presets, m_needs.reporter);
  wxArrayString shown;
  for (const std::string& name : names) shown.Add(wxString::FromUTF8(krv::PresetShownName(name)));
  // The instruments of the user's charts beside them; the sorted list keeps each maker's
  // together.
  ReloadCharts();
  for (const krv::ChartInstrument& i : m_charts.instruments)
    shown.Add(wxString::FromUTF8(krv::ChartGearName(i)));
  if (!shown.empty()) m_presetGear->Append(shown);
}

void PresetChooser::ReloadCharts() {
  m_charts = krv::LoadChartFolder(krv::UserChartFolder());
}

const krv::ChartInstrument* PresetChooser::ChosenChartGear() const {
  const std::string gear = m_presetGear->GetValue().utf8_string();
  // A linear match of the combo's text against each chart's gear name. The returned pointer points
  // into m_charts and is valid only until the next ReloadCharts.
  for (const krv::ChartInstrument& i : m_charts.instruments)
    if (krv::ChartGearName(i) == gear) return &i;
  return nullptr;
}

void PresetChooser::OnPresetGear(wxCommandEvent& event) {
  event.Skip();
  m_presetParameter->Clear();
  m_presetParameter->ChangeValue("Select parameter ...");
  wxArrayString shown;
  // Chart gear is checked first, so a chart whose name equals a preset's takes its place.
  if (const krv::ChartInstrument* chart = ChosenChartGear()) {
    for (const krv::ChartParameter& p : chart->parameters)
      shown.Add(wxString::FromUTF8(krv::ChartParameterEntry(p)));
  } else {
    const std::string preset =
        m_presetGear->GetValue().utf8_string().substr(0, krv::kPresetNameMax);
    for (const std::string& name : krv::ListParameters(m_presets, preset, m_needs.reporter))
      shown.Add(wxString::FromUTF8(name.substr(0, krv::kPresetNameMax)));
  }
  if (!shown.empty()) m_presetParameter->Append(shown);
}

void PresetChooser::OnPresetParameter(wxCommandEvent& event) {
  event.Skip();
  if (const krv::ChartInstrument* chart = ChosenChartGear()) {
    // The parameter by its place in the list: two of a chart may read alike.
    const int index = m_presetParameter->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= chart->parameters.size()) return;
    krv::EditorState& ed = m_needs.edits.editor();
    // Plans the changes for the current group's selected records from the chosen chart parameter,
    // then applies them as one step named "CC chart".
    const std::vector<krv::ChartChange> changes =
        krv::PlanParameter(m_needs.edits.library(), ed.currentGroup, ed.selection, *chart,
                           static_cast<size_t>(index), krv::LcdNames(*chart));
    krv::ApplyChartStep(m_needs.edits.library(), ed, m_needs.reporter, "CC chart", changes);
    if (m_assigned) m_assigned();
    return;
  }
  // Opens an undo step named "Preset" before the preset's values are written; the gear and
  // parameter are passed as the combos' text.
  m_needs.edits.Begin("Preset");
  krv::ApplyPresetParameter(m_needs.workspace, m_presets, m_presetGear->GetValue().utf8_string(),
                            m_presetParameter->GetValue().utf8_string());
}

void PresetChooser::OnUseTemplate(wxCommandEvent& event) {
  event.Skip();
  if (!m_useTemplate->GetValue()) return;
  m_usePreset->SetValue(false);
  m_template->Enable(true);
  m_presetGear->Enable(false);
  m_presetParameter->Enable(false);
}

void PresetChooser::OnTemplate(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  // A negative index means no entry was picked, so no undo step is opened.
  if (index < 0) return;
  m_needs.edits.Begin("Standard template");
  // The index counts StandardTemplates in the order Create added them to the combo.
  krv::ApplyStandardTemplate(m_needs.workspace, index);
}
