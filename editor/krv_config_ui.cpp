#include "editor/krv_config_ui.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "app/command_ids.h"
#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "device/midi_devices.h"
#include "device/offline_mode.h"
#include "device/transfers.h"
#include "dialogs/group_range_warning.h"
#include "model/version.h"
#include "panel/krv_view.h"

wxBEGIN_EVENT_TABLE(krv_config_ui, wxPanel)
  EVT_CHECKBOX(ID_IGNORE_MIDI_PROG, krv_config_ui::OnFlag)
  EVT_CHECKBOX(ID_IGNORE_LCD_PROG, krv_config_ui::OnFlag)
  EVT_CHECKBOX(ID_PROG_UNDEF, krv_config_ui::OnFlag)
  EVT_CHECKBOX(ID_SYNC_GROUPS, krv_config_ui::OnFlag)
  EVT_SPINCTRL(ID_START_GROUP, krv_config_ui::OnGroupRange)
  EVT_SPINCTRL(ID_END_GROUP, krv_config_ui::OnGroupRange)
  EVT_CHECKBOX(ID_OFFLINE_MODE, krv_config_ui::OnOfflineMode)
  EVT_CHOICE(ID_OFFLINE_FIRMWARE, krv_config_ui::OnOfflineFirmware)
  EVT_CHOICE(ID_OFFLINE_HARDWARE, krv_config_ui::OnOfflineHardware)
  EVT_BUTTON(wxID_ANY, krv_config_ui::OnButton)
  EVT_COMBOBOX(ID_MIDI_IN, krv_config_ui::OnMidiDevice)
  EVT_COMBOBOX(ID_MIDI_OUT, krv_config_ui::OnMidiDevice)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, krv_config_ui::OnPageChanged)
wxEND_EVENT_TABLE()

namespace {
const char* const kFirmwareVersions[] = {"1.0", "1.1", "1.2", "1.3", "1.4",
                                         "1.5", "1.6", "1.7", "1.8"};
const char* const kHardwareVersions[] = {"1.0", "1.1", "1.2", "2.0"};

}  // namespace

krv_config_ui::krv_config_ui(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style) {
  Create(parent, id, pos, size, style);
}

bool krv_config_ui::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style) {
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  if (!wxPanel::Create(parent, id, pos, size, style)) return false;
  CreateControls();
  Centre(wxBOTH);
  return true;
}

void krv_config_ui::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxSize(800, -1));
  m_notebook->SetBackgroundColour(wxColour(227, 230, 230));
  m_notebook->AddPage(CreatePreferencesPage(), "Preferences");
  const struct {
    int id;
    const char* tab;
    const char* tip;
  } pages[] = {
      {ID_PAGE_GLOBAL, "Global parameters", "Configure the Korvane global parameters in this tab"},
      {ID_PAGE_REALTIME, "Realtime parameters",
       "Configure the Korvane realtime parameters in this tab"},
      {ID_PAGE_STANDARD, "Assign Common && Standard mode",
       "Configure the Korvane assignments for Standard mode in this tab, also Configure the "
       "Korvane assignments common to Standard, User and Mackie modes"},
      {ID_PAGE_USER, "Assign User && Mackie/Logic modes",
       "Configure the Korvane assignments for User mode in this tab"},
  };
  for (const auto& p : pages) {
    auto* page = new wxPanel(m_notebook, p.id, wxDefaultPosition, wxDefaultSize,
                             wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    page->SetToolTip(p.tip);
    if (p.id == ID_PAGE_GLOBAL) {
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->Add(new wxStaticText(page, wxID_STATIC, "Operating mode :"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
      m_operatingMode = new wxChoice(page, ID_OPERATING_MODE);
      for (const char* mode : {"Standard", "Reason 3", "Mackie", "User", "Logic"})
        m_operatingMode->Append(mode);
      m_operatingMode->Enable(false);
      row->Add(m_operatingMode, 0, wxALL, 5);
      page->SetSizer(row);
    }
    m_notebook->AddPage(page, p.tab);
  }
  top->Add(m_notebook, 0, wxALL, 4);

  // Bottom bar.
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* controlColumn = new wxBoxSizer(wxVERTICAL);
  controlColumn->Add(new wxStaticText(this, wxID_STATIC, "CONTROL"));
  m_controlDisplay = new wxStaticText(this, wxID_STATIC, "00");
  controlColumn->Add(m_controlDisplay);
  auto* groupColumn = new wxBoxSizer(wxVERTICAL);
  groupColumn->Add(new wxStaticText(this, wxID_STATIC, "GROUP"));
  m_groupDisplay = new wxStaticText(this, wxID_STATIC, "00");
  groupColumn->Add(m_groupDisplay);
  bar->Add(controlColumn, 0, wxLEFT | wxRIGHT, 5);
  bar->Add(groupColumn, 0, wxLEFT | wxRIGHT, 5);
  bar->AddSpacer(12);
  auto button = [this](int id, const char* text, int width, const char* tip) {
    auto* b = new wxButton(this, id, text, wxDefaultPosition, wxSize(width, 17));
    b->SetToolTip(tip);
    return b;
  };
  m_uploadSelected = button(ID_UPLOAD_SELECTED_BUTTON, "Upload selected from KRV", 150,
                            "Click to upload current parameters from the Korvane");
  m_checkAll =
      button(ID_CHECK_ALL_BUTTON, "Check all", 150, "Click to check the whole configuration");
  m_downloadSelected = button(ID_DOWNLOAD_SELECTED_BUTTON, "Download selected to KRV", 150,
                              "Click to download current parameters to the KRV");
  m_cancel = button(ID_CANCEL_BUTTON, "Cancel", 150, "Click to cancel communication");
  m_uploadAll = button(ID_UPLOAD_ALL_BUTTON, "Upload All from KRV", 130,
                       "Click to upload all parameters from the Korvane");
  m_loadAll = button(ID_LOAD_ALL_BUTTON, "Load All from library", 130,
                     "Click to load all parameters from library file");
  m_downloadAll = button(ID_DOWNLOAD_ALL_BUTTON, "Download All to KRV", 130,
                         "Click to download all parameters to the KRV");
  m_saveAll = button(ID_SAVE_ALL_BUTTON, "Save All to library", 130,
                     "Click to save all parameters to library file");
  const std::pair<wxButton*, wxButton*> columns[] = {{m_uploadSelected, m_checkAll},
                                                     {m_downloadSelected, m_cancel},
                                                     {m_uploadAll, m_loadAll},
                                                     {m_downloadAll, m_saveAll}};
  for (size_t i = 0; i < 4; ++i) {
    if (i == 2) bar->AddSpacer(39);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(columns[i].first);
    column->Add(columns[i].second);
    bar->Add(column);
  }
  top->Add(bar);
  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->AddSpacer(3);
  second->Add(new wxStaticText(this, wxID_STATIC, "Library:"), 0, wxRIGHT, 4);
  m_libraryDisplay = new wxStaticText(this, ID_LIBRARY_DISPLAY, "-", wxDefaultPosition,
                                      wxSize(450, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
  second->Add(m_libraryDisplay);
  m_gauge = new wxGauge(this, ID_GAUGE, 100, wxDefaultPosition, wxSize(265, 10),
                        wxGA_HORIZONTAL | wxSUNKEN_BORDER);
  m_gauge->SetValue(1);
  second->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(second, 0, wxTOP, 4);
  SetSizer(top);

  // The preset library lies beside the program; without it the editor offers no presets.
  m_presets =
      krv::LoadPresetFile(wxGetApp().ProgramDirectory().utf8_string(), wxGetApp().Reporter());
}

wxPanel* krv_config_ui::CreatePreferencesPage() {
  auto* page = new wxPanel(m_notebook, ID_PAGE_PREFERENCES, wxDefaultPosition, wxDefaultSize,
                           wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
  page->SetToolTip("Select your preference in this tab");
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* first = new wxBoxSizer(wxHORIZONTAL);
  auto* labels = new wxBoxSizer(wxVERTICAL);
  labels->Add(new wxStaticText(page, wxID_STATIC, "Midi In"), 0, wxALL, 4);
  labels->Add(new wxStaticText(page, wxID_STATIC, "Midi Out"), 0, wxALL, 4);
  first->Add(labels);
  auto* selectors = new wxBoxSizer(wxVERTICAL);
  m_midiIn = new wxComboBox(page, ID_MIDI_IN, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0,
                            nullptr, wxCB_READONLY);
  m_midiOut = new wxComboBox(page, ID_MIDI_OUT, wxEmptyString, wxDefaultPosition, wxSize(180, -1),
                             0, nullptr, wxCB_READONLY);
  selectors->Add(m_midiIn);
  selectors->Add(m_midiOut);
  first->Add(selectors);
  first->AddSpacer(27);
  m_connect = new wxButton(page, ID_CONNECT_BUTTON, "Connect to KRV ...");
  m_connect->SetToolTip("Click here to retriewe Korvane information");
  first->Add(m_connect, 0, wxALL, 5);
  first->Add(new wxStaticText(page, 10047, "Firmware"), 0, wxALL, 5);
  m_firmwareDisplay = new wxStaticText(page, ID_FIRMWARE_DISPLAY, "-");
  first->Add(m_firmwareDisplay, 0, wxALL, 5);
  first->Add(new wxStaticText(page, 10048, "Hardware"), 0, wxALL, 5);
  m_hardwareDisplay = new wxStaticText(page, ID_HARDWARE_DISPLAY, "-");
  first->Add(m_hardwareDisplay, 0, wxALL, 5);
  first->AddSpacer(30);
  auto* dateLabels = new wxBoxSizer(wxVERTICAL);
  auto* dateValues = new wxBoxSizer(wxVERTICAL);
  auto display = [page, dateLabels, dateValues](int labelId, const char* label, int id) {
    dateLabels->Add(new wxStaticText(page, labelId, label), 0, wxLEFT | wxRIGHT, 5);
    auto* d = new wxStaticText(page, id, "-");
    dateValues->Add(d, 0, wxLEFT | wxRIGHT, 5);
    return d;
  };
  m_yearDisplay = display(10049, "Year", ID_YEAR_DISPLAY);
  m_monthDisplay = display(10053, "Month", ID_MONTH_DISPLAY);
  m_serialDisplay = display(10050, "Serial", ID_SERIAL_DISPLAY);
  first->Add(dateLabels, 0, wxTOP, 3);
  first->Add(dateValues, 0, wxTOP, 3);
  column->Add(first);
  column->Add(new wxStaticLine(page), 0, wxEXPAND);

  auto* second = new wxBoxSizer(wxHORIZONTAL);
  auto* options = new wxBoxSizer(wxVERTICAL);
  m_ignoreMidiProg =
      new wxCheckBox(page, ID_IGNORE_MIDI_PROG, "Ignore MIDI assignments Programming/Uploading");
  m_ignoreLcdProg =
      new wxCheckBox(page, ID_IGNORE_LCD_PROG, "Ignore LCD strings Programming/Uploading");
  m_ignoreLcdProg->SetToolTip("Click here to ignore Programming/Uploading of LCD strings");
  m_progUndef = new wxCheckBox(page, ID_PROG_UNDEF, "Force programming undefined controls");
  m_progUndef->SetToolTip("Select to force programming of undefined controls");
  m_progUndef->SetValue(true);
  m_syncGroups = new wxCheckBox(page, ID_SYNC_GROUPS, "Sync Korvane group from software");
  m_syncGroups->SetToolTip(
      "Check this option to automatically update Korvane group from the software group");
  m_syncGroups->SetValue(true);
  for (wxCheckBox* c : {m_ignoreMidiProg, m_ignoreLcdProg, m_progUndef, m_syncGroups})
    options->Add(c, 0, wxALL, 3);
  second->Add(options);
  second->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
              wxEXPAND | wxLEFT | wxRIGHT, 5);

  auto* range = new wxBoxSizer(wxVERTICAL);
  range->Add(new wxStaticText(page, wxID_STATIC, "Limit group range :"), 0, wxALL, 3);
  auto spin = [page, range](int id, const char* label, int initial, const char* tip) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* s = new wxSpinCtrl(page, id, wxString::Format("%d", initial), wxDefaultPosition,
                             wxSize(60, -1), wxSP_ARROW_KEYS, 0, 20, initial);
    s->SetToolTip(tip);
    row->Add(s);
    range->Add(row);
    return s;
  };
  m_startGroup =
      spin(ID_START_GROUP, "From Goup", 0, "Enter here the first group to upload/download");
  m_endGroup = spin(ID_END_GROUP, "To Goup", 20, "Enter here the latest group to upload/download");
  second->Add(range);
  second->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
              wxEXPAND | wxLEFT | wxRIGHT, 5);

  m_offline = new wxCheckBox(page, ID_OFFLINE_MODE, "Offline mode");
  m_offline->SetToolTip("Check this box to allow working offline (No Korvane connected)");
  second->Add(m_offline, 0, wxALL, 3);
  auto choice = [page, second](int id, const char* label, const char* const* items, size_t n,
                               const char* selected, const char* tip) {
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new wxStaticText(page, wxID_STATIC, label));
    auto* c = new wxChoice(page, id);
    for (size_t i = 0; i < n; ++i) c->Append(items[i]);
    c->SetStringSelection(selected);
    c->SetToolTip(tip);
    c->Enable(false);
    col->Add(c);
    second->Add(col, 0, wxALL, 3);
    return c;
  };
  m_offlineFirmware = choice(ID_OFFLINE_FIRMWARE, "Firmware", kFirmwareVersions, 9, "1.8",
                             "Select here the firmware version of your Korvane");
  m_offlineHardware = choice(ID_OFFLINE_HARDWARE, "Hardware", kHardwareVersions, 4, "2.0",
                             "Select here the hardware version of your Korvane");
  column->Add(second);
  page->SetSizer(column);
  return page;
}

void krv_config_ui::RestorePreferences(const krv::StartupSettings& s) {
  // SetValue and SetSelection raise no change events, so nothing is written back.
  m_progUndef->SetValue(s.progUndef);
  m_ignoreLcdProg->SetValue(s.ignoreLcdProg);
  m_ignoreMidiProg->SetValue(s.ignoreMidiProg);
  m_syncGroups->SetValue(s.syncGroups);
  m_startGroup->SetValue(s.startGroup);
  m_endGroup->SetValue(s.endGroup);
  m_offlineFirmware->SetSelection(m_offlineFirmware->FindString(s.offlineFwVersion, true));
  m_offlineHardware->SetSelection(m_offlineHardware->FindString(s.offlineHwVersion, true));
}

void krv_config_ui::ShowCurrentControl() {
  KRVApp& app = wxGetApp();
  ApplyDeviceState();
  const krv::EditorState& ed = app.EditorState();
  if (ed.selection.size() > 1) {
    m_controlDisplay->SetLabel("*");
    m_controlDisplay->SetForegroundColour(*wxBLUE);
  } else {
    m_controlDisplay->SetLabel(wxString::Format("%02d", ed.currentControl));
    m_controlDisplay->SetForegroundColour(*wxBLACK);
  }
  m_groupDisplay->SetLabel(wxString::Format("%02d", ed.currentGroup));
  app.Frame()->UpdateTitle();
}

void krv_config_ui::ShowGlobalParameters() {
  wxGetApp().Frame()->UpdateTitle();
}

void krv_config_ui::ApplyDeviceState() {
  KRVApp& app = wxGetApp();
  app.Frame()->ApplyCommandStates();
  if (!app.Link().connected && !app.Link().offline) return;
  ShowGlobalParameters();
}

void krv_config_ui::DisableDeviceButtons() {
  for (wxButton* b : {m_uploadSelected, m_downloadSelected, m_uploadAll, m_downloadAll})
    b->Enable(false);
  if (KRVMainFrame* frame = wxGetApp().Frame(); frame && frame->ControlMenu())
    for (int id : {ID_UPLOAD_CURRENT, ID_UPLOAD_ALL, ID_DOWNLOAD_CURRENT, ID_DOWNLOAD_ALL})
      frame->ControlMenu()->Enable(id, false);
}

void krv_config_ui::EnableDeviceButtons() {
  if (!wxGetApp().Link().connected) return;
  const int page = m_notebook->GetSelection();
  const bool globalPages = page == 1 || page == 2;
  m_uploadSelected->Enable(true);
  m_downloadSelected->Enable(true);
  m_uploadAll->Enable(!globalPages);
  m_downloadAll->Enable(!globalPages);
  if (KRVMainFrame* frame = wxGetApp().Frame(); frame && frame->ControlMenu()) {
    wxMenu* menu = frame->ControlMenu();
    menu->Enable(ID_UPLOAD_CURRENT, true);
    menu->Enable(ID_DOWNLOAD_CURRENT, true);
    menu->Enable(ID_UPLOAD_ALL, !globalPages);
    menu->Enable(ID_DOWNLOAD_ALL, !globalPages);
  }
}

void krv_config_ui::DisableLibraryButtons() {
  m_loadAll->Enable(false);
  m_saveAll->Enable(false);
  if (KRVMainFrame* frame = wxGetApp().Frame(); frame && frame->ControlMenu()) {
    frame->ControlMenu()->Enable(ID_LOAD_ALL_FROM_LIBRARY, false);
    frame->ControlMenu()->Enable(ID_SAVE_ALL_TO_LIBRARY, false);
  }
}

void krv_config_ui::EnableLibraryButtons() {
  KRVApp& app = wxGetApp();
  if (!app.Files().libraryFileName.empty()) {
    m_loadAll->Enable(true);
    m_saveAll->Enable(true);
    if (KRVMainFrame* frame = app.Frame(); frame && frame->ControlMenu()) {
      frame->ControlMenu()->Enable(ID_LOAD_ALL_FROM_LIBRARY, true);
      frame->ControlMenu()->Enable(ID_SAVE_ALL_TO_LIBRARY, true);
    }
  } else if (app.Files().defaultsLoaded) {
    m_saveAll->Enable(true);
  }
}

void krv_config_ui::UpdateBusyState() {
  KRVApp& app = wxGetApp();
  KRVMainFrame* frame = app.Frame();
  if (app.Link().transferBusy) {
    m_notebook->Enable(false);
    frame->GroupSelector()->Enable(false);
    DisableLibraryButtons();
    DisableDeviceButtons();
    m_cancel->Enable(true);
    frame->EnableMenuBar(false);
    frame->ToolBar()->Enable(false);
    m_checkAll->Enable(false);
    return;
  }
  m_notebook->Enable(true);
  frame->GroupSelector()->Enable(true);
  m_cancel->Enable(false);
  if (m_notebook->GetSelection() > 0) {
    EnableLibraryButtons();
    EnableDeviceButtons();
  } else {
    DisableLibraryButtons();
    DisableDeviceButtons();
  }
  m_checkAll->Enable(true);
  frame->EnableMenuBar(true);
  frame->ToolBar()->Enable(true);
}

void krv_config_ui::ShowFileName() {
  const std::string& file = wxGetApp().Files().libraryFileName;
  m_libraryDisplay->SetLabel(file.empty() ? wxString("-") : wxString::FromUTF8(file));
}

void krv_config_ui::CurrentControlChanged() {
  KRVApp& app = wxGetApp();
  app.Frame()->GroupSelector()->SetSelection(app.EditorState().currentGroup);
  app.View()->SelectCurrentOnly();
  ShowCurrentControl();
}

krv::TransferOptions krv_config_ui::Options() const {
  krv::TransferOptions o;
  o.ignoreMidiProg = m_ignoreMidiProg->GetValue();
  o.ignoreLcdProg = m_ignoreLcdProg->GetValue();
  o.progUndef = m_progUndef->GetValue();
  o.syncGroups = m_syncGroups->GetValue();
  return o;
}

void krv_config_ui::ShowGroupRangeWarning() {
  // The notes follow the preferences as they stand at the moment of the transfer.
  if (Grouprangewarning* warning = wxGetApp().GroupWarning())
    warning->ShowGroupRangeWarning(m_ignoreMidiProg->GetValue(), m_ignoreLcdProg->GetValue(),
                                   FirstGroup(), LastGroup());
}

void krv_config_ui::SetDeviceField(krv::DeviceField field, const std::string& text) {
  wxStaticText* displays[] = {m_firmwareDisplay, m_hardwareDisplay, m_yearDisplay, m_monthDisplay,
                              m_serialDisplay};
  displays[static_cast<int>(field)]->SetLabel(wxString::FromUTF8(text));
}

void krv_config_ui::EnableOfflineControls(bool offline) {
  m_offlineFirmware->Enable(offline);
  m_offlineHardware->Enable(offline);
  m_connect->Enable(!offline);
}

std::string krv_config_ui::FirmwareChoiceText() const {
  return m_offlineFirmware->GetStringSelection().utf8_string();
}

std::string krv_config_ui::HardwareChoiceText() const {
  return m_offlineHardware->GetStringSelection().utf8_string();
}

void krv_config_ui::SelectVersionChoices(const std::string& firmware, const std::string& hardware) {
  const int fw = m_offlineFirmware->FindString(wxString::FromUTF8(firmware), true);
  const int hw = m_offlineHardware->FindString(wxString::FromUTF8(hardware), true);
  if (fw != wxNOT_FOUND) m_offlineFirmware->SetSelection(fw);
  if (hw != wxNOT_FOUND) m_offlineHardware->SetSelection(hw);
}

void krv_config_ui::ShowMidiDevices() {
  const krv::MidiDeviceList& devices = wxGetApp().Devices();
  const std::pair<wxComboBox*, const krv::MidiDeviceTable*> lists[] = {{m_midiIn, &devices.in},
                                                                       {m_midiOut, &devices.out}};
  for (const auto& [combo, table] : lists) {
    combo->Clear();
    for (const std::string& name : table->names) combo->Append(wxString::FromUTF8(name));
    if (table->selection >= 0 && table->selection < table->Count())
      combo->SetSelection(table->selection);
  }
}

void krv_config_ui::OnFlag(wxCommandEvent& event) {
  const char* key = nullptr;
  switch (event.GetId()) {
    case ID_IGNORE_MIDI_PROG:
      key = krv::key::kIgnoreMidiProg;
      break;
    case ID_IGNORE_LCD_PROG:
      key = krv::key::kIgnoreLcdProg;
      break;
    case ID_PROG_UNDEF:
      key = krv::key::kProgUndef;
      break;
    case ID_SYNC_GROUPS:
      key = krv::key::kSyncGroups;
      break;
  }
  if (key) krv::WriteFlag(wxGetApp().Settings(), key, event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnGroupRange(wxSpinEvent& event) {
  wxGetApp().Settings().WriteInt(
      event.GetId() == ID_START_GROUP ? krv::key::kStartGroup : krv::key::kEndGroup,
      event.GetPosition());
  event.Skip();
}

void krv_config_ui::OnOfflineMode(wxCommandEvent& event) {
  krv::SetOfflineMode(wxGetApp().DeviceLink(), event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnMidiDevice(wxCommandEvent& event) {
  if (event.GetId() == ID_MIDI_IN)
    krv::ChooseMidiInDevice(wxGetApp().DeviceLink(), event.GetSelection());
  else
    krv::ChooseMidiOutDevice(wxGetApp().DeviceLink(), event.GetSelection());
  event.Skip();
}

void krv_config_ui::OnOfflineFirmware(wxCommandEvent& event) {
  krv::ChooseOfflineFirmware(wxGetApp().DeviceLink());
  event.Skip();
}

void krv_config_ui::OnOfflineHardware(wxCommandEvent& event) {
  krv::ChooseOfflineHardware(wxGetApp().DeviceLink());
  event.Skip();
}

void krv_config_ui::OnButton(wxCommandEvent& event) {
  KRVApp& app = wxGetApp();
  switch (event.GetId()) {
    case ID_CONNECT_BUTTON:
      krv::ConnectDevice(app.DeviceLink());
      break;
    case ID_CANCEL_BUTTON:
      krv::CancelTransfer(app.DeviceLink());
      break;
    case ID_UPLOAD_SELECTED_BUTTON:
      app.RunControlCommand(ID_UPLOAD_CURRENT);
      break;
    case ID_DOWNLOAD_SELECTED_BUTTON:
      app.RunControlCommand(ID_DOWNLOAD_CURRENT);
      break;
    case ID_UPLOAD_ALL_BUTTON:
      app.RunControlCommand(ID_UPLOAD_ALL);
      break;
    case ID_DOWNLOAD_ALL_BUTTON:
      app.RunControlCommand(ID_DOWNLOAD_ALL);
      break;
    case ID_CHECK_ALL_BUTTON:
      app.RunControlCommand(ID_CHECK_ALL);
      break;
    case ID_LOAD_ALL_BUTTON:
      app.RunControlCommand(ID_LOAD_ALL_FROM_LIBRARY);
      break;
    case ID_SAVE_ALL_BUTTON:
      app.RunControlCommand(ID_SAVE_ALL_TO_LIBRARY);
      break;
  }
  event.Skip();
}

void krv_config_ui::OnPageChanged(wxBookCtrlEvent& event) {
  UpdateBusyState();
  event.Skip();
}
