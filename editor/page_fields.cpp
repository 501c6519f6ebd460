// The page fields bound to the library: one row each, and the loops that show, enable and
// change them. A field is written once here (its id, its kind of widget, its value in the
// global parameters or the control record, the firmware that has it, and the name of its
// undo step); the pages only create and place the widgets.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include "editor/field_display.h"
#include "editor/krv_config_ui.h"
#include "editor/page_rows.h"
#include "model/global_fields.h"
#include "model/selection.h"

using krv::ControlRecord;
using krv::GlobalParameters;
using krv::Version;

namespace {

// The type a setter takes: bool for a flag, unsigned for a number.
template <class C, class T>
T ArgOf(void (C::*)(T));

// A field that the image's own accessors read and write, as the widget's number (a flag
// as 0 or 1, a list entry as its index).
template <auto Get, auto Set>
struct Accessors {
  // Read calls the getter through the member pointer Get and casts to int: a bool flag gives 0 or
  // 1 and a number its value. Being a template on Image, one Accessors type serves both
  // GlobalParameters and ControlRecord.
  template <class Image>
  static int Read(const Image& image) {
    return static_cast<int>((image.*Get)());
  }
  // Write casts the widget's int to the setter's own parameter type, which ArgOf yields only
  // inside decltype and is never called: 1 becomes true for a bool setter, and 7 stays 7 for an
  // unsigned one.
  template <class Image>
  static void Write(Image& image, int value) {
    (image.*Set)(static_cast<decltype(ArgOf(Set))>(value));
  }
  // The global rows' get and set take the firmware version; these two adapters ignore it, so these
  // fields are read and written the same way for every firmware.
  static int ReadGlobal(const GlobalParameters& g, Version) { return Read(g); }
  static void WriteGlobal(GlobalParameters& g, Version, int value) { Write(g, value); }
};

}  // namespace

// The table is a function-local static built on the first call, and every call returns that same
// vector. A row's index is therefore the same in BindRows, in m_globalWindows and in OnGlobalRow.
const std::vector<krv_config_ui::GlobalRow>& krv_config_ui::GlobalRows() {
  using G = GlobalParameters;
  using K = FieldKind;
  // row builds a GlobalRow from an Accessors type. storedIf defaults to EveryFirmware, and
  // enabledIf defaults to nullptr, which EnableVersionRows skips.
  auto row = [](int id, K kind, const char* undo, auto accessors,
                bool (*storedIf)(Version) = EveryFirmware, bool (*enabledIf)(Version) = nullptr) {
    using A = decltype(accessors);
    // Only the type of `accessors` is used: its static ReadGlobal and WriteGlobal become the row's
    // get and set, and the empty object passed in carries no data.
    return GlobalRow{id, kind, undo, A::ReadGlobal, A::WriteGlobal, storedIf, enabledIf};
  };
  // The order here is the index order used by m_globalWindows. Rows in braces give their own get
  // and set for fields that need the firmware or a mapping to an index.
  static const std::vector<GlobalRow> rows = {
      // Global parameters page.
      row(ID_MERGE_USB_IN, K::Check, "USB In",
          Accessors<&G::mergeFromUsbIn, &G::setMergeFromUsbIn>{}),
      row(ID_MERGE_USB_OUT1, K::Check, "USB Out 1",
          Accessors<&G::mergeToUsbOut1, &G::setMergeToUsbOut1>{}),
      row(ID_MERGE_MIDI_IN, K::Check, "MIDI In",
          Accessors<&G::mergeFromMidiIn, &G::setMergeFromMidiIn>{}),
      row(ID_MERGE_MIDI_OUT1, K::Check, "MIDI Out 1",
          Accessors<&G::mergeToMidiOut1, &G::setMergeToMidiOut1>{}),
      {ID_INPUT_FILTER, K::Radio, "Inputs Filters",
       [](const G& g, Version) { return static_cast<int>(g.inputFilter()); },
       [](G& g, Version, int index) {
         // An index above 2 leaves the input filter as it was.
         if (index <= 2) g.setInputFilter(static_cast<krv::InputFilter>(index));
       }},
      row(ID_SCENES_FROM_PROG_CHANGE, K::Check, "Send scenes from received Prog. Change",
          Accessors<&G::scenesFromProgChange, &G::setScenesFromProgChange>{}, krv::UsesSmpteByte,
          krv::UsesSmpteByte),
      {ID_VIDEO_MODE, K::Choice, "Video mode",
       [](const G& g, Version) { return krv::VideoModeIndex(g); },
       [](G& g, Version, int index) { krv::SetVideoModeIndex(g, index); }},
      row(ID_ANALOG_MODE, K::Choice, "Analog mode",
          Accessors<&G::analogHookOld, &G::setAnalogHookOld>{}, krv::UsesAnalogHookOld,
          krv::UsesAnalogHookOld),
      row(ID_LFO_ENABLE, K::Check, "Enable LFO", Accessors<&G::lfoEnable, &G::setLfoEnable>{}),
      // Its bit moves with the firmware.
      {ID_ARP_ENABLE, K::Check, "Enable Arpp",
       [](const G& g, Version fw) { return static_cast<int>(krv::ArpEnabled(g, fw)); },
       [](G& g, Version fw, int on) { krv::SetArpEnabled(g, fw, on != 0); }},
      row(ID_MOTION_ENABLE, K::Check, "Enable Motion",
          Accessors<&G::motionEnable, &G::setMotionEnable>{}),
      row(ID_CURRENT_AUTOMATION, K::Choice, "Current",
          Accessors<&G::currentAutomation, &G::setCurrentAutomation>{}),
      // Its entries follow the firmware too, and the device state opens it (ApplyDeviceState).
      {ID_OPERATING_MODE, K::Choice, "Operating mode", krv::OperatingModeIndex,
       krv::SetOperatingModeIndex},
      row(ID_FADERS_FEEDBACK, K::Check, "Enable Mackie/Logic faders feedback",
          Accessors<&G::fadersFeedback, &G::setFadersFeedback>{}, krv::UsesFadersFeedback,
          krv::UsesFadersFeedback),
      // Its text follows the hardware (ApplyVersionFields).
      row(ID_INFRARED_ENABLE, K::Check, "Enable Infrared controller",
          Accessors<&G::infraredEnable, &G::setInfraredEnable>{}),
      row(ID_SHIFT_LOCKS_OUTPUTS, K::Check, "MIDI and USB Outs",
          Accessors<&G::shiftLocksOutputs, &G::setShiftLocksOutputs>{}, EveryFirmware,
          krv::UsesShiftLocks),
      row(ID_SHIFT_LOCKS_CHANNEL, K::Check, "KRV channel insertion",
          Accessors<&G::shiftLocksChannel, &G::setShiftLocksChannel>{}, EveryFirmware,
          krv::UsesShiftLocks),
      row(ID_SHIFT_BUTTON_MODE, K::Radio, "SHIFT button mode",
          Accessors<&G::shiftToggle, &G::setShiftToggle>{}, EveryFirmware,
          krv::UsesShiftButtonMode),
      // Realtime parameters page.
      row(ID_GEN_INTERNAL_SYNC, K::Check, "Generate internal Sync.",
          Accessors<&G::genInternalSync, &G::setGenInternalSync>{}),
      row(ID_INT_SYNC_TYPE, K::Choice, "Int Sync Type",
          Accessors<&G::intSyncSmpte, &G::setIntSyncSmpte>{}, krv::UsesSmpteByte,
          krv::UsesSmpteByte),
      row(ID_SMPTE_RATE, K::Choice, "SMPTE rate", Accessors<&G::smpteRate, &G::setSmpteRate>{},
          krv::UsesSmpteByte, krv::UsesSmpteByte),
      row(ID_CONTINUOUS_TEMPO, K::Check, "Continuous tempo change",
          Accessors<&G::continuousTempo, &G::setContinuousTempo>{}, krv::UsesContinuousTempo,
          krv::UsesContinuousTempo),
      row(ID_EXT_SYNC_SOURCE, K::Choice, "Ext Sync. source",
          Accessors<&G::extSyncFromUsb, &G::setExtSyncFromUsb>{}),
      row(ID_ARP_TO_MIDI_OUT1, K::Check, "Send to MIDI Out 1",
          Accessors<&G::arpToMidiOut1, &G::setArpToMidiOut1>{}),
      row(ID_ARP_TO_MIDI_OUT2, K::Check, "Send to MIDI Out 2",
          Accessors<&G::arpToMidiOut2, &G::setArpToMidiOut2>{}),
      row(ID_ARP_TO_USB_OUT, K::Check, "Send also to USB Out",
          Accessors<&G::arpToUsbOut, &G::setArpToUsbOut>{}),
      row(ID_ARP_SOURCE, K::Choice, "MIDI Source",
          Accessors<&G::arpSourceUsb, &G::setArpSourceUsb>{}),
      row(ID_MOTION_LOOP, K::Check, "Loop playback",
          Accessors<&G::motionLoop, &G::setMotionLoop>{}),
      row(ID_LFO_WAVE, K::Choice, "Wave type", Accessors<&G::lfoWave, &G::setLfoWave>{}),
      row(ID_SYNC24_ENABLE, K::Check, "Sync-24 Enable",
          Accessors<&G::sync24Enable, &G::setSync24Enable>{}),
      row(ID_SYNC24_MODE, K::Choice, "Sync. mode",
          Accessors<&G::sync24External, &G::setSync24External>{}),
      row(ID_ARP_SYNC, K::Choice, "Arpp. Sync",
          Accessors<&G::arpSyncExternal, &G::setArpSyncExternal>{}),
      row(ID_MOTION_SYNC, K::Choice, "Motion Sync",
          Accessors<&G::motionSyncExternal, &G::setMotionSyncExternal>{}),
      row(ID_LFO_SYNC, K::Choice, "LFO Sync",
          Accessors<&G::lfoSyncExternal, &G::setLfoSyncExternal>{}),
  };
  return rows;
}

// Built once like GlobalRows. A pass after the list fills the members that the row helper does not
// take: enabledIf, after and change.
const std::vector<krv_config_ui::RecordRow>& krv_config_ui::RecordRows() {
  using R = ControlRecord;
  using K = FieldKind;
  using E = krv_config_ui;
  // `bit` is the agreement bit tested against the mask in ShowRecordRows, and `label` points to
  // the page's label for the field. `drawn` tells ShowRecordRows what to paint, and `groupOnly`
  // marks values that only group controls have.
  auto row = [](int id, K kind, const char* undo, auto accessors, krv::AgreementBit bit,
                wxStaticText* E::*label, Drawn drawn, bool groupOnly = false) {
    using A = decltype(accessors);
    // `A::template Read<R>` picks the Read and Write made for ControlRecord. The `template`
    // keyword is needed because A depends on the lambda's auto parameter.
    return RecordRow{id,    kind,  undo,     A::template Read<R>, A::template Write<R>, bit,
                     label, drawn, groupOnly};
  };
  // A lambda called at once builds the list and runs the fix-ups below within the static's single
  // initialisation, so no caller ever sees a row without them.
  static const std::vector<RecordRow> rows = [&] {
    std::vector<RecordRow> r = {
        // Common and standard mode page.
        row(ID_AUTO_SEND, K::Check, "Auto-send at startup",
            Accessors<&R::autoSend, &R::setAutoSend>{}, krv::kAgreeAutoSend, &E::m_autoSendLabel,
            Drawn::Label),
        row(ID_SCENE_EXCLUDE, K::Check, "Scene exclude",
            Accessors<&R::sceneExclude, &R::setSceneExclude>{}, krv::kAgreeSceneExclude,
            &E::m_sceneExcludeLabel, Drawn::Label),
        row(ID_TO_MIDI_OUT1, K::Check, "Send to Midi out 1",
            Accessors<&R::toMidiOut1, &R::setToMidiOut1>{}, krv::kAgreeToMidiOut1,
            &E::m_toMidiOut1Label, Drawn::Label),
        row(ID_TO_MIDI_OUT2, K::Check, "Send to Midi out 2",
            Accessors<&R::toMidiOut2, &R::setToMidiOut2>{}, krv::kAgreeToMidiOut2,
            &E::m_toMidiOut2Label, Drawn::Label),
        row(ID_TO_USB_OUT, K::Check, "Send also to USB Out",
            Accessors<&R::toUsbOut, &R::setToUsbOut>{}, krv::kAgreeToUsbOut, &E::m_toUsbOutLabel,
            Drawn::Label),
        // Its texts and state follow the control's kind (ShowButtonMode).
        row(ID_BUTTON_MODE, K::Radio, "Button mode", Accessors<&R::latchMode, &R::setLatchMode>{},
            krv::kAgreeLatchMode, &E::m_buttonModeLabel, Drawn::OwnStep),
        row(ID_MIDI_EVENT, K::Radio, "Midi Event", Accessors<&R::stdIsNote, &R::setStdIsNote>{},
            krv::kAgreeStdIsNote, &E::m_midiEventLabel, Drawn::LabelAndField),
        row(ID_STD_NUMBER, K::Spin, "CC/Note number", Accessors<&R::stdNumber, &R::setStdNumber>{},
            krv::kAgreeStdNumber, &E::m_stdNumberLabel, Drawn::Label),
        // User and Mackie/Logic mode page.
        row(ID_MIDI_DELAY, K::Combo, "Midi delay", Accessors<&R::midiDelay, &R::setMidiDelay>{},
            krv::kAgreeMidiDelay, &E::m_midiDelayLabel, Drawn::LabelAndField),
        {ID_CHAINED_CONTROL, K::Combo, "Chained control",
         [](const R& r) { return ChainedEntry(r.chainedControl()); },
         [](R& r, int entry) { r.setChainedControl(ChainedControl(entry)); },
         krv::kAgreeChainedControl, &E::m_chainedControlLabel, Drawn::LabelAndField},
        // Shown by its own step: it is enabled only beside a chained control.
        row(ID_CHAIN_CROSSFADE, K::Check, "Crossfade chained",
            Accessors<&R::chainCrossfade, &R::setChainCrossfade>{}, krv::kAgreeChainCrossfade,
            &E::m_chainCrossfadeLabel, Drawn::OwnStep),
        row(ID_MIN_VALUE, K::Spin, "Min value", Accessors<&R::minValue, &R::setMinValue>{},
            krv::kAgreeMinValue, &E::m_minValueLabel, Drawn::Label, true),
        row(ID_MAX_VALUE, K::Spin, "Max value", Accessors<&R::maxValue, &R::setMaxValue>{},
            krv::kAgreeMaxValue, &E::m_maxValueLabel, Drawn::Label, true),
        row(ID_CHANNEL_POS, K::Spin, "MIDI channel position",
            Accessors<&R::channelPos, &R::setChannelPos>{}, krv::kAgreeChannelPos,
            &E::m_channelPosLabel, Drawn::LabelAndField),
        row(ID_VALUE1_POS, K::Spin, "Control value position 1",
            Accessors<&R::value1Pos, &R::setValue1Pos>{}, krv::kAgreeValue1Pos,
            &E::m_value1PosLabel, Drawn::LabelAndField, true),
        row(ID_VALUE2_POS, K::Spin, "Control value position 2",
            Accessors<&R::value2Pos, &R::setValue2Pos>{}, krv::kAgreeValue2Pos,
            &E::m_value2PosLabel, Drawn::LabelAndField, true),
        row(ID_CURVE, K::Combo, "Control Curve model", Accessors<&R::curve, &R::setCurve>{},
            krv::kAgreeCurve, &E::m_curveLabel, Drawn::LabelAndField, true),
        row(ID_NIBBLES, K::Check, "Send value as 2 nibbles",
            Accessors<&R::nibbles, &R::setNibbles>{}, krv::kAgreeNibbles, &E::m_nibblesLabel,
            Drawn::LabelAndField, true),
        // Shown by its own step with the checksum box.
        row(ID_CHECKSUM_FROM, K::Spin, "Calculate from byte",
            Accessors<&R::checksumFrom, &R::setChecksumFrom>{}, krv::kAgreeChecksumFrom,
            &E::m_checksumFromLabel, Drawn::OwnStep),
    };
    // Matched by id, this adds what row cannot take. ID_NIBBLES is enabled by firmware.
    // ID_CHAINED_CONTROL and ID_CURVE get an `after` step taking the page and the entry.
    // ID_CHANNEL_POS gets a `change` step that hands the value to ChangeChannelPosition.
    for (RecordRow& f : r) {
      switch (f.id) {
        case ID_NIBBLES:
          f.enabledIf = krv::UsesShiftLocks;
          break;
        case ID_CHAINED_CONTROL:
          // Entry 0 disables the crossfade box, and any other entry enables it.
          f.after = [](E& e, int entry) { e.m_chainCrossfade->Enable(entry != 0); };
          break;
        case ID_CURVE:
          // The curve entry decides, through EnableCurveEdit, what of the curve can be edited.
          f.after = [](E& e, int entry) { e.EnableCurveEdit(entry); };
          break;
        case ID_CHANNEL_POS:
          // The channel nibbles of the strings move with it.
          f.change = [](E& e, int value) { e.ChangeChannelPosition(value); };
          break;
      }
    }
    return r;
  }();
  return rows;
}

// ---- the loops ----

namespace {

// The change event of a kind of widget, bound to `handler` for the window `id`.
template <class Handler>
void BindChange(wxEvtHandler& to, krv_config_ui::FieldKind kind, int id, Handler handler) {
  using K = krv_config_ui::FieldKind;
  // Each kind of widget raises its own change event, bound by window id, so every row gets one
  // handler whatever its widget.
  switch (kind) {
    case K::Check:
      to.Bind(wxEVT_CHECKBOX, handler, id);
      return;
    case K::Choice:
      to.Bind(wxEVT_CHOICE, handler, id);
      return;
    case K::Radio:
      to.Bind(wxEVT_RADIOBOX, handler, id);
      return;
    case K::Combo:
      to.Bind(wxEVT_COMBOBOX, handler, id);
      return;
    case K::Spin:
      to.Bind(wxEVT_SPINCTRL, handler, id);
      return;
  }
}

}  // namespace

// One handler is bound per row on this window, capturing the row's index `i`, so OnGlobalRow and
// OnRecordRow find the row again by its position in the static tables. The widgets' command events
// reach the handler by propagating up to this window.
void krv_config_ui::BindRows() {
  const auto& globals = GlobalRows();
  for (size_t i = 0; i < globals.size(); ++i)
    BindChange(*this, globals[i].kind, globals[i].id,
               [this, i](wxCommandEvent& e) { OnGlobalRow(i, e); });
  const auto& records = RecordRows();
  for (size_t i = 0; i < records.size(); ++i) {
    BindChange(*this, records[i].kind, records[i].id,
               [this, i](wxCommandEvent& e) { OnRecordRow(i, e); });
    // A spin control raises wxEVT_TEXT for typed digits, so spin rows also bind it on the same id.
    if (records[i].kind == FieldKind::Spin)
      // A typed number takes effect at once, as a step of the arrows would.
      Bind(
          wxEVT_TEXT,
          [this, i](wxCommandEvent& e) {
            // Skip lets other handlers of the text still run. While m_showing is set, the text is
            // not turned into a change.
            e.Skip();
            if (m_showing) return;
            // The slot must already hold the window found by FindRowWindows, and that window must
            // be a spin control. Its number is read back with GetValue and sent as a
            // wxEVT_SPINCTRL event, so OnRecordRow handles it as an arrow step.
            if (auto* spin = wxDynamicCast(m_recordWindows[i], wxSpinCtrl)) {
              wxCommandEvent typed(wxEVT_SPINCTRL, e.GetId());
              typed.SetInt(spin->GetValue());
              OnRecordRow(i, typed);
            }
          },
          records[i].id);
  }
  // Every window slot starts null. A page not built yet has no windows, and ShowField leaves a
  // null slot alone.
  m_globalWindows.assign(globals.size(), nullptr);
  m_recordWindows.assign(records.size(), nullptr);
}

// Called with one page: each row whose id is found under it gets its window, and slots for rows
// not on that page keep what they held. Pages built at different times thus fill the tables one by
// one.
void krv_config_ui::FindRowWindows(wxWindow* page) {
  const auto& globals = GlobalRows();
  for (size_t i = 0; i < globals.size(); ++i)
    if (wxWindow* w = page->FindWindow(globals[i].id)) m_globalWindows[i] = w;
  const auto& records = RecordRows();
  for (size_t i = 0; i < records.size(); ++i)
    if (wxWindow* w = page->FindWindow(records[i].id)) m_recordWindows[i] = w;
}

// The cast is chosen by `kind` alone, so a row's kind must match the widget created with its id. A
// null window, from a page not built, is skipped.
void krv_config_ui::ShowField(wxWindow* window, FieldKind kind, int value) {
  if (!window) return;
  switch (kind) {
    case FieldKind::Check:
      // A check box is on for any number other than 0.
      ShowValue(static_cast<wxCheckBox*>(window), value != 0);
      return;
    case FieldKind::Spin:
      ShowValue(static_cast<wxSpinCtrl*>(window), value);
      return;
    case FieldKind::Choice:
      ShowValue(static_cast<wxChoice*>(window), value);
      return;
    case FieldKind::Radio:
      ShowValue(static_cast<wxRadioBox*>(window), value);
      return;
    case FieldKind::Combo:
      ShowValue(static_cast<wxComboBox*>(window), value);
      return;
  }
}

// Only rows stored by the current firmware are shown; the widgets of the other rows keep what they
// showed. `get` receives the firmware for fields whose bit moves with it.
void krv_config_ui::ShowGlobalRows() {
  const GlobalParameters& g = m_ctx.library.globals;
  const Version fw = m_ctx.editor.firmwareVersion;
  const auto& rows = GlobalRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].storedIf(fw)) ShowField(m_globalWindows[i], rows[i].kind, rows[i].get(g, fw));
}

// Rows without enabledIf are left as they are here.
void krv_config_ui::EnableVersionRows(Version fw) {
  const auto& globals = GlobalRows();
  for (size_t i = 0; i < globals.size(); ++i)
    if (globals[i].enabledIf) SetEnabled(m_globalWindows[i], globals[i].enabledIf(fw));
  const auto& records = RecordRows();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].enabledIf) SetEnabled(m_recordWindows[i], records[i].enabledIf(fw));
}

// Groupless controls disable every groupOnly row and show nothing in it. OwnStep rows are left to
// their own steps. For the rest, Paint is told whether the selection agrees on the row's bit, and
// the value from `r` is shown only when Paint returns true.
void krv_config_ui::ShowRecordRows(const ControlRecord& r, uint32_t mask, bool groupControl) {
  const auto& rows = RecordRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const RecordRow& row = rows[i];
    wxWindow* window = m_recordWindows[i];
    if (row.groupOnly) {
      // Control numbers 0 to 4 have none of these values.
      SetEnabled(window, groupControl);
      if (!groupControl) continue;
    }
    if (row.drawn == Drawn::OwnStep) continue;
    // Label rows give Paint a null field, so only the label is painted. LabelAndField rows give it
    // the widget as well.
    wxWindow* field = row.drawn == Drawn::LabelAndField ? window : nullptr;
    // The label comes from this page through the row's member pointer, and krv::Agrees tests the
    // row's bit in `mask`.
    if (Paint(krv::Agrees(mask, row.bit), {this->*row.label, field}))
      ShowField(window, row.kind, row.get(r));
  }
}
