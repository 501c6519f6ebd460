/*
 * Implements the main editing panel. A static event table sends each widget's events by id to a
 * handler, and the handlers change the library, the editor state, the settings or the device link.
 * Most handlers that change the library call BeginLibraryChange first, often through
 * ChangeSelection for the selected controls' records or ChangeGlobals for the global parameters.
 * Both of these apply a change only when it alters something, so the undo step holds the state
 * before it. The Show methods copy the library back into the fields, setting m_showing so the text
 * events they raise are not taken as edits, and they paint each field by whether the selected
 * controls agree on it. Hooks tell the owner about the title, the busy state and commands to run.
 */
#include "editor/krv_config_ui.h"

#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "device/midi_devices.h"
#include "device/offline_mode.h"
#include "device/transfers.h"
#include "editor/field_display.h"
#include "editor/page_rows.h"
#include "editor/radio_items.h"
#include "editor/theme_colours.h"
#include "files/chart_mapping.h"
#include "files/standard_templates.h"
#include "model/global_fields.h"
#include "model/midi_string.h"
#include "model/selection.h"
#include "model/version.h"

// Routes events by widget id. Several handlers serve more than one id, and OnMidiDevice, OnOption
// and OnGroupRange read the event id to tell them apart.
wxBEGIN_EVENT_TABLE(krv_config_ui, wxPanel)
  // Preferences page.
  EVT_COMBOBOX(ID_MIDI_IN, krv_config_ui::OnMidiDevice)
  EVT_COMBOBOX(ID_MIDI_OUT, krv_config_ui::OnMidiDevice)
  EVT_BUTTON(ID_CONNECT_BUTTON, krv_config_ui::OnConnect)
  EVT_BUTTON(ID_RESCAN_BUTTON, krv_config_ui::OnRescan)
  EVT_COMBOBOX_DROPDOWN(ID_MIDI_IN, krv_config_ui::OnMidiListOpening)
  EVT_COMBOBOX_DROPDOWN(ID_MIDI_OUT, krv_config_ui::OnMidiListOpening)
  EVT_CHECKBOX(ID_IGNORE_MIDI_PROG, krv_config_ui::OnOption)
  EVT_CHECKBOX(ID_IGNORE_LCD_PROG, krv_config_ui::OnOption)
  EVT_CHECKBOX(ID_PROG_UNDEF, krv_config_ui::OnOption)
  EVT_CHECKBOX(ID_SYNC_GROUPS, krv_config_ui::OnOption)
  EVT_SPINCTRL(ID_START_GROUP, krv_config_ui::OnGroupRange)
  EVT_TEXT(ID_START_GROUP, krv_config_ui::OnGroupRangeText)
  EVT_SPINCTRL(ID_END_GROUP, krv_config_ui::OnGroupRange)
  EVT_TEXT(ID_END_GROUP, krv_config_ui::OnGroupRangeText)
  EVT_CHECKBOX(ID_OFFLINE_MODE, krv_config_ui::OnOfflineMode)
  EVT_CHOICE(ID_OFFLINE_FIRMWARE, krv_config_ui::OnOfflineFirmware)
  EVT_CHOICE(ID_OFFLINE_HARDWARE, krv_config_ui::OnOfflineHardware)
  // Global parameters page.
  EVT_TEXT(ID_GROUP_NAME, krv_config_ui::OnGroupName)
  EVT_BUTTON(ID_GLOBAL_CURVES_EDIT, krv_config_ui::OnCurvesEdit)
  // Realtime parameters page.
  EVT_TEXT(ID_TEMPO, krv_config_ui::OnTempo)
  // Common and standard mode page.
  // User and Mackie/Logic mode page.
  EVT_RADIOBUTTON(ID_USE_PRESET, krv_config_ui::OnUsePreset)
  EVT_COMBOBOX(ID_PRESET_GEAR, krv_config_ui::OnPresetGear)
  EVT_COMBOBOX(ID_PRESET_PARAMETER, krv_config_ui::OnPresetParameter)
  EVT_RADIOBUTTON(ID_USE_TEMPLATE, krv_config_ui::OnUseTemplate)
  EVT_COMBOBOX(ID_TEMPLATE, krv_config_ui::OnTemplate)
  EVT_BUTTON(ID_USER_CURVES_EDIT, krv_config_ui::OnCurvesEdit)
  EVT_COMBOBOX(ID_FIXED_CHANNEL, krv_config_ui::OnFixedChannel)
  EVT_CHECKBOX(ID_CHECKSUM, krv_config_ui::OnChecksum)
  EVT_TEXT(ID_MIDI_STRING, krv_config_ui::OnMidiString)
  EVT_TEXT(ID_LCD_STRING, krv_config_ui::OnLcdString)
  // Bottom bar, notebook and the panel itself.
  EVT_BUTTON(ID_UPLOAD_SELECTED_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_CHECK_ALL_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_DOWNLOAD_SELECTED_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_CANCEL_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_UPLOAD_ALL_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_LOAD_ALL_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_DOWNLOAD_ALL_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_DOWNLOAD_CHANGES_BUTTON, krv_config_ui::OnBarButton)
  EVT_BUTTON(ID_SAVE_ALL_BUTTON, krv_config_ui::OnBarButton)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, krv_config_ui::OnPageChanged)
  EVT_BUTTON(ID_SWITCH_TO_USER_MODE, krv_config_ui::OnSwitchToUserMode)
  EVT_PAINT(krv_config_ui::OnPaint)
wxEND_EVENT_TABLE()

namespace {

using krv::ControlRecord;
using krv::GlobalParameters;
using krv::Version;

// Tooltip for the mode radio box when it shows Jump and Hook for an analog control (see
// ShowButtonMode).
const char kControlModeTip[] = "Select here the control behavior (Jump or Hook mode)";

}  // namespace

// ---- changes of the library ----

void krv_config_ui::BeginLibraryChange(const char* what) {
  // The one place where every change of the pages passes before it is made: the library
  // as it is becomes an undo step. Typing into a text field is one step until the field
  // loses the focus (see EndTypingOnFocusLoss) or another field changes.
  const bool typing = wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl) != nullptr;
  // While a text control has the focus, the description is passed again as the merge key, so
  // successive keystrokes join the open step; changes from other widgets pass an empty key.
  krv::RecordChange(m_ctx.library, m_ctx.editor, what, typing ? what : "");
}

void krv_config_ui::EndTypingOnFocusLoss(wxWindow* window) {
  // Walks the whole window tree depth-first. Only text controls that exist now get the handler, so
  // this must run after the pages' fields are created.
  for (wxWindow* child : window->GetChildren()) {
    if (wxDynamicCast(child, wxTextCtrl))
      child->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Closing the merge makes the next keystroke start a fresh undo step; Skip keeps the
        // default focus handling.
        m_ctx.editor.undo.EndMerge();
        event.Skip();
      });
    EndTypingOnFocusLoss(child);
  }
}

template <class Change>
void krv_config_ui::ChangeSelection(const char* what, Change&& change) {
  krv::Library& lib = m_ctx.library;
  const krv::EditorState& ed = m_ctx.editor;
  // A change that leaves every record as it was is no change.
  bool changes = false;
  // This first pass works on copies only and learns whether any selected record would change,
  // without touching the library. The change therefore runs twice per record and must give the
  // same result both times.
  krv::ApplyToSelection(lib, ed.currentGroup, ed.selection, [&](ControlRecord& r, int control) {
    ControlRecord copy = r;
    change(copy, control);
    changes = changes || copy != r;
  });
  if (!changes) return;
  // The step is recorded before the real pass, so undo holds the records as they were.
  BeginLibraryChange(what);
  krv::ApplyToSelection(lib, ed.currentGroup, ed.selection, change);
}

template <class Change>
void krv_config_ui::ChangeGlobals(const char* what, Change&& change) {
  GlobalParameters& globals = m_ctx.library.globals;
  // The change runs on a copy of the globals. An unchanged copy opens no undo step, and the copy
  // replaces the globals only after the step is recorded.
  GlobalParameters copy = globals;
  change(copy);
  if (copy == globals) return;
  BeginLibraryChange(what);
  globals = copy;
}

// ---- refreshes ----

bool krv_config_ui::Paint(bool agree, std::initializer_list<wxWindow*> windows) {
  // Null entries are skipped.
  for (wxWindow* w : windows) {
    if (!w) continue;
    // The colour pair depends on what the window is drawn on, so fields on different backgrounds
    // each get their own pair.
    const AgreementColours pair = AgreementColoursOn(DrawnOn(w));
    const wxColour& colour = agree ? pair.agree : pair.differ;
    // A colour is set and repainted only when it changes, which keeps repeated refreshes from
    // redrawing every field.
    if (w->GetForegroundColour() != colour) {
      SetTextColour(w, colour);
      w->Refresh();
    }
  }
  // Returning agree lets callers write if (Paint(...)) and fill a field only when the selection
  // agrees on it. A disagreeing field keeps its old value, shown in the differ colour.
  return agree;
}

uint32_t krv_config_ui::CompareSelection() {
  // The result holds one bit per compared field, and krv::Agrees reads a bit out of it.
  return krv::CompareSelection(m_ctx.library, m_ctx.editor);
}

void krv_config_ui::ShowCurrentControl() {
  // Version-dependent fields and the globals come first, so the control fields are shown against
  // the current device state.
  ApplyDeviceState();
  ShowControlFields();
}

void krv_config_ui::EnableOperatingMode(bool on) {
  m_operatingModeOn = on;
  SetEnabled(m_operatingMode, on);
}

void krv_config_ui::ShowControlFields() {
  const krv::EditorState& ed = m_ctx.editor;
  const int control = ed.currentControl;
  // Without a valid control and group nothing is shown, and the fields keep their last values.
  if (!krv::IsValidControl(control) || !krv::IsValidGroup(ed.currentGroup)) return;
  const ControlRecord r = krv::RecordAt(m_ctx.library, ed.currentGroup, control);

  uint32_t mask = krv::kAgreeAll;
  // A single control agrees with itself, so every field is filled. From two selected controls up,
  // the number shows as '*' in the differ colour and the mask comes from comparing the selection.
  // Example: with controls 4 and 9 selected, only the fields whose agreement bit is set are
  // filled.
  if (ed.selection.size() < 2) {
    ShowValue(m_controlDisplay, wxString::Format("%d", control));
    Paint(true, {m_controlDisplay});
  } else {
    ShowValue(m_controlDisplay, "*");
    Paint(false, {m_controlDisplay});
    mask = CompareSelection();
  }
  ShowValue(m_groupDisplay, wxString::Format("%d", ed.currentGroup));
  auto agree = [mask](krv::AgreementBit bit) { return krv::Agrees(mask, bit); };

  if (Paint(agree(krv::kAgreeMidiLength), {m_midiLengthLabel, m_midiLength}))
    ShowValue(m_midiLength, wxString::Format("%d", r.midiLength()));
  // Controls from krv::kFirstGroupControl on are group controls, and only they can carry the LCD
  // text below.
  const bool groupControl = control >= krv::kFirstGroupControl;
  ShowRecordRows(r, mask, groupControl);
  ShowButtonMode(agree(krv::kAgreeLatchMode));
  if (Paint(agree(krv::kAgreeChainCrossfade), {m_chainCrossfade, m_chainCrossfadeLabel})) {
    // The crossfade applies only to a chained control. With chainedControl 0 the field is disabled
    // and keeps its old value.
    SetEnabled(m_chainCrossfade, r.chainedControl() != 0);
    if (r.chainedControl() != 0) ShowValue(m_chainCrossfade, r.chainCrossfade());
  }

  if (Paint(agree(krv::kAgreeChecksumFrom),
            {m_checksumFrom, m_checksum, m_checksumLabel, m_checksumFromLabel})) {
    ShowValue(m_checksumFrom, r.checksumFrom());
    // The checkbox shows whether the start byte is nonzero; 0 means no checksum, and the spin is
    // then disabled.
    ShowValue(m_checksum, r.checksumFrom() != 0);
    SetEnabled(m_checksumFrom, r.checksumFrom() != 0);
  }

  if (Paint(agree(krv::kAgreeLcdText), {m_lcdString, m_lcdStringLabel})) {
    // The right crossfader is the one group control without LCD text; it, like any non-group
    // control, shows an empty disabled field.
    const bool hasText = groupControl && control != krv::kCrossfaderRight;
    ShowValue(m_lcdString,
              hasText ? wxString::FromUTF8(krv::LcdTextAt(m_ctx.library, ed.currentGroup, control))
                      : wxString());
    SetEnabled(m_lcdString, hasText);
  }

  if (m_curve) EnableCurveEdit(m_curve->GetSelection());

  if (Paint(agree(krv::kAgreeMidiString), {m_midiString, m_midiStringLabel})) {
    ShowValue(m_midiString, wxString::FromUTF8(krv::FormatMidiString(r)));
    // The field now shows the stored string, so any half-typed text is forgotten.
    m_ctx.editor.inputs.typedMidiString.reset();
  }
  // The channel selector is only painted here. Its value comes from ShowChannelSelector at the
  // end, which reads the MIDI string field filled just above.
  Paint(agree(krv::kAgreeFixedChannel), {m_fixedChannel, m_fixedChannelLabel});

  // Repaints without erasing the background.
  Refresh(false);
  if (m_hooks.titleChanged) m_hooks.titleChanged();
  ShowChannelSelector();
}

void krv_config_ui::ShowButtonMode(bool agree) {
  // When the selection disagrees on the mode, the field is painted and left unfilled.
  if (!Paint(agree, {m_buttonModeLabel, m_buttonMode})) return;
  const int control = m_ctx.editor.currentControl;
  const ControlRecord& r = krv::RecordAt(m_ctx.library, m_ctx.editor.currentGroup, control);
  if (krv::isAnalogControl(control)) {
    // Firmware with a hook setting per control shows Jump or Hook from latchMode, where 1 is Hook.
    if (krv::UsesPerControlHook(m_ctx.editor.firmwareVersion)) {
      ShowValue(m_buttonModeLabel, "Control mode");
      SetItems(m_buttonMode, "&Jump", "&Hook");
      SetTip(m_buttonMode, kControlModeTip);
      ShowValue(m_buttonMode, r.latchMode() ? 1 : 0);
      SetEnabled(m_buttonMode, true);
    } else {
      // One analog mode for all controls (global page); the texts stay as they were.
      ShowValue(m_buttonMode, 0);
      SetEnabled(m_buttonMode, false);
    }
    return;
  }
  ShowValue(m_buttonModeLabel, "Button mode");
  SetItems(m_buttonMode, "&Push", "&Toggle");
  SetTip(m_buttonMode, kButtonModeTip);
  const bool transport = krv::IsTransportControl(control);
  // Transport controls always show Push and can't be changed; other controls show Toggle when
  // latchMode is set.
  ShowValue(m_buttonMode, transport || !r.latchMode() ? 0 : 1);
  SetEnabled(m_buttonMode, !transport);
}

void krv_config_ui::EnableCurveEdit(int curveEntry) {
  // Only entries after krv::CurveModel::Random in its order open the curves editor.
  SetEnabled(m_userCurvesEdit, curveEntry > static_cast<int>(krv::CurveModel::Random));
}

void krv_config_ui::ShowChannelSelector() {
  if (!m_midiString) return;
  const krv::EditorState& ed = m_ctx.editor;
  const int channelPos =
      krv::RecordAt(m_ctx.library, ed.currentGroup, ed.currentControl).channelPos();
  // The selector follows the text in the field, which may be typed and not yet stored, together
  // with the record's channel position.
  const krv::ChannelSelector s =
      krv::TextChannel(m_midiString->GetValue().utf8_string(), channelPos);
  using State = krv::ChannelSelector::State;
  switch (s.state) {
    case State::KrvChannel:
      // ChangeValue sends no text event, and it is skipped when the text already matches.
      if (m_fixedChannel->GetValue() != krv::kKrvChannelText)
        m_fixedChannel->ChangeValue(krv::kKrvChannelText);
      SetEnabled(m_fixedChannel, false);
      break;
    // An empty string disables the selector but leaves its text as it was; Unchanged touches
    // nothing at all.
    case State::Empty:
      SetEnabled(m_fixedChannel, false);
      break;
    case State::Unchanged:
      break;
    case State::NoChannel:
      if (m_fixedChannel->GetValue() != krv::kNoChannelText)
        m_fixedChannel->ChangeValue(krv::kNoChannelText);
      SetEnabled(m_fixedChannel, false);
      break;
    case State::Channel:
      // Only a real channel opens the selector for editing.
      ShowValue(m_fixedChannel, s.channel);
      SetEnabled(m_fixedChannel, true);
      break;
  }
}

void krv_config_ui::ShowGlobalParameters() {
  const GlobalParameters& g = m_ctx.library.globals;
  const int group = m_ctx.editor.currentGroup;
  // Guards OnGroupName, OnTempo and OnRecordRow against the events raised by the updates below.
  m_showing = true;
  ShowValue(m_groupName, krv::IsValidGroup(group)
                             ? wxString::FromUTF8(m_ctx.library.groupNames[group])
                             : wxString());
  ShowGlobalRows();
  ShowValue(m_tempo, krv::TempoText(g));
  // The tempo field now shows the stored tempo, so a half-typed tempo is dropped.
  m_ctx.editor.inputs.typedTempo.reset();
  m_showing = false;
  // Runs after the guard is cleared, since the notice depends only on the globals and the
  // firmware.
  ShowModeNotice();
  if (m_hooks.titleChanged) m_hooks.titleChanged();
}

void krv_config_ui::ShowModeNotice() {
  if (!m_modeNotice) return;
  const std::string notice =
      krv::UserAssignmentIgnoredNotice(m_ctx.library.globals, m_ctx.editor.firmwareVersion);
  // An empty notice hides it, and the label is rewritten only when there is something to show.
  const bool shown = !notice.empty();
  if (shown) m_modeNotice->SetLabel(wxString::FromUTF8(notice));
  // The notice and the switch button appear and vanish together, and only when visibility changes.
  if (m_modeNotice->IsShown() != shown) {
    m_modeNotice->Show(shown);
    m_switchToUserMode->Show(shown);
  }
}

void krv_config_ui::OnSwitchToUserMode(wxCommandEvent& event) {
  event.Skip();
  // Nothing switches while a transfer runs.
  if (m_ctx.link.transferBusy) return;
  // On a false result the fields are not refreshed.
  if (!krv::SwitchToUserMode(m_ctx.library, m_ctx.editor)) return;
  ShowCurrentControl();
  ShowGlobalParameters();
}

void krv_config_ui::ApplyDeviceState() {
  // The hook runs on every call, even when there is no device state to apply.
  if (m_hooks.deviceStateApplied) m_hooks.deviceStateApplied();
  // Without a connection or offline mode, the version fields and globals stay as last shown.
  if (!m_ctx.link.connected && !m_ctx.link.offline) return;
  // The applied pair is remembered in m_appliedVersions.
  m_appliedVersions = {m_ctx.editor.firmwareVersion, m_ctx.editor.hardwareVersion};
  ApplyVersionFields(m_appliedVersions->first, m_appliedVersions->second);
  ShowGlobalParameters();
}

void krv_config_ui::ApplyVersionFields(const Version& fw, const Version& hw) {
  EnableVersionRows(fw);

  // The operating modes of this firmware; the list is rebuilt only when it changes.
  const std::vector<std::string> modes = krv::OperatingModeNames(fw);
  // Example: four listed modes against three for this firmware differ in count, so the list is
  // cleared and refilled; with equal counts, each entry is compared. With no list built, nothing
  // is rebuilt.
  bool same = !m_operatingMode || m_operatingMode->GetCount() == modes.size();
  for (size_t i = 0; m_operatingMode && same && i < modes.size(); ++i)
    same = m_operatingMode->GetString(i) == modes[i];
  if (!same) {
    m_operatingMode->Clear();
    for (const std::string& mode : modes) m_operatingMode->Append(mode);
  }
  // The selection is read again from the globals for this firmware, whether or not the list
  // changed.
  ShowValue(m_operatingMode, krv::OperatingModeIndex(m_ctx.library.globals, fw));

  if (m_infraredEnable)
    m_infraredEnable->SetLabel(krv::NamesRibbonController(hw) ? "Enable Ribbon controller"
                                                              : "Enable Infrared controller");
}

void krv_config_ui::UpdateBusyState() {
  // The buttons, menus and toolbar follow the command states; the transfer closes the
  // library commands, and so does the preferences page.
  if (m_hooks.busyStateChanged) m_hooks.busyStateChanged();
}

void krv_config_ui::ShowFileName() {
  const std::string& file = m_ctx.files.libraryFileName;
  // When there is no file name, '-' is shown.
  m_libraryDisplay->SetLabel(file.empty() ? wxString("-") : wxString::FromUTF8(file));
}

void krv_config_ui::ResetTemplateSelector() {
  // Returns to the first template entry, when the selector exists.
  if (m_template) m_template->SetSelection(0);
}

void krv_config_ui::ShowTransferControl(int control) {
  // Transfers show the control and group being sent without moving the selection.
  ShowValue(m_controlDisplay, wxString::Format("%d", control));
}

void krv_config_ui::ShowTransferGroup(int group) {
  ShowValue(m_groupDisplay, wxString::Format("%d", group));
}

// ---- the seams ----

void krv_config_ui::ShowPreferences() {
  // SetValue and SetSelection raise no change events, so nothing is written back.
  const krv::EditorInputs& in = m_ctx.editor.inputs;
  m_progUndef->SetValue(in.transfer.progUndef);
  m_ignoreLcdProg->SetValue(in.transfer.ignoreLcdProg);
  m_ignoreMidiProg->SetValue(in.transfer.ignoreMidiProg);
  m_syncGroups->SetValue(in.transfer.syncGroups);
  // A spin's SetValue raises no change event either, so the group range isn't stored again.
  m_startGroup->SetValue(in.firstGroup);
  m_endGroup->SetValue(in.lastGroup);
  // A version name not found in the offline choices leaves that choice as it was.
  SelectVersionChoices(in.offlineFirmware, in.offlineHardware);
}

void krv_config_ui::ShowGlobalsPhase(bool on) {
  if (on) {
    // Example: from page 2 the global page is shown, and turning the phase off returns to page 2
    // and clears the mark.
    m_pageBeforeGlobals = CurrentPage();
    // ChangeSelection raises no page-change event, so OnPageChanged does not run here.
    m_notebook->ChangeSelection(krv::kGlobalPage);
  } else if (m_pageBeforeGlobals >= 0) {
    m_notebook->ChangeSelection(static_cast<size_t>(m_pageBeforeGlobals));
    m_pageBeforeGlobals = -1;
  }
}

void krv_config_ui::SetDeviceField(krv::DeviceField field, const std::string& text) {
  wxStaticText* displays[] = {m_firmwareDisplay, m_hardwareDisplay, m_yearDisplay, m_monthDisplay,
                              m_serialDisplay};
  // DeviceField's values index this array, so their order must match: firmware, hardware, year,
  // month, serial.
  displays[static_cast<int>(field)]->SetLabel(wxString::FromUTF8(text));
  // The parent is laid out again so a longer text gets its room.
  displays[static_cast<int>(field)]->GetParent()->Layout();
}

void krv_config_ui::EnableOfflineControls(bool offline) {
  // The version choices apply only offline, and connecting applies only online.
  m_offlineFirmware->Enable(offline);
  m_offlineHardware->Enable(offline);
  m_connect->Enable(!offline);
}

void krv_config_ui::SelectVersionChoices(const std::string& firmware, const std::string& hardware) {
  // The lookup is case-sensitive, and a name not in the list leaves the selection as it was.
  const int fw = m_offlineFirmware->FindString(wxString::FromUTF8(firmware), true);
  const int hw = m_offlineHardware->FindString(wxString::FromUTF8(hardware), true);
  if (fw != wxNOT_FOUND) m_offlineFirmware->SetSelection(fw);
  if (hw != wxNOT_FOUND) m_offlineHardware->SetSelection(hw);
}

void krv_config_ui::ShowMidiDevices() {
  const krv::MidiDeviceList& devices = m_ctx.devices;
  const std::pair<wxComboBox*, const krv::MidiDeviceTable*> lists[] = {{m_midiIn, &devices.in},
                                                                       {m_midiOut, &devices.out}};
  for (const auto& [combo, table] : lists) {
    wxArrayString entries;
    // Each present device gets an entry, and a remembered device that is missing is added last as
    // its 'not connected' entry.
    for (int i = 0; i < table->Count(); ++i) entries.Add(wxString::FromUTF8(table->Label(i)));
    if (!table->missing.empty())
      entries.Add(wxString::FromUTF8(krv::NotConnectedLabel(table->missing)));
    // With a missing device, that last entry is selected: two present devices plus a missing one
    // give entries 0 to 2 and selection 2. Otherwise the table's effective index is used, and a
    // negative one leaves the selection alone.
    const int shown = table->missing.empty() ? table->EffectiveIndex() : table->Count();
    // A list opening is rescanned: its entries are only replaced when they changed.
    if (combo->GetStrings() != entries) {
      combo->Clear();
      if (!entries.empty()) combo->Append(entries);
    }
    if (shown >= 0 && combo->GetSelection() != shown) combo->SetSelection(shown);
  }
}

// ---- preferences page ----

void krv_config_ui::OnMidiDevice(wxCommandEvent& event) {
  // The "not connected" entry stands for the missing device: picking it changes nothing.
  if (event.GetId() == ID_MIDI_IN)
    krv::ChooseMidiInDevice(m_ctx.deviceLink, event.GetSelection());
  else
    krv::ChooseMidiOutDevice(m_ctx.deviceLink, event.GetSelection());
  event.Skip();
}

void krv_config_ui::OnRescan(wxCommandEvent& event) {
  // The rescan runs as the command ID_RESCAN_MIDI when a runner is connected.
  if (m_hooks.runCommand) m_hooks.runCommand(ID_RESCAN_MIDI);
  event.Skip();
}

void krv_config_ui::OnMidiListOpening(wxCommandEvent& event) {
  if (m_hooks.deviceListOpening) m_hooks.deviceListOpening();
  event.Skip();
}

void krv_config_ui::OnConnect(wxCommandEvent& event) {
  krv::ConnectDevice(m_ctx.deviceLink);
  event.Skip();
}

void krv_config_ui::OnOption(wxCommandEvent& event) {
  // Both the settings key and the option field are chosen by event id. An id not listed leaves
  // both null, and nothing is stored.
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
  krv::TransferOptions& o = m_ctx.editor.inputs.transfer;
  bool* option = event.GetId() == ID_IGNORE_MIDI_PROG  ? &o.ignoreMidiProg
                 : event.GetId() == ID_IGNORE_LCD_PROG ? &o.ignoreLcdProg
                 : event.GetId() == ID_PROG_UNDEF      ? &o.progUndef
                 : event.GetId() == ID_SYNC_GROUPS     ? &o.syncGroups
                                                       : nullptr;
  // The in-memory option is used by the next transfer, and the flag is also written to the
  // settings.
  if (option) *option = event.IsChecked();
  if (key) krv::WriteFlag(m_ctx.settings, key, event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnGroupRange(wxSpinEvent& event) {
  // The arrows set the range for the next transfer and also store it in the settings.
  NoteGroupRange(event.GetId(), event.GetPosition());
  m_ctx.settings.WriteInt(
      event.GetId() == ID_START_GROUP ? krv::key::kStartGroup : krv::key::kEndGroup,
      event.GetPosition());
  event.Skip();
}

void krv_config_ui::OnGroupRangeText(wxCommandEvent& event) {
  // A typed group is used by the next transfer as the spin would take it (a number kept
  // inside its range; other text leaves the range as it was); only the arrows store it.
  long typed = 0;
  // Spaces on both sides are trimmed, and text that isn't a number leaves the range alone.
  // Example: '-3' is kept as group 0, and a number past the last group becomes krv::kGroupCount -
  // 1.
  if (event.GetString().Trim().Trim(false).ToLong(&typed))
    NoteGroupRange(event.GetId(), static_cast<int>(std::clamp(typed, 0L, krv::kGroupCount - 1L)));
  event.Skip();
}

void krv_config_ui::NoteGroupRange(int id, int group) {
  // Any id other than ID_START_GROUP sets the last group.
  krv::EditorInputs& in = m_ctx.editor.inputs;
  (id == ID_START_GROUP ? in.firstGroup : in.lastGroup) = group;
}

void krv_config_ui::OnOfflineMode(wxCommandEvent& event) {
  // Offline mode, like the offline versions below, is handled by the device link.
  krv::SetOfflineMode(m_ctx.deviceLink, event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnOfflineFirmware(wxCommandEvent& event) {
  krv::ChooseOfflineFirmware(m_ctx.deviceLink,
                             m_offlineFirmware->GetStringSelection().utf8_string());
  event.Skip();
}

void krv_config_ui::OnOfflineHardware(wxCommandEvent& event) {
  krv::ChooseOfflineHardware(m_ctx.deviceLink,
                             m_offlineHardware->GetStringSelection().utf8_string());
  event.Skip();
}

// ---- global and realtime pages ----

void krv_config_ui::OnGroupName(wxCommandEvent& event) {
  event.Skip();
  // Text set by ShowGlobalParameters is no user change.
  if (m_showing) return;
  const int group = m_ctx.editor.currentGroup;
  if (!krv::IsValidGroup(group)) return;
  const std::string name = m_groupName->GetValue().utf8_string();
  std::string& stored = m_ctx.library.groupNames[group];
  // Typing the name already stored opens no undo step; otherwise the step is recorded before the
  // name is stored.
  if (stored == name) return;
  BeginLibraryChange("Group name");
  stored = name;
}

void krv_config_ui::OnTempo(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  const std::string text = m_tempo->GetValue().utf8_string();
  // The typed text is kept even when it isn't a valid tempo. ChangeGlobals records a step only if
  // SetTempoFromText alters the globals, so text that leaves the tempo as it was adds no step.
  m_ctx.editor.inputs.typedTempo = text;
  ChangeGlobals("Internal tempo", [&text](GlobalParameters& g) { krv::SetTempoFromText(g, text); });
}

void krv_config_ui::OnCurvesEdit(wxCommandEvent& event) {
  event.Skip();
  // Curve 0 is "User 1", 1 "User 2": the one page 4 shows, else the second. The global
  // page's button asks page 4 even before it was ever shown.
  BuildPage(krv::kUserPage);
  // BuildPage makes sure m_curve exists before it is read.
  const bool user1 = m_curve->GetSelection() == static_cast<int>(krv::CurveModel::User1);
  if (m_hooks.editCurve) m_hooks.editCurve(user1 ? 0 : 1);
}

// ---- the rows' changes ----

void krv_config_ui::OnGlobalRow(size_t index, wxCommandEvent& event) {
  event.Skip();
  const GlobalRow& row = GlobalRows()[index];
  const Version fw = m_ctx.editor.firmwareVersion;
  const int value = event.GetInt();
  // A negative value, or a row not stored under this firmware, changes nothing.
  if (value < 0 || !row.storedIf(fw)) return;
  // The row's text doubles as the undo description.
  ChangeGlobals(row.undo, [&row, fw, value](GlobalParameters& g) { row.set(g, fw, value); });
  // A global change may alter the notice about ignored user assignments.
  ShowModeNotice();
}

void krv_config_ui::OnRecordRow(size_t index, wxCommandEvent& event) {
  event.Skip();
  // Row events raised while the fields are being filled are ignored.
  if (m_showing) return;
  const RecordRow& row = RecordRows()[index];
  const int value = event.GetInt();
  if (value < 0) return;
  // A row with a change handler takes over the whole change; otherwise the value is set on each
  // selected record through ChangeSelection.
  if (row.change)
    row.change(*this, value);
  else
    ChangeSelection(row.undo, [&row, value](ControlRecord& r, int) { row.set(r, value); });
  // The after handler runs whether or not anything changed.
  if (row.after) row.after(*this, value);
}

void krv_config_ui::ChangeChannelPosition(int value) {
  krv::EditorState& ed = m_ctx.editor;
  bool changes = false;
  // This pass only checks; nothing is written until some selected record has another position.
  krv::ApplyToSelection(m_ctx.library, ed.currentGroup, ed.selection, [&](ControlRecord& r, int) {
    changes = changes || r.channelPos() != value;
  });
  if (changes) {
    BeginLibraryChange("MIDI channel position");
    krv::SetChannelPosition(m_ctx.library, ed.currentGroup, ed.selection, value);
  }
  // The string may have changed its channel nibbles, and the selector its state.
  ShowCurrentControl();
}

// ---- assignment pages ----

void krv_config_ui::OnChecksum(wxCommandEvent& event) {
  event.Skip();
  if (event.IsChecked()) {
    // Only the spin opens: the start byte stays 0 until the spin changes it.
    m_checksumFrom->Enable(true);
    return;
  }
  // Unchecking clears the start byte of every selected record, opening an undo step only if some
  // record had one, and then closes and zeroes the spin.
  ChangeSelection("Insert Sysex checksum", [](ControlRecord& r, int) { r.setChecksumFrom(0); });
  m_checksumFrom->Enable(false);
  m_checksumFrom->SetValue(0);
}

void krv_config_ui::OnFixedChannel(wxCommandEvent& event) {
  event.Skip();
  long channel = 0;
  // An entry that isn't a number from 1 to 16 changes nothing.
  if (!m_fixedChannel->GetStringSelection().ToLong(&channel) || channel < 1 || channel > 16) return;
  krv::EditorState& ed = m_ctx.editor;
  BeginLibraryChange("Channel");
  krv::SetFixedChannel(m_ctx.library, ed.currentGroup, ed.selection, static_cast<int>(channel));
  // The channel position from the spin is applied again along with the channel.
  krv::SetChannelPosition(m_ctx.library, ed.currentGroup, ed.selection, m_channelPos->GetValue());
  // The refresh shows the rewritten MIDI string and the selector's new state.
  ShowCurrentControl();
}

void krv_config_ui::OnMidiString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_ctx.editor;
  const std::string text = m_midiString->GetValue().utf8_string();
  // The text is kept as typed, whether or not it can be stored yet.
  ed.inputs.typedMidiString = text;
  // Only an even count of digits forms a string; until then nothing is stored.
  if (!text.empty() && text.size() % 2 == 0) {
    BeginLibraryChange("MIDI string");
    // The parse writes the selected records, and its result, the string's length, goes to the
    // length field. Example: 'F07F' has four digits and is parsed, while 'F07' is held until the
    // next digit.
    const int length = krv::ParseMidiString(text, m_ctx.library, ed.currentGroup, ed.selection);
    ShowValue(m_midiLength, wxString::Format("%d", length));
  }
  // The selector follows every keystroke, stored or not.
  ShowChannelSelector();
}

void krv_config_ui::OnLcdString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_ctx.editor;
  const std::string text = m_lcdString->GetValue().utf8_string();
  bool changes = false;
  // Only group controls hold LCD text, so other controls in the selection are left out of both the
  // check and the write.
  for (const int control : ed.selection)
    if (krv::IsGroupControl(control))
      changes = changes || krv::LcdTextAt(m_ctx.library, ed.currentGroup, control) != text;
  if (!changes) return;
  BeginLibraryChange("LCD string");
  for (const int control : ed.selection)
    if (krv::IsGroupControl(control))
      krv::LcdTextAt(m_ctx.library, ed.currentGroup, control) = text;
}

void krv_config_ui::OnUsePreset(wxCommandEvent& event) {
  event.Skip();
  // Acts only when the preset button is on.
  if (!m_usePreset->GetValue()) return;
  m_useTemplate->SetValue(false);
  m_presetGear->Enable(true);
  m_presetParameter->Enable(true);
  m_template->Enable(false);
  m_presetGear->Clear();
  m_presetParameter->Clear();
  // ChangeValue puts the prompts in without raising text events.
  m_presetGear->ChangeValue("Select from preset ...");
  m_presetParameter->ChangeValue("Select parameter ...");
  // The preset names are listed first, with the reporter passed along, and the chart instruments
  // are added after them.
  const std::vector<std::string> names = krv::ListPresets(m_presets, m_ctx.reporter);
  wxArrayString shown;
  for (const std::string& name : names) shown.Add(wxString::FromUTF8(krv::PresetShownName(name)));
  // The instruments of the user's charts beside them; the sorted list keeps each maker's
  // together.
  ReloadCharts();
  for (const krv::ChartInstrument& i : m_charts.instruments)
    shown.Add(wxString::FromUTF8(krv::ChartGearName(i)));
  if (!shown.empty()) m_presetGear->Append(shown);
}

void krv_config_ui::ReloadCharts() {
  // The folder is read again each time presets are chosen, so charts added to it appear.
  m_charts = krv::LoadChartFolder(krv::UserChartFolder());
}

const krv::ChartInstrument* krv_config_ui::ChosenChartGear() const {
  // The gear is found by its shown name; the first match wins, and no match means a preset. The
  // pointer refers into m_charts, so it holds only until the next ReloadCharts.
  const std::string gear = m_presetGear->GetValue().utf8_string();
  for (const krv::ChartInstrument& i : m_charts.instruments)
    if (krv::ChartGearName(i) == gear) return &i;
  return nullptr;
}

void krv_config_ui::OnPresetGear(wxCommandEvent& event) {
  event.Skip();
  m_presetParameter->Clear();
  m_presetParameter->ChangeValue("Select parameter ...");
  wxArrayString shown;
  if (const krv::ChartInstrument* chart = ChosenChartGear()) {
    for (const krv::ChartParameter& p : chart->parameters)
      shown.Add(wxString::FromUTF8(krv::ChartParameterEntry(p)));
  } else {
    // Preset names and their parameters are cut to krv::kPresetNameMax characters, as in the list.
    const std::string preset =
        m_presetGear->GetValue().utf8_string().substr(0, krv::kPresetNameMax);
    for (const std::string& name : krv::ListParameters(m_presets, preset, m_ctx.reporter))
      shown.Add(wxString::FromUTF8(name.substr(0, krv::kPresetNameMax)));
  }
  if (!shown.empty()) m_presetParameter->Append(shown);
}

void krv_config_ui::OnPresetParameter(wxCommandEvent& event) {
  event.Skip();
  if (const krv::ChartInstrument* chart = ChosenChartGear()) {
    // The parameter by its place in the list: two of a chart may read alike.
    const int index = m_presetParameter->GetSelection();
    // No selection, or an index outside the chart, changes nothing.
    if (index < 0 || static_cast<size_t>(index) >= chart->parameters.size()) return;
    krv::EditorState& ed = m_ctx.editor;
    // The changes are planned first for the selected controls, using LCD names from the chart, and
    // then applied under the description 'CC chart'.
    const std::vector<krv::ChartChange> changes =
        krv::PlanParameter(m_ctx.library, ed.currentGroup, ed.selection, *chart,
                           static_cast<size_t>(index), krv::LcdNames(*chart));
    krv::ApplyChartStep(m_ctx.library, ed, m_ctx.reporter, "CC chart", changes);
    // The fields are refreshed because the records changed.
    ShowCurrentControl();
    return;
  }
  // For a preset, the undo step is recorded before the workspace applies it.
  BeginLibraryChange("Preset");
  krv::ApplyPresetParameter(m_ctx.workspace, m_presets, m_presetGear->GetValue().utf8_string(),
                            m_presetParameter->GetValue().utf8_string());
}

void krv_config_ui::OnUseTemplate(wxCommandEvent& event) {
  event.Skip();
  if (!m_useTemplate->GetValue()) return;
  m_usePreset->SetValue(false);
  // Template mode closes both preset lists.
  m_template->Enable(true);
  m_presetGear->Enable(false);
  m_presetParameter->Enable(false);
}

void krv_config_ui::OnTemplate(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  // No selection changes nothing; otherwise the library is recorded before the template is
  // applied.
  if (index < 0) return;
  BeginLibraryChange("Standard template");
  krv::ApplyStandardTemplate(m_ctx.workspace, index);
}

// ---- bottom bar, notebook, window ----

void krv_config_ui::OnBarButton(wxCommandEvent& event) {
  // Each button runs its command of the command table; Cancel only asks the running
  // transfer to stop.
  if (const CommandEntry* command = CommandOfButton(event.GetId()); command && m_hooks.runCommand)
    m_hooks.runCommand(command->id);
  event.Skip();
}

void krv_config_ui::OnPageChanged(wxBookCtrlEvent& event) {
  // The page kind is stored for the command states, which UpdateBusyState then refreshes.
  m_ctx.editor.inputs.page = krv::PageKindOf(event.GetSelection());
  UpdateBusyState();
  ApplyDefaultButton();
  event.Skip();
}

void krv_config_ui::ApplyDefaultButton() {
  // "Connect to KRV ..." is the default button of its own page only: on another page Enter
  // in a field must not read the device behind the user's back.
  if (!m_connect) return;
  const bool onItsPage = CurrentPage() == krv::kPreferencesPage;
  auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow);
  if (onItsPage) {
    m_connect->SetDefault();
    return;
  }
  // The default is cleared only when it is the connect button; any other default item stays.
  if (top && top->GetDefaultItem() == m_connect) top->SetDefaultItem(nullptr);
#ifdef __WXGTK__
  // The toolkit keeps its own default widget, which SetDefaultItem leaves as it was.
  GtkWidget* window = top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
  if (GTK_IS_WINDOW(window) &&
      gtk_window_get_default_widget(GTK_WINDOW(window)) == m_connect->GetHandle())
    gtk_window_set_default(GTK_WINDOW(window), nullptr);
#endif
}

void krv_config_ui::OnPaint(wxPaintEvent& event) {
  // Nothing of the panel itself is drawn; the paint context validates the damage.
  wxPaintDC dc(this);
  (void)event;
}
