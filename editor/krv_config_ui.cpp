#include "editor/krv_config_ui.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "device/midi_devices.h"
#include "device/offline_mode.h"
#include "device/transfers.h"
#include "editor/radio_items.h"
#include "editor/theme_colours.h"
#include "files/standard_templates.h"
#include "model/global_fields.h"
#include "model/midi_string.h"
#include "model/selection.h"
#include "model/version.h"

wxBEGIN_EVENT_TABLE(krv_config_ui, wxPanel)
  // Preferences page.
  EVT_COMBOBOX(ID_MIDI_IN, krv_config_ui::OnMidiDevice)
  EVT_COMBOBOX(ID_MIDI_OUT, krv_config_ui::OnMidiDevice)
  EVT_BUTTON(ID_CONNECT_BUTTON, krv_config_ui::OnConnect)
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
  EVT_CHECKBOX(ID_MERGE_USB_IN, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_MERGE_USB_OUT1, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_MERGE_MIDI_IN, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_MERGE_MIDI_OUT1, krv_config_ui::OnGlobalCheck)
  EVT_RADIOBOX(ID_INPUT_FILTER, krv_config_ui::OnInputFilter)
  EVT_CHECKBOX(ID_SCENES_FROM_PROG_CHANGE, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_VIDEO_MODE, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_ANALOG_MODE, krv_config_ui::OnGlobalChoice)
  EVT_CHECKBOX(ID_LFO_ENABLE, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_ARP_ENABLE, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_MOTION_ENABLE, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_CURRENT_AUTOMATION, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_OPERATING_MODE, krv_config_ui::OnGlobalChoice)
  EVT_CHECKBOX(ID_FADERS_FEEDBACK, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_INFRARED_ENABLE, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_SHIFT_LOCKS_OUTPUTS, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_SHIFT_LOCKS_CHANNEL, krv_config_ui::OnGlobalCheck)
  EVT_RADIOBOX(ID_SHIFT_BUTTON_MODE, krv_config_ui::OnShiftButtonMode)
  EVT_BUTTON(ID_GLOBAL_CURVES_EDIT, krv_config_ui::OnCurvesEdit)
  // Realtime parameters page.
  EVT_CHECKBOX(ID_GEN_INTERNAL_SYNC, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_INT_SYNC_TYPE, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_SMPTE_RATE, krv_config_ui::OnGlobalChoice)
  EVT_TEXT(ID_TEMPO, krv_config_ui::OnTempo)
  EVT_CHECKBOX(ID_CONTINUOUS_TEMPO, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_EXT_SYNC_SOURCE, krv_config_ui::OnGlobalChoice)
  EVT_CHECKBOX(ID_ARP_TO_MIDI_OUT1, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_ARP_TO_MIDI_OUT2, krv_config_ui::OnGlobalCheck)
  EVT_CHECKBOX(ID_ARP_TO_USB_OUT, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_ARP_SOURCE, krv_config_ui::OnGlobalChoice)
  EVT_CHECKBOX(ID_MOTION_LOOP, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_LFO_WAVE, krv_config_ui::OnGlobalChoice)
  EVT_CHECKBOX(ID_SYNC24_ENABLE, krv_config_ui::OnGlobalCheck)
  EVT_CHOICE(ID_SYNC24_MODE, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_ARP_SYNC, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_MOTION_SYNC, krv_config_ui::OnGlobalChoice)
  EVT_CHOICE(ID_LFO_SYNC, krv_config_ui::OnGlobalChoice)
  // Common and standard mode page.
  EVT_CHECKBOX(ID_AUTO_SEND, krv_config_ui::OnRecordCheck)
  EVT_CHECKBOX(ID_SCENE_EXCLUDE, krv_config_ui::OnRecordCheck)
  EVT_CHECKBOX(ID_TO_MIDI_OUT1, krv_config_ui::OnRecordCheck)
  EVT_CHECKBOX(ID_TO_MIDI_OUT2, krv_config_ui::OnRecordCheck)
  EVT_CHECKBOX(ID_TO_USB_OUT, krv_config_ui::OnRecordCheck)
  EVT_RADIOBOX(ID_BUTTON_MODE, krv_config_ui::OnButtonMode)
  EVT_RADIOBOX(ID_MIDI_EVENT, krv_config_ui::OnMidiEvent)
  EVT_SPINCTRL(ID_STD_NUMBER, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_STD_NUMBER, krv_config_ui::OnRecordSpinText)
  // User and Mackie/Logic mode page.
  EVT_RADIOBUTTON(ID_USE_PRESET, krv_config_ui::OnUsePreset)
  EVT_COMBOBOX(ID_PRESET_GEAR, krv_config_ui::OnPresetGear)
  EVT_COMBOBOX(ID_PRESET_PARAMETER, krv_config_ui::OnPresetParameter)
  EVT_RADIOBUTTON(ID_USE_TEMPLATE, krv_config_ui::OnUseTemplate)
  EVT_COMBOBOX(ID_TEMPLATE, krv_config_ui::OnTemplate)
  EVT_CHECKBOX(ID_CHAIN_CROSSFADE, krv_config_ui::OnRecordCheck)
  EVT_COMBOBOX(ID_MIDI_DELAY, krv_config_ui::OnMidiDelay)
  EVT_COMBOBOX(ID_CHAINED_CONTROL, krv_config_ui::OnChainedControl)
  EVT_SPINCTRL(ID_MIN_VALUE, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_MIN_VALUE, krv_config_ui::OnRecordSpinText)
  EVT_SPINCTRL(ID_MAX_VALUE, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_MAX_VALUE, krv_config_ui::OnRecordSpinText)
  EVT_CHECKBOX(ID_NIBBLES, krv_config_ui::OnRecordCheck)
  EVT_SPINCTRL(ID_CHANNEL_POS, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_CHANNEL_POS, krv_config_ui::OnRecordSpinText)
  EVT_SPINCTRL(ID_VALUE1_POS, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_VALUE1_POS, krv_config_ui::OnRecordSpinText)
  EVT_SPINCTRL(ID_VALUE2_POS, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_VALUE2_POS, krv_config_ui::OnRecordSpinText)
  EVT_COMBOBOX(ID_CURVE, krv_config_ui::OnCurve)
  EVT_BUTTON(ID_USER_CURVES_EDIT, krv_config_ui::OnCurvesEdit)
  EVT_COMBOBOX(ID_FIXED_CHANNEL, krv_config_ui::OnFixedChannel)
  EVT_CHECKBOX(ID_CHECKSUM, krv_config_ui::OnChecksum)
  EVT_SPINCTRL(ID_CHECKSUM_FROM, krv_config_ui::OnRecordSpin)
  EVT_TEXT(ID_CHECKSUM_FROM, krv_config_ui::OnRecordSpinText)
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
  EVT_PAINT(krv_config_ui::OnPaint)
wxEND_EVENT_TABLE()

namespace {

using krv::ControlRecord;
using krv::GlobalParameters;
using krv::Version;

// The check boxes of the assignment pages: one bit of every selected record each.
struct RecordFlag {
  int id;
  const char* what;
  void (ControlRecord::*set)(bool);
};
const RecordFlag kRecordFlags[] = {
    {ID_AUTO_SEND, "Auto-send at startup", &ControlRecord::setAutoSend},
    {ID_SCENE_EXCLUDE, "Scene exclude", &ControlRecord::setSceneExclude},
    {ID_TO_MIDI_OUT1, "Send to Midi out 1", &ControlRecord::setToMidiOut1},
    {ID_TO_MIDI_OUT2, "Send to Midi out 2", &ControlRecord::setToMidiOut2},
    {ID_TO_USB_OUT, "Send also to USB Out", &ControlRecord::setToUsbOut},
    {ID_CHAIN_CROSSFADE, "Crossfade chained", &ControlRecord::setChainCrossfade},
    {ID_NIBBLES, "Send value as 2 nibbles", &ControlRecord::setNibbles},
};

// The spins of the assignment pages: one field of every selected record each (the
// channel position goes through SetChannelPosition instead).
struct RecordNumber {
  int id;
  const char* what;
  void (ControlRecord::*set)(unsigned);
};
const RecordNumber kRecordNumbers[] = {
    {ID_STD_NUMBER, "CC/Note number", &ControlRecord::setStdNumber},
    {ID_MIN_VALUE, "Min value", &ControlRecord::setMinValue},
    {ID_MAX_VALUE, "Max value", &ControlRecord::setMaxValue},
    {ID_VALUE1_POS, "Control value position 1", &ControlRecord::setValue1Pos},
    {ID_VALUE2_POS, "Control value position 2", &ControlRecord::setValue2Pos},
    {ID_CHECKSUM_FROM, "Calculate from byte", &ControlRecord::setChecksumFrom},
};

// Firmware conditions of the global fields that exist only for some versions.
bool Always(Version) {
  return true;
}

// The check boxes of the global and realtime pages ("Enable Arpp" moves between two
// fields and is handled apart).
struct GlobalFlag {
  int id;
  const char* what;
  void (GlobalParameters::*set)(bool);
  bool (*inForce)(Version);
};
const GlobalFlag kGlobalFlags[] = {
    {ID_MERGE_USB_IN, "USB In", &GlobalParameters::setMergeFromUsbIn, Always},
    {ID_MERGE_USB_OUT1, "USB Out 1", &GlobalParameters::setMergeToUsbOut1, Always},
    {ID_MERGE_MIDI_IN, "MIDI In", &GlobalParameters::setMergeFromMidiIn, Always},
    {ID_MERGE_MIDI_OUT1, "MIDI Out 1", &GlobalParameters::setMergeToMidiOut1, Always},
    {ID_SCENES_FROM_PROG_CHANGE, "Send scenes from received Prog. Change",
     &GlobalParameters::setScenesFromProgChange, krv::UsesSmpteByte},
    {ID_LFO_ENABLE, "Enable LFO", &GlobalParameters::setLfoEnable, Always},
    {ID_MOTION_ENABLE, "Enable Motion", &GlobalParameters::setMotionEnable, Always},
    {ID_FADERS_FEEDBACK, "Enable Mackie/Logic faders feedback",
     &GlobalParameters::setFadersFeedback, krv::UsesFadersFeedback},
    {ID_INFRARED_ENABLE, "Enable Infrared controller", &GlobalParameters::setInfraredEnable,
     Always},
    {ID_SHIFT_LOCKS_OUTPUTS, "MIDI and USB Outs", &GlobalParameters::setShiftLocksOutputs, Always},
    {ID_SHIFT_LOCKS_CHANNEL, "KRV channel insertion", &GlobalParameters::setShiftLocksChannel,
     Always},
    {ID_GEN_INTERNAL_SYNC, "Generate internal Sync.", &GlobalParameters::setGenInternalSync,
     Always},
    {ID_CONTINUOUS_TEMPO, "Continuous tempo change", &GlobalParameters::setContinuousTempo,
     krv::UsesContinuousTempo},
    {ID_ARP_TO_MIDI_OUT1, "Send to MIDI Out 1", &GlobalParameters::setArpToMidiOut1, Always},
    {ID_ARP_TO_MIDI_OUT2, "Send to MIDI Out 2", &GlobalParameters::setArpToMidiOut2, Always},
    {ID_ARP_TO_USB_OUT, "Send also to USB Out", &GlobalParameters::setArpToUsbOut, Always},
    {ID_MOTION_LOOP, "Loop playback", &GlobalParameters::setMotionLoop, Always},
    {ID_SYNC24_ENABLE, "Sync-24 Enable", &GlobalParameters::setSync24Enable, Always},
};

// The choices of the global and realtime pages that store their index ("Video mode" and
// "Operating mode" have rules of their own).
struct GlobalIndex {
  int id;
  const char* what;
  void (GlobalParameters::*set)(unsigned);
  bool (*inForce)(Version);
};
void SetIntSyncSmpte(GlobalParameters& g, unsigned index) {
  g.setIntSyncSmpte(index != 0);
}
void SetAnalogHookOld(GlobalParameters& g, unsigned index) {
  g.setAnalogHookOld(index != 0);
}
void SetExtSyncFromUsb(GlobalParameters& g, unsigned index) {
  g.setExtSyncFromUsb(index != 0);
}
void SetArpSourceUsb(GlobalParameters& g, unsigned index) {
  g.setArpSourceUsb(index != 0);
}
void SetSync24External(GlobalParameters& g, unsigned index) {
  g.setSync24External(index != 0);
}
void SetArpSyncExternal(GlobalParameters& g, unsigned index) {
  g.setArpSyncExternal(index != 0);
}
void SetMotionSyncExternal(GlobalParameters& g, unsigned index) {
  g.setMotionSyncExternal(index != 0);
}
void SetLfoSyncExternal(GlobalParameters& g, unsigned index) {
  g.setLfoSyncExternal(index != 0);
}
struct GlobalChoice {
  int id;
  const char* what;
  void (*set)(GlobalParameters&, unsigned);
  bool (*inForce)(Version);
};
const GlobalChoice kGlobalChoices[] = {
    {ID_ANALOG_MODE, "Analog mode", SetAnalogHookOld, krv::UsesAnalogHookOld},
    {ID_CURRENT_AUTOMATION, "Current",
     [](GlobalParameters& g, unsigned i) { g.setCurrentAutomation(i); }, Always},
    {ID_INT_SYNC_TYPE, "Int Sync Type", SetIntSyncSmpte, krv::UsesSmpteByte},
    {ID_SMPTE_RATE, "SMPTE rate", [](GlobalParameters& g, unsigned i) { g.setSmpteRate(i); },
     krv::UsesSmpteByte},
    {ID_EXT_SYNC_SOURCE, "Ext Sync. source", SetExtSyncFromUsb, Always},
    {ID_ARP_SOURCE, "MIDI Source", SetArpSourceUsb, Always},
    {ID_LFO_WAVE, "Wave type", [](GlobalParameters& g, unsigned i) { g.setLfoWave(i); }, Always},
    {ID_SYNC24_MODE, "Sync. mode", SetSync24External, Always},
    {ID_ARP_SYNC, "Arpp. Sync", SetArpSyncExternal, Always},
    {ID_MOTION_SYNC, "Motion Sync", SetMotionSyncExternal, Always},
    {ID_LFO_SYNC, "LFO Sync", SetLfoSyncExternal, Always},
};

// Crossfader R has no LCD text of its own on the device.
constexpr int kCrossfaderRight = 49;

const char kControlModeTip[] = "Select here the control behavior (Jump or Hook mode)";

// Setters that touch the widget only when the shown value changes: showing a control
// sets some eighty values, most of them unchanged. The windows of a page not built yet
// are null, and these leave them alone.
void ShowValue(wxCheckBox* box, bool value) {
  if (box && box->GetValue() != value) box->SetValue(value);
}
void ShowValue(wxSpinCtrl* spin, int value) {
  if (spin && spin->GetValue() != value) spin->SetValue(value);
}
void ShowValue(wxStaticText* label, const wxString& text) {
  if (label && label->GetLabel() != text) label->SetLabel(text);
}
void ShowValue(wxTextCtrl* field, const wxString& text) {
  if (field && field->GetValue() != text) field->ChangeValue(text);
}
// An index outside the entries selects nothing rather than asserting: the library may
// hold values that no entry shows.
void ShowValue(wxItemContainerImmutable* list, int index) {
  if (!list) return;
  const int count = static_cast<int>(list->GetCount());
  const int wanted = index >= 0 && index < count ? index : wxNOT_FOUND;
  if (list->GetSelection() != wanted) list->SetSelection(wanted);
}
void SetEnabled(wxWindow* window, bool on) {
  if (window && window->IsThisEnabled() != on) window->Enable(on);
}
void SetItems(wxRadioBox* box, const char* first, const char* second) {
  if (!box) return;
  SetRadioItem(box, 0, first);
  SetRadioItem(box, 1, second);
}
void SetTip(wxWindow* window, const char* tip) {
  if (window && window->GetToolTipText() != tip) window->SetToolTip(tip);
}

}  // namespace

// ---- changes of the library ----

void krv_config_ui::BeginLibraryChange(const char* what) {
  // The one place where every change of the pages passes before it is made: the library
  // as it is becomes an undo step. Typing into a text field is one step until the field
  // loses the focus (see EndTypingOnFocusLoss) or another field changes.
  const bool typing = wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl) != nullptr;
  krv::RecordChange(m_ctx.library, m_ctx.editor, what, typing ? what : "");
}

void krv_config_ui::EndTypingOnFocusLoss(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (wxDynamicCast(child, wxTextCtrl))
      child->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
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
  krv::ApplyToSelection(lib, ed.currentGroup, ed.selection, [&](ControlRecord& r, int control) {
    ControlRecord copy = r;
    change(copy, control);
    changes = changes || copy != r;
  });
  if (!changes) return;
  BeginLibraryChange(what);
  krv::ApplyToSelection(lib, ed.currentGroup, ed.selection, change);
}

template <class Change>
void krv_config_ui::ChangeGlobals(const char* what, Change&& change) {
  GlobalParameters& globals = m_ctx.library.globals;
  GlobalParameters copy = globals;
  change(copy);
  if (copy == globals) return;
  BeginLibraryChange(what);
  globals = copy;
}

// ---- refreshes ----

bool krv_config_ui::Paint(bool agree, std::initializer_list<wxWindow*> windows) {
  for (wxWindow* w : windows) {
    if (!w) continue;
    const AgreementColours pair = AgreementColoursOn(DrawnOn(w));
    const wxColour& colour = agree ? pair.agree : pair.differ;
    if (w->GetForegroundColour() != colour) {
      SetTextColour(w, colour);
      w->Refresh();
    }
  }
  return agree;
}

uint32_t krv_config_ui::CompareSelection() {
  krv::EditorState& ed = m_ctx.editor;
  const uint32_t mask =
      krv::AgreementMask(m_ctx.library, ed.currentGroup, ed.currentControl, ed.selection);
  ed.selection.erase(std::remove(ed.selection.begin(), ed.selection.end(), ed.currentControl),
                     ed.selection.end());
  ed.selection.push_back(ed.currentControl);
  return mask;
}

void krv_config_ui::ShowCurrentControl() {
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
  if (!krv::IsValidControl(control) || !krv::IsValidGroup(ed.currentGroup)) return;
  const ControlRecord r = krv::RecordAt(m_ctx.library, ed.currentGroup, control);

  uint32_t mask = krv::kAgreeAll;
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
  if (Paint(agree(krv::kAgreeAutoSend), {m_autoSendLabel})) ShowValue(m_autoSend, r.autoSend());
  if (Paint(agree(krv::kAgreeSceneExclude), {m_sceneExcludeLabel}))
    ShowValue(m_sceneExclude, r.sceneExclude());
  if (Paint(agree(krv::kAgreeToMidiOut1), {m_toMidiOut1Label}))
    ShowValue(m_toMidiOut1, r.toMidiOut1());
  if (Paint(agree(krv::kAgreeToMidiOut2), {m_toMidiOut2Label}))
    ShowValue(m_toMidiOut2, r.toMidiOut2());
  if (Paint(agree(krv::kAgreeToUsbOut), {m_toUsbOutLabel})) ShowValue(m_toUsbOut, r.toUsbOut());
  if (Paint(agree(krv::kAgreeMidiDelay), {m_midiDelay, m_midiDelayLabel}))
    ShowValue(m_midiDelay, r.midiDelay());
  if (Paint(agree(krv::kAgreeStdIsNote), {m_midiEventLabel, m_midiEvent}))
    ShowValue(m_midiEvent, r.stdIsNote() ? 1 : 0);
  if (Paint(agree(krv::kAgreeStdNumber), {m_stdNumberLabel})) ShowValue(m_stdNumber, r.stdNumber());
  if (Paint(agree(krv::kAgreeChainedControl), {m_chainedControl, m_chainedControlLabel}))
    ShowValue(m_chainedControl, ChainedEntry(r.chainedControl()));
  if (Paint(agree(krv::kAgreeChainCrossfade), {m_chainCrossfade, m_chainCrossfadeLabel})) {
    SetEnabled(m_chainCrossfade, r.chainedControl() != 0);
    if (r.chainedControl() != 0) ShowValue(m_chainCrossfade, r.chainCrossfade());
  }
  if (Paint(agree(krv::kAgreeChannelPos), {m_channelPos, m_channelPosLabel}))
    ShowValue(m_channelPos, r.channelPos());

  ShowButtonMode(agree(krv::kAgreeLatchMode));

  const bool groupControl = control >= krv::kFirstGroupControl;
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_value1Pos, m_value2Pos, m_curve, m_minValue,
                                                      m_maxValue, m_nibbles})
    SetEnabled(w, groupControl);
  if (groupControl) {
    if (Paint(agree(krv::kAgreeMinValue), {m_minValueLabel})) ShowValue(m_minValue, r.minValue());
    if (Paint(agree(krv::kAgreeMaxValue), {m_maxValueLabel})) ShowValue(m_maxValue, r.maxValue());
    if (Paint(agree(krv::kAgreeValue1Pos), {m_value1Pos, m_value1PosLabel}))
      ShowValue(m_value1Pos, r.value1Pos());
    if (Paint(agree(krv::kAgreeValue2Pos), {m_value2Pos, m_value2PosLabel}))
      ShowValue(m_value2Pos, r.value2Pos());
    if (Paint(agree(krv::kAgreeCurve), {m_curve, m_curveLabel})) ShowValue(m_curve, r.curve());
    if (Paint(agree(krv::kAgreeNibbles), {m_nibbles, m_nibblesLabel}))
      ShowValue(m_nibbles, r.nibbles());
  }

  if (Paint(agree(krv::kAgreeChecksumFrom),
            {m_checksumFrom, m_checksum, m_checksumLabel, m_checksumFromLabel})) {
    ShowValue(m_checksumFrom, r.checksumFrom());
    ShowValue(m_checksum, r.checksumFrom() != 0);
    SetEnabled(m_checksumFrom, r.checksumFrom() != 0);
  }

  if (Paint(agree(krv::kAgreeLcdText), {m_lcdString, m_lcdStringLabel})) {
    const bool hasText = groupControl && control != kCrossfaderRight;
    ShowValue(m_lcdString,
              hasText ? wxString::FromUTF8(krv::LcdTextAt(m_ctx.library, ed.currentGroup, control))
                      : wxString());
    SetEnabled(m_lcdString, hasText);
  }

  if (m_curve)
    SetEnabled(m_userCurvesEdit,
               m_curve->GetSelection() > static_cast<int>(krv::CurveModel::Random));

  if (Paint(agree(krv::kAgreeMidiString), {m_midiString, m_midiStringLabel}))
    ShowValue(m_midiString, wxString::FromUTF8(krv::FormatMidiString(r)));
  Paint(agree(krv::kAgreeFixedChannel), {m_fixedChannel, m_fixedChannelLabel});

  Refresh(false);
  if (m_hooks.titleChanged) m_hooks.titleChanged();
  ShowChannelSelector();
}

void krv_config_ui::ShowButtonMode(bool agree) {
  if (!Paint(agree, {m_buttonModeLabel, m_buttonMode})) return;
  const int control = m_ctx.editor.currentControl;
  const ControlRecord& r = krv::RecordAt(m_ctx.library, m_ctx.editor.currentGroup, control);
  if (krv::isAnalogControl(control)) {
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
  ShowValue(m_buttonMode, transport || !r.latchMode() ? 0 : 1);
  SetEnabled(m_buttonMode, !transport);
}

void krv_config_ui::ShowChannelSelector() {
  if (!m_midiString) return;
  const krv::EditorState& ed = m_ctx.editor;
  const int channelPos =
      krv::RecordAt(m_ctx.library, ed.currentGroup, ed.currentControl).channelPos();
  const krv::ChannelSelector s =
      krv::TextChannel(m_midiString->GetValue().utf8_string(), channelPos);
  using State = krv::ChannelSelector::State;
  switch (s.state) {
    case State::KrvChannel:
      if (m_fixedChannel->GetValue() != krv::kKrvChannelText)
        m_fixedChannel->ChangeValue(krv::kKrvChannelText);
      SetEnabled(m_fixedChannel, false);
      break;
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
      ShowValue(m_fixedChannel, s.channel);
      SetEnabled(m_fixedChannel, true);
      break;
  }
}

void krv_config_ui::ShowGlobalParameters() {
  const GlobalParameters& g = m_ctx.library.globals;
  const Version fw = m_ctx.editor.firmwareVersion;
  const int group = m_ctx.editor.currentGroup;
  m_showing = true;
  ShowValue(m_groupName, krv::IsValidGroup(group)
                             ? wxString::FromUTF8(m_ctx.library.groupNames[group])
                             : wxString());
  ShowValue(m_mergeUsbIn, g.mergeFromUsbIn());
  ShowValue(m_mergeUsbOut1, g.mergeToUsbOut1());
  ShowValue(m_mergeMidiIn, g.mergeFromMidiIn());
  ShowValue(m_mergeMidiOut1, g.mergeToMidiOut1());
  ShowValue(m_inputFilter, static_cast<int>(g.inputFilter()));
  ShowValue(m_arpSync, g.arpSyncExternal());
  ShowValue(m_arpToMidiOut1, g.arpToMidiOut1());
  ShowValue(m_arpToMidiOut2, g.arpToMidiOut2());
  ShowValue(m_arpToUsbOut, g.arpToUsbOut());
  ShowValue(m_shiftLocksChannel, g.shiftLocksChannel());
  if (krv::UsesArpEnable(fw)) ShowValue(m_arpEnable, krv::ArpEnabled(g, fw));
  ShowValue(m_shiftButtonMode, g.shiftToggle());
  if (krv::UsesAnalogHookOld(fw)) ShowValue(m_analogMode, g.analogHookOld());
  ShowValue(m_motionSync, g.motionSyncExternal());
  ShowValue(m_lfoSync, g.lfoSyncExternal());
  ShowValue(m_infraredEnable, g.infraredEnable());
  ShowValue(m_lfoEnable, g.lfoEnable());
  ShowValue(m_motionEnable, g.motionEnable());
  ShowValue(m_motionLoop, g.motionLoop());
  ShowValue(m_sync24Enable, g.sync24Enable());
  ShowValue(m_sync24Mode, g.sync24External());
  if (krv::UsesArpEnableOld(fw)) ShowValue(m_arpEnable, krv::ArpEnabled(g, fw));
  ShowValue(m_arpSource, g.arpSourceUsb());
  ShowValue(m_genInternalSync, g.genInternalSync());
  ShowValue(m_extSyncSource, g.extSyncFromUsb());
  ShowValue(m_tempo, krv::TempoText(g));
  ShowValue(m_currentAutomation, g.currentAutomation());
  ShowValue(m_videoMode, krv::VideoModeIndex(g));
  ShowValue(m_operatingMode, krv::OperatingModeIndex(g, fw));
  ShowValue(m_lfoWave, g.lfoWave());
  ShowValue(m_shiftLocksOutputs, g.shiftLocksOutputs());
  if (krv::UsesFadersFeedback(fw)) ShowValue(m_fadersFeedback, g.fadersFeedback());
  if (krv::UsesContinuousTempo(fw)) ShowValue(m_continuousTempo, g.continuousTempo());
  if (krv::UsesSmpteByte(fw)) {
    ShowValue(m_scenesFromProgChange, g.scenesFromProgChange());
    ShowValue(m_intSyncType, g.intSyncSmpte());
    ShowValue(m_smpteRate, g.smpteRate());
  }
  m_showing = false;
  if (m_hooks.titleChanged) m_hooks.titleChanged();
}

void krv_config_ui::ApplyDeviceState() {
  if (m_hooks.deviceStateApplied) m_hooks.deviceStateApplied();
  if (!m_ctx.link.connected && !m_ctx.link.offline) return;
  m_appliedVersions = {m_ctx.editor.firmwareVersion, m_ctx.editor.hardwareVersion};
  ApplyVersionFields(m_appliedVersions->first, m_appliedVersions->second);
  ShowGlobalParameters();
}

void krv_config_ui::ApplyVersionFields(const Version& fw, const Version& hw) {
  for (wxWindow* w :
       std::initializer_list<wxWindow*>{m_shiftLocksOutputs, m_shiftLocksChannel, m_nibbles})
    SetEnabled(w, krv::UsesShiftLocks(fw));

  // The operating modes of this firmware; the list is rebuilt only when it changes.
  const std::vector<std::string> modes = krv::OperatingModeNames(fw);
  bool same = !m_operatingMode || m_operatingMode->GetCount() == modes.size();
  for (size_t i = 0; m_operatingMode && same && i < modes.size(); ++i)
    same = m_operatingMode->GetString(i) == modes[i];
  if (!same) {
    m_operatingMode->Clear();
    for (const std::string& mode : modes) m_operatingMode->Append(mode);
  }
  ShowValue(m_operatingMode, krv::OperatingModeIndex(m_ctx.library.globals, fw));

  const bool smpte = krv::UsesSmpteByte(fw);
  SetEnabled(m_scenesFromProgChange, smpte);
  SetEnabled(m_intSyncType, smpte);
  SetEnabled(m_smpteRate, smpte);
  SetEnabled(m_analogMode, krv::UsesAnalogHookOld(fw));
  SetEnabled(m_shiftButtonMode, krv::UsesShiftButtonMode(fw));
  SetEnabled(m_fadersFeedback, krv::UsesFadersFeedback(fw));
  SetEnabled(m_continuousTempo, krv::UsesContinuousTempo(fw));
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
  m_libraryDisplay->SetLabel(file.empty() ? wxString("-") : wxString::FromUTF8(file));
}

void krv_config_ui::ResetTemplateSelector() {
  if (m_template) m_template->SetSelection(0);
}

void krv_config_ui::ShowTransferControl(int control) {
  ShowValue(m_controlDisplay, wxString::Format("%d", control));
}

void krv_config_ui::ShowTransferGroup(int group) {
  ShowValue(m_groupDisplay, wxString::Format("%d", group));
}

// ---- the seams ----

// The fields the check reads are those of the pages; a page not built yet is built first,
// and shows what the editor shows.
std::string krv_config_ui::MidiStringText() const {
  const_cast<krv_config_ui*>(this)->BuildPage(krv::kUserPage);
  return m_midiString->GetValue().utf8_string();
}

std::string krv_config_ui::TempoText() const {
  const_cast<krv_config_ui*>(this)->BuildPage(krv::kRealtimePage);
  return m_tempo->GetValue().utf8_string();
}

void krv_config_ui::SetTempoText(const std::string& text) {
  BuildPage(krv::kRealtimePage);
  // As if typed: the field shows the text and the tempo takes it.
  ShowValue(m_tempo, wxString::FromUTF8(text));
  ChangeGlobals("Internal tempo", [&text](GlobalParameters& g) { krv::SetTempoFromText(g, text); });
}

void krv_config_ui::RestorePreferences(const krv::StartupSettings& s) {
  // SetValue and SetSelection raise no change events, so nothing is written back.
  m_progUndef->SetValue(s.progUndef);
  m_ignoreLcdProg->SetValue(s.ignoreLcdProg);
  m_ignoreMidiProg->SetValue(s.ignoreMidiProg);
  m_syncGroups->SetValue(s.syncGroups);
  m_startGroup->SetValue(s.startGroup);
  m_endGroup->SetValue(s.endGroup);
  SelectVersionChoices(s.offlineFwVersion, s.offlineHwVersion);
}

krv::TransferOptions krv_config_ui::Options() const {
  krv::TransferOptions o;
  o.ignoreMidiProg = m_ignoreMidiProg->GetValue();
  o.ignoreLcdProg = m_ignoreLcdProg->GetValue();
  o.progUndef = m_progUndef->GetValue();
  o.syncGroups = m_syncGroups->GetValue();
  return o;
}

void krv_config_ui::SetDeviceField(krv::DeviceField field, const std::string& text) {
  wxStaticText* displays[] = {m_firmwareDisplay, m_hardwareDisplay, m_yearDisplay, m_monthDisplay,
                              m_serialDisplay};
  displays[static_cast<int>(field)]->SetLabel(wxString::FromUTF8(text));
  displays[static_cast<int>(field)]->GetParent()->Layout();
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
  const krv::MidiDeviceList& devices = m_ctx.devices;
  const std::pair<wxComboBox*, const krv::MidiDeviceTable*> lists[] = {{m_midiIn, &devices.in},
                                                                       {m_midiOut, &devices.out}};
  for (const auto& [combo, table] : lists) {
    combo->Clear();
    for (const std::string& name : table->names) combo->Append(wxString::FromUTF8(name));
    if (table->selection >= 0 && table->selection < table->Count())
      combo->SetSelection(table->selection);
  }
}

// ---- preferences page ----

void krv_config_ui::OnMidiDevice(wxCommandEvent& event) {
  if (event.GetId() == ID_MIDI_IN)
    krv::ChooseMidiInDevice(m_ctx.deviceLink, event.GetSelection());
  else
    krv::ChooseMidiOutDevice(m_ctx.deviceLink, event.GetSelection());
  event.Skip();
}

void krv_config_ui::OnConnect(wxCommandEvent& event) {
  krv::ConnectDevice(m_ctx.deviceLink);
  event.Skip();
}

void krv_config_ui::OnOption(wxCommandEvent& event) {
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
  if (key) krv::WriteFlag(m_ctx.settings, key, event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnGroupRange(wxSpinEvent& event) {
  m_ctx.settings.WriteInt(
      event.GetId() == ID_START_GROUP ? krv::key::kStartGroup : krv::key::kEndGroup,
      event.GetPosition());
  event.Skip();
}

void krv_config_ui::OnGroupRangeText(wxCommandEvent& event) {
  // A typed group is used by the next transfer, which reads the spin; only the arrows
  // store it.
  event.Skip();
}

void krv_config_ui::OnOfflineMode(wxCommandEvent& event) {
  krv::SetOfflineMode(m_ctx.deviceLink, event.IsChecked());
  event.Skip();
}

void krv_config_ui::OnOfflineFirmware(wxCommandEvent& event) {
  krv::ChooseOfflineFirmware(m_ctx.deviceLink);
  event.Skip();
}

void krv_config_ui::OnOfflineHardware(wxCommandEvent& event) {
  krv::ChooseOfflineHardware(m_ctx.deviceLink);
  event.Skip();
}

// ---- global and realtime pages ----

void krv_config_ui::OnGroupName(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  const int group = m_ctx.editor.currentGroup;
  if (!krv::IsValidGroup(group)) return;
  const std::string name = m_groupName->GetValue().utf8_string();
  std::string& stored = m_ctx.library.groupNames[group];
  if (stored == name) return;
  BeginLibraryChange("Group name");
  stored = name;
}

void krv_config_ui::OnGlobalCheck(wxCommandEvent& event) {
  event.Skip();
  const Version fw = m_ctx.editor.firmwareVersion;
  const bool on = event.IsChecked();
  if (event.GetId() == ID_ARP_ENABLE) {
    ChangeGlobals("Enable Arpp", [fw, on](GlobalParameters& g) { krv::SetArpEnabled(g, fw, on); });
    return;
  }
  for (const GlobalFlag& f : kGlobalFlags)
    if (f.id == event.GetId() && f.inForce(fw))
      ChangeGlobals(f.what, [&f, on](GlobalParameters& g) { (g.*f.set)(on); });
}

void krv_config_ui::OnGlobalChoice(wxCommandEvent& event) {
  event.Skip();
  const Version fw = m_ctx.editor.firmwareVersion;
  const int index = event.GetSelection();
  if (index < 0) return;
  const auto i = static_cast<unsigned>(index);
  switch (event.GetId()) {
    case ID_VIDEO_MODE:
      ChangeGlobals("Video mode",
                    [index](GlobalParameters& g) { krv::SetVideoModeIndex(g, index); });
      return;
    case ID_OPERATING_MODE:
      ChangeGlobals("Operating mode",
                    [fw, index](GlobalParameters& g) { krv::SetOperatingModeIndex(g, fw, index); });
      return;
  }
  for (const GlobalChoice& c : kGlobalChoices)
    if (c.id == event.GetId() && c.inForce(fw))
      ChangeGlobals(c.what, [&c, i](GlobalParameters& g) { c.set(g, i); });
}

void krv_config_ui::OnInputFilter(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  if (index < 0 || index > 2) return;
  ChangeGlobals("Inputs Filters", [index](GlobalParameters& g) {
    g.setInputFilter(static_cast<krv::InputFilter>(index));
  });
}

void krv_config_ui::OnShiftButtonMode(wxCommandEvent& event) {
  event.Skip();
  const bool toggle = event.GetSelection() == 1;
  ChangeGlobals("SHIFT button mode", [toggle](GlobalParameters& g) { g.setShiftToggle(toggle); });
}

void krv_config_ui::OnTempo(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  const std::string text = m_tempo->GetValue().utf8_string();
  ChangeGlobals("Internal tempo", [&text](GlobalParameters& g) { krv::SetTempoFromText(g, text); });
}

void krv_config_ui::OnCurvesEdit(wxCommandEvent& event) {
  event.Skip();
  // Curve 0 is "User 1", 1 "User 2": the one page 4 shows, else the second. The global
  // page's button asks page 4 even before it was ever shown.
  BuildPage(krv::kUserPage);
  const bool user1 = m_curve->GetSelection() == static_cast<int>(krv::CurveModel::User1);
  if (m_hooks.editCurve) m_hooks.editCurve(user1 ? 0 : 1);
}

// ---- assignment pages ----

void krv_config_ui::OnRecordCheck(wxCommandEvent& event) {
  event.Skip();
  const bool on = event.IsChecked();
  for (const RecordFlag& f : kRecordFlags)
    if (f.id == event.GetId())
      ChangeSelection(f.what, [&f, on](ControlRecord& r, int) { (r.*f.set)(on); });
}

void krv_config_ui::OnButtonMode(wxCommandEvent& event) {
  event.Skip();
  const bool second = event.GetSelection() == 1;
  ChangeSelection("Button mode", [second](ControlRecord& r, int) { r.setLatchMode(second); });
}

void krv_config_ui::OnMidiEvent(wxCommandEvent& event) {
  event.Skip();
  const bool note = event.GetSelection() == 1;
  ChangeSelection("Midi Event", [note](ControlRecord& r, int) { r.setStdIsNote(note); });
}

void krv_config_ui::OnRecordSpin(wxSpinEvent& event) {
  event.Skip();
  if (m_showing) return;
  const int value = event.GetPosition();
  if (value < 0) return;
  if (event.GetId() == ID_CHANNEL_POS) {
    krv::EditorState& ed = m_ctx.editor;
    bool changes = false;
    krv::ApplyToSelection(m_ctx.library, ed.currentGroup, ed.selection, [&](ControlRecord& r, int) {
      changes = changes || r.channelPos() != value;
    });
    if (changes) {
      BeginLibraryChange("MIDI channel position");
      krv::SetChannelPosition(m_ctx.library, ed.currentGroup, ed.selection, value);
    }
    // The string may have changed its channel nibbles, and the selector its state.
    ShowCurrentControl();
    return;
  }
  for (const RecordNumber& n : kRecordNumbers)
    if (n.id == event.GetId())
      ChangeSelection(
          n.what, [&n, value](ControlRecord& r, int) { (r.*n.set)(static_cast<unsigned>(value)); });
}

void krv_config_ui::OnRecordSpinText(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  auto* spin = wxDynamicCast(event.GetEventObject(), wxSpinCtrl);
  if (!spin) spin = wxDynamicCast(FindWindow(event.GetId()), wxSpinCtrl);
  if (!spin) return;
  // A typed number takes effect at once, as a step of the arrows would.
  wxSpinEvent spinEvent(wxEVT_SPINCTRL, event.GetId());
  spinEvent.SetEventObject(spin);
  spinEvent.SetPosition(spin->GetValue());
  OnRecordSpin(spinEvent);
}

void krv_config_ui::OnMidiDelay(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  if (index < 0) return;
  ChangeSelection("Midi delay",
                  [index](ControlRecord& r, int) { r.setMidiDelay(static_cast<unsigned>(index)); });
}

void krv_config_ui::OnChainedControl(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  if (index < 0) return;
  const unsigned chained = ChainedControl(index);
  ChangeSelection("Chained control",
                  [chained](ControlRecord& r, int) { r.setChainedControl(chained); });
  m_chainCrossfade->Enable(index != 0);
}

void krv_config_ui::OnCurve(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  if (index < 0) return;
  ChangeSelection("Control Curve model",
                  [index](ControlRecord& r, int) { r.setCurve(static_cast<unsigned>(index)); });
  m_userCurvesEdit->Enable(index > static_cast<int>(krv::CurveModel::Random));
}

void krv_config_ui::OnChecksum(wxCommandEvent& event) {
  event.Skip();
  if (event.IsChecked()) {
    // Only the spin opens: the start byte stays 0 until the spin changes it.
    m_checksumFrom->Enable(true);
    return;
  }
  ChangeSelection("Insert Sysex checksum", [](ControlRecord& r, int) { r.setChecksumFrom(0); });
  m_checksumFrom->Enable(false);
  m_checksumFrom->SetValue(0);
}

void krv_config_ui::OnFixedChannel(wxCommandEvent& event) {
  event.Skip();
  long channel = 0;
  if (!m_fixedChannel->GetStringSelection().ToLong(&channel) || channel < 1 || channel > 16) return;
  krv::EditorState& ed = m_ctx.editor;
  BeginLibraryChange("Channel");
  krv::SetFixedChannel(m_ctx.library, ed.currentGroup, ed.selection, static_cast<int>(channel));
  krv::SetChannelPosition(m_ctx.library, ed.currentGroup, ed.selection, m_channelPos->GetValue());
  ShowCurrentControl();
}

void krv_config_ui::OnMidiString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_ctx.editor;
  const std::string text = m_midiString->GetValue().utf8_string();
  // Only an even count of digits forms a string; until then nothing is stored.
  if (!text.empty() && text.size() % 2 == 0) {
    BeginLibraryChange("MIDI string");
    const int length = krv::ParseMidiString(text, m_ctx.library, ed.currentGroup, ed.selection);
    ShowValue(m_midiLength, wxString::Format("%d", length));
  }
  ShowChannelSelector();
}

void krv_config_ui::OnLcdString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_ctx.editor;
  const std::string text = m_lcdString->GetValue().utf8_string();
  bool changes = false;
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
  if (!m_usePreset->GetValue()) return;
  m_useTemplate->SetValue(false);
  m_presetGear->Enable(true);
  m_presetParameter->Enable(true);
  m_template->Enable(false);
  m_presetGear->Clear();
  m_presetParameter->Clear();
  m_presetGear->ChangeValue("Select from preset ...");
  m_presetParameter->ChangeValue("Select parameter ...");
  const std::vector<std::string> names = krv::ListPresets(m_presets, m_ctx.reporter);
  wxArrayString shown;
  for (const std::string& name : names) shown.Add(wxString::FromUTF8(krv::PresetShownName(name)));
  if (!shown.empty()) m_presetGear->Append(shown);
}

void krv_config_ui::OnPresetGear(wxCommandEvent& event) {
  event.Skip();
  m_presetParameter->Clear();
  m_presetParameter->ChangeValue("Select parameter ...");
  const std::string preset = m_presetGear->GetValue().utf8_string().substr(0, krv::kPresetNameMax);
  const std::vector<std::string> names = krv::ListParameters(m_presets, preset, m_ctx.reporter);
  wxArrayString shown;
  for (const std::string& name : names)
    shown.Add(wxString::FromUTF8(name.substr(0, krv::kPresetNameMax)));
  if (!shown.empty()) m_presetParameter->Append(shown);
}

void krv_config_ui::OnPresetParameter(wxCommandEvent& event) {
  event.Skip();
  BeginLibraryChange("Preset");
  krv::ApplyPresetParameter(m_ctx.workspace, m_presets, m_presetGear->GetValue().utf8_string(),
                            m_presetParameter->GetValue().utf8_string());
}

void krv_config_ui::OnUseTemplate(wxCommandEvent& event) {
  event.Skip();
  if (!m_useTemplate->GetValue()) return;
  m_usePreset->SetValue(false);
  m_template->Enable(true);
  m_presetGear->Enable(false);
  m_presetParameter->Enable(false);
}

void krv_config_ui::OnTemplate(wxCommandEvent& event) {
  event.Skip();
  const int index = event.GetSelection();
  if (index < 0) return;
  BeginLibraryChange("Standard template");
  krv::ApplyStandardTemplate(m_ctx.workspace, index);
}

// ---- bottom bar, notebook, window ----

void krv_config_ui::OnBarButton(wxCommandEvent& event) {
  // Each button runs the Control menu's command of the same meaning; Cancel only asks the
  // running transfer to stop.
  static const std::pair<int, int> kButtonCommands[] = {
      {ID_UPLOAD_SELECTED_BUTTON, ID_UPLOAD_CURRENT},
      {ID_DOWNLOAD_SELECTED_BUTTON, ID_DOWNLOAD_CURRENT},
      {ID_UPLOAD_ALL_BUTTON, ID_UPLOAD_ALL},
      {ID_DOWNLOAD_ALL_BUTTON, ID_DOWNLOAD_ALL},
      {ID_DOWNLOAD_CHANGES_BUTTON, ID_DOWNLOAD_CHANGES},
      {ID_CHECK_ALL_BUTTON, ID_CHECK_ALL},
      {ID_LOAD_ALL_BUTTON, ID_LOAD_ALL_FROM_LIBRARY},
      {ID_SAVE_ALL_BUTTON, ID_SAVE_ALL_TO_LIBRARY},
  };
  if (event.GetId() == ID_CANCEL_BUTTON) krv::CancelTransfer(m_ctx.deviceLink);
  for (const auto& [button, command] : kButtonCommands)
    if (event.GetId() == button && m_hooks.runCommand) m_hooks.runCommand(command);
  event.Skip();
}

void krv_config_ui::OnPageChanged(wxBookCtrlEvent& event) {
  UpdateBusyState();
  event.Skip();
}

void krv_config_ui::OnPaint(wxPaintEvent& event) {
  // Nothing of the panel itself is drawn; the paint context validates the damage.
  wxPaintDC dc(this);
  (void)event;
}
