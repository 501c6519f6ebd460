/*
 * Builds and runs the preferences page: MIDI selectors, connect and rescan buttons, device
 * information labels, transfer options, the group range and offline mode. The constructor binds
 * every handler by control id, so Build must create the controls with those same ids before any
 * event arrives. The handlers write user choices into the shared editor inputs and settings, or
 * pass device commands to the link. The Show and Set methods go the other way and push state into
 * the widgets. Every handler calls Skip, so the event still reaches handlers further up the window
 * chain.
 */
#include "editor/preferences_page.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <utility>

#include "base/command_ids.h"
#include "device/offline_mode.h"
#include "device/transfer_worker.h"
#include "device/transfers.h"
#include "editor/page_widgets.h"
#include "gtk/default_button.h"
#include "model/startup_settings.h"
#include "model/version.h"

PreferencesPage::PreferencesPage(wxWindow* notebook, int id, const char* tip, Needs needs)
    : EditorPage(notebook, id, tip), m_needs(needs) {
  // Both selectors share one handler, which uses the event id to tell In from Out.
  Bind(wxEVT_COMBOBOX, &PreferencesPage::OnMidiDevice, this, ID_MIDI_IN);
  Bind(wxEVT_COMBOBOX, &PreferencesPage::OnMidiDevice, this, ID_MIDI_OUT);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        m_needs.transfers.Start(krv::ConnectDevice);
        event.Skip();
      },
      ID_CONNECT_BUTTON);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        // The rescan goes through the hook as a command id, so it runs the same path as the menu
        // command; with no hook connected the button does nothing.
        if (m_hooks.runCommand) m_hooks.runCommand(ID_RESCAN_MIDI);
        event.Skip();
      },
      ID_RESCAN_BUTTON);
  // Opening either list fires the hook first, so the owner can refresh the device lists before
  // they show.
  for (const int list : {ID_MIDI_IN, ID_MIDI_OUT})
    Bind(
        wxEVT_COMBOBOX_DROPDOWN,
        [this](wxCommandEvent& event) {
          if (m_hooks.deviceListOpening) m_hooks.deviceListOpening();
          event.Skip();
        },
        list);
  for (const int option : {ID_IGNORE_MIDI_PROG, ID_IGNORE_LCD_PROG, ID_PROG_UNDEF, ID_SYNC_GROUPS})
    Bind(wxEVT_CHECKBOX, &PreferencesPage::OnOption, this, option);
  // Each end of the range has two bindings: arrow changes are noted and stored, while typed text
  // is only noted.
  for (const int end : {ID_START_GROUP, ID_END_GROUP}) {
    Bind(wxEVT_SPINCTRL, &PreferencesPage::OnGroupRange, this, end);
    Bind(wxEVT_TEXT, &PreferencesPage::OnGroupRangeText, this, end);
  }
  Bind(
      wxEVT_CHECKBOX,
      [this](wxCommandEvent& event) {
        krv::SetOfflineMode(m_needs.link, event.IsChecked());
        event.Skip();
      },
      ID_OFFLINE_MODE);
  Bind(
      wxEVT_CHOICE,
      [this](wxCommandEvent& event) {
        krv::ChooseOfflineFirmware(m_needs.link,
                                   m_offlineFirmware->GetStringSelection().utf8_string());
        event.Skip();
      },
      ID_OFFLINE_FIRMWARE);
  Bind(
      wxEVT_CHOICE,
      [this](wxCommandEvent& event) {
        krv::ChooseOfflineHardware(m_needs.link,
                                   m_offlineHardware->GetStringSelection().utf8_string());
        event.Skip();
      },
      ID_OFFLINE_HARDWARE);
}

void PreferencesPage::Build() {
  wxWindow* page = this;
  m_midiIn = Combo(page, ID_MIDI_IN, wxEmptyString, 180, wxCB_READONLY, nullptr);
  m_midiOut = Combo(page, ID_MIDI_OUT, wxEmptyString, 180, wxCB_READONLY, nullptr);
  // Created before ApplyDefaultButton runs, because that method returns early while m_connect is
  // null.
  m_connect = new wxButton(page, ID_CONNECT_BUTTON, "Connect to KRV ...");
  // If the page's parent is not a book control, `book` is null and the button is not made the
  // default.
  auto* book = wxDynamicCast(GetParent(), wxBookCtrlBase);
  ApplyDefaultButton(book && book->GetSelection() == book->FindPage(this));
  m_connect->SetToolTip("Click here to retriewe Korvane information");
  // The rescan button takes its label and tooltip from the command's own entry, so button and
  // command read alike.
  const CommandButton& rescan = CommandOfButton(ID_RESCAN_BUTTON)->button;
  m_rescan = new wxButton(page, ID_RESCAN_BUTTON, rescan.label);
  m_rescan->SetToolTip(rescan.tip);
  wxStaticText* firmwareLabel = Label(page, "Firmware", nullptr, ID_FIRMWARE_LABEL);
  wxStaticText* hardwareLabel = Label(page, "Hardware", nullptr, ID_HARDWARE_LABEL);
  m_firmwareDisplay = Label(page, "-", nullptr, ID_FIRMWARE_DISPLAY);
  m_hardwareDisplay = Label(page, "-", nullptr, ID_HARDWARE_DISPLAY);
  wxStaticText* yearLabel = Label(page, "Year", nullptr, ID_YEAR_LABEL);
  wxStaticText* monthLabel = Label(page, "Month", nullptr, ID_MONTH_LABEL);
  wxStaticText* serialLabel = Label(page, "Serial", nullptr, ID_SERIAL_LABEL);
  m_yearDisplay = Label(page, "-", nullptr, ID_YEAR_DISPLAY);
  m_monthDisplay = Label(page, "-", nullptr, ID_MONTH_DISPLAY);
  m_serialDisplay = Label(page, "-", nullptr, ID_SERIAL_DISPLAY);
  m_ignoreMidiProg = Check(page, ID_IGNORE_MIDI_PROG,
                           "Ignore MIDI assignments Programming/Uploading", false, nullptr);
  m_ignoreLcdProg = Check(page, ID_IGNORE_LCD_PROG, "Ignore LCD strings Programming/Uploading",
                          false, "Click here to ignore Programming/Uploading of LCD strings");
  m_progUndef = Check(page, ID_PROG_UNDEF, "Force programming undefined controls", true,
                      "Select to force programming of undefined controls");
  m_syncGroups =
      Check(page, ID_SYNC_GROUPS, "Sync Korvane group from software", true,
            "Check this option to automatically update Korvane group from the software group");
  wxStaticText* rangeLabel = Label(page, "Limit group range :");
  wxStaticText* fromLabel = Label(page, "From Goup");
  // Both spins span every group, 0 to kGroupCount - 1; the start defaults to the first group and
  // the end to the last, so by default the whole range is covered.
  m_startGroup = Spin(page, ID_START_GROUP, 0, krv::kGroupCount - 1, 0, false,
                      "Enter here the first group to upload/download");
  wxStaticText* toLabel = Label(page, "To Goup");
  m_endGroup = Spin(page, ID_END_GROUP, 0, krv::kGroupCount - 1, krv::kGroupCount - 1, false,
                    "Enter here the latest group to upload/download");
  m_offline = Check(page, ID_OFFLINE_MODE, "Offline mode", false,
                    "Check this box to allow working offline (No Korvane connected)");
  wxStaticText* offlineFirmwareLabel = Label(page, "Firmware");
  // The offline choices start disabled and are enabled only through EnableOfflineControls while
  // offline mode is on.
  m_offlineFirmware = new wxChoice(page, ID_OFFLINE_FIRMWARE);
  for (const std::string& v : krv::FirmwareVersionTexts()) m_offlineFirmware->Append(v);
  m_offlineFirmware->SetStringSelection(krv::kLatestFirmware.Text());
  m_offlineFirmware->SetToolTip("Select here the firmware version of your Korvane");
  m_offlineFirmware->Enable(false);
  wxStaticText* offlineHardwareLabel = Label(page, "Hardware");
  m_offlineHardware = new wxChoice(page, ID_OFFLINE_HARDWARE);
  for (const std::string& v : krv::HardwareVersionTexts()) m_offlineHardware->Append(v);
  // Defaults to the last hardware entry in the list.
  m_offlineHardware->SetSelection(m_offlineHardware->GetCount() - 1);
  m_offlineHardware->SetToolTip("Select here the hardware version of your Korvane");
  m_offlineHardware->Enable(false);

  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* first = new wxBoxSizer(wxHORIZONTAL);
  first->Add(Column({Label(page, "Midi In"), Label(page, "Midi Out")}, wxALL, 6), 0, wxTOP, 2);
  first->Add(Column({m_midiIn, m_midiOut}, wxALL, 2));
  first->AddSpacer(27);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(m_connect, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(m_rescan, 0, wxEXPAND);
  first->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(28);
  first->Add(Column({firmwareLabel, hardwareLabel}, wxALL, 6), 0, wxALIGN_CENTER_VERTICAL);
  first->Add(Column({m_firmwareDisplay, m_hardwareDisplay}, wxALL, 6), 0, wxALIGN_CENTER_VERTICAL);
  first->AddSpacer(70);
  first->Add(Column({yearLabel, monthLabel, serialLabel}, wxALL, 3), 0, wxALIGN_CENTER_VERTICAL);
  first->Add(Column({m_yearDisplay, m_monthDisplay, m_serialDisplay}, wxALL, 3), 0,
             wxALIGN_CENTER_VERTICAL);
  column->Add(first, 0, wxALL, 5);
  column->Add(new wxStaticLine(page, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

  auto* second = new wxBoxSizer(wxHORIZONTAL);
  second->Add(Column({m_ignoreMidiProg, m_ignoreLcdProg, m_progUndef, m_syncGroups}, wxALL, 3));
  second->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* range = new wxBoxSizer(wxVERTICAL);
  range->Add(rangeLabel, 0, wxALL, 3);
  range->Add(Row({fromLabel, m_startGroup}), 0, wxALL, 3);
  range->Add(Row({toLabel, m_endGroup}), 0, wxALL, 3);
  second->Add(range);
  second->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  second->Add(m_offline, 0, wxALL, 3);
  second->Add(Column({offlineFirmwareLabel, m_offlineFirmware}), 0, wxALL, 3);
  second->Add(Column({offlineHardwareLabel, m_offlineHardware}), 0, wxALL, 3);
  column->Add(second, 0, wxALL, 5);
  page->SetSizer(column);
  // Both spins accept typed decimal digits only; any other character is rejected before it reaches
  // OnGroupRangeText.
  TakeDigitsOnly(m_startGroup);
  TakeDigitsOnly(m_endGroup);
}

void PreferencesPage::ShowPreferences() {
  // SetValue and SetSelection raise no change events, so nothing is written back.
  const krv::EditorInputs& in = m_needs.inputs;
  m_progUndef->SetValue(in.transfer.progUndef);
  m_ignoreLcdProg->SetValue(in.transfer.ignoreLcdProg);
  m_ignoreMidiProg->SetValue(in.transfer.ignoreMidiProg);
  m_syncGroups->SetValue(in.transfer.syncGroups);
  m_startGroup->SetValue(in.firstGroup);
  m_endGroup->SetValue(in.lastGroup);
  SelectVersionChoices(in.offlineFirmware, in.offlineHardware);
}

// `field` is used as an index into `displays`, so DeviceField's values must run in this order:
// firmware, hardware, year, month, serial.
void PreferencesPage::SetDeviceField(krv::DeviceField field, const std::string& text) {
  wxStaticText* displays[] = {m_firmwareDisplay, m_hardwareDisplay, m_yearDisplay, m_monthDisplay,
                              m_serialDisplay};
  displays[static_cast<int>(field)]->SetLabel(wxString::FromUTF8(text));
  // A changed label can change width, so its parent is laid out again.
  displays[static_cast<int>(field)]->GetParent()->Layout();
}

void PreferencesPage::EnableOfflineControls(bool offline) {
  m_offlineFirmware->Enable(offline);
  m_offlineHardware->Enable(offline);
  // Connect is disabled exactly while the offline choices are enabled, and enabled again when
  // offline mode ends.
  m_connect->Enable(!offline);
}

void PreferencesPage::SelectVersionChoices(const std::string& firmware,
                                           const std::string& hardware) {
  // The match is case-sensitive; text with no matching entry leaves that choice's current
  // selection unchanged.
  const int fw = m_offlineFirmware->FindString(wxString::FromUTF8(firmware), true);
  const int hw = m_offlineHardware->FindString(wxString::FromUTF8(hardware), true);
  if (fw != wxNOT_FOUND) m_offlineFirmware->SetSelection(fw);
  if (hw != wxNOT_FOUND) m_offlineHardware->SetSelection(hw);
}

void PreferencesPage::ShowMidiDevices() {
  const krv::MidiDeviceList& devices = m_needs.devices;
  const std::pair<wxComboBox*, const krv::MidiDeviceTable*> lists[] = {{m_midiIn, &devices.in},
                                                                       {m_midiOut, &devices.out}};
  for (const auto& [combo, table] : lists) {
    wxArrayString entries;
    for (int i = 0; i < table->Count(); ++i) entries.Add(wxString::FromUTF8(table->Label(i)));
    if (!table->missing.empty())
      entries.Add(wxString::FromUTF8(krv::NotConnectedLabel(table->missing)));
    // With a missing device, the "not connected" entry is appended after the real ones and
    // selected. For example, 3 devices plus a missing one give 4 entries, and index 3 is shown. A
    // negative effective index leaves the selection alone.
    const int shown = table->missing.empty() ? table->EffectiveIndex() : table->Count();
    // A list opening is rescanned: its entries are only replaced when they changed.
    if (combo->GetStrings() != entries) {
      // Clear also drops the selection, so the SetSelection below restores it whenever the list is
      // rebuilt.
      combo->Clear();
      if (!entries.empty()) combo->Append(entries);
    }
    // The selection is set only when it differs, so an unchanged list is left untouched while it
    // is open.
    if (shown >= 0 && combo->GetSelection() != shown) combo->SetSelection(shown);
  }
}

void PreferencesPage::ApplyDefaultButton(bool onView) {
  // "Connect to KRV ..." is the default button of its own page only: on another page Enter
  // in a field must not read the device behind the user's back.
  if (!m_connect) return;
  auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
  if (onView) {
    m_connect->SetDefault();
    return;
  }
  DropDefaultButton(top, m_connect);
}

// The selection index goes straight to the link, so it counts the device list's entries in order;
// the "not connected" entry's index is one past the last device.
void PreferencesPage::OnMidiDevice(wxCommandEvent& event) {
  // The "not connected" entry stands for the missing device: picking it changes nothing.
  if (event.GetId() == ID_MIDI_IN)
    krv::ChooseMidiInDevice(m_needs.link, event.GetSelection());
  else
    krv::ChooseMidiOutDevice(m_needs.link, event.GetSelection());
  event.Skip();
}

void PreferencesPage::OnOption(wxCommandEvent& event) {
  // Each box is one transfer option and one settings key.
  krv::TransferOptions& o = m_needs.inputs.transfer;
  const struct {
    int id;
    bool* option;
    const char* key;
  } options[] = {
      {ID_IGNORE_MIDI_PROG, &o.ignoreMidiProg, krv::key::kIgnoreMidiProg},
      {ID_IGNORE_LCD_PROG, &o.ignoreLcdProg, krv::key::kIgnoreLcdProg},
      {ID_PROG_UNDEF, &o.progUndef, krv::key::kProgUndef},
      {ID_SYNC_GROUPS, &o.syncGroups, krv::key::kSyncGroups},
  };
  // An id that is not in the table changes nothing; a matching box updates both the live option
  // and its stored flag.
  for (const auto& option : options)
    if (option.id == event.GetId()) {
      *option.option = event.IsChecked();
      krv::WriteFlag(m_needs.settings, option.key, event.IsChecked());
    }
  event.Skip();
}

void PreferencesPage::OnGroupRange(wxSpinEvent& event) {
  // The spin event's position is already within the spin's range, so it is both noted and stored
  // unchanged.
  NoteGroupRange(event.GetId(), event.GetPosition());
  m_needs.settings.WriteInt(
      event.GetId() == ID_START_GROUP ? krv::key::kStartGroup : krv::key::kEndGroup,
      event.GetPosition());
  event.Skip();
}

void PreferencesPage::OnGroupRangeText(wxCommandEvent& event) {
  // A typed group is used by the next transfer as the spin would take it (a number kept
  // inside its range; other text leaves the range as it was); only the arrows store it.
  long typed = 0;
  // Surrounding spaces are trimmed first; for example " -3 " gives 0, and a value above the range
  // gives kGroupCount - 1.
  if (event.GetString().Trim().Trim(false).ToLong(&typed))
    NoteGroupRange(event.GetId(), static_cast<int>(std::clamp(typed, 0L, krv::kGroupCount - 1L)));
  event.Skip();
}

// Any id other than the start spin's updates lastGroup. This changes only the editor inputs;
// settings are written by OnGroupRange alone.
void PreferencesPage::NoteGroupRange(int id, int group) {
  (id == ID_START_GROUP ? m_needs.inputs.firstGroup : m_needs.inputs.lastGroup) = group;
}
