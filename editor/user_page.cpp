/*
 * Builds the user-mode assignment page and keeps its fields in step with the selected controls'
 * records. It holds a notice about operating modes that ignore the page, the preset and template
 * chooser, the value-range, position, channel and checksum fields, and the MIDI and LCD strings.
 * Most fields go through a row table. The page adds hooks: a change to the channel position is
 * routed to ChangeChannelPosition, and the crossfade box and curve Edit button follow their lists.
 * Show sets m_showing while it fills fields, so the text handlers ignore the events its own
 * updates raise. Each edit opens a named undo step through m_edits.Begin, then changes the
 * selection through core functions and asks m_hooks to redraw.
 */
#include "editor/user_page.h"

#include <wx/statline.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/command_ids.h"
#include "editor/field_display.h"
#include "editor/page_widgets.h"
#include "editor/theme_colours.h"
#include "gtk/long_list_combo_box.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/global_fields.h"
#include "model/midi_string.h"
#include "model/selection.h"
#include "model/value_ranges.h"

namespace {

using R = krv::ControlRecord;
using K = FieldKind;

const char kNibbleTip[] =
    "Check this box to send the control value as 2 nibbles.\nIf checked:\n- the MSB is sent as "
    "V1 (Control value position 1)\n- the LSB is sent as V2 (Control value position 2)\n\nTo "
    "send MSB first, simply enter a Control value position 1 lower than Control value position "
    "2\n\nTo send LSB first, simply enter a Control value position 1 higher than Control value "
    "position 2";
const char kValue1Tip[] =
    "Select here where to insert the control value 1 in the MIDI string\n\nIf the control is "
    "splitted in 2 nibbles:\n- Select here the position of the MSB nibble\n\nFor instance, "
    "sending 0x45 as 2 nibbles will result in :\n\n0x04 sent at Control value position 1 "
    "(MSB)\n0x05 sent at Control value position 2 (LSB)";
const char kValue2Tip[] =
    "Select here where to insert the control value 2\n\nIf the control is splitted in 2 "
    "nibbles:\n- Select here the position of the LSB nibble\n\nFor instance, sending 0x45 as 2 "
    "nibbles will result in :\n\n0x04 sent at Control value position 1 (MSB)\n0x05 sent at "
    "Control value position 2 (LSB)";
const char kChannelTip[] =
    "Select here the fixed MIDI channel where the Korvane will send MIDI.\nThis option makes "
    "sense only if the MIDI channel position is set to 0 (fixed MIDI channel).\nIf the MIDI "
    "channel position is not 0, the Korvane MIDI channel will be inserted in the MIDI string.";

// The chained-control list: entry 0 is "None", entry k names control number
// k + kFirstGroupControl - 1 (the group controls in order).
int ChainedEntry(unsigned chained) {
  // Control 0 means no chain and maps to entry 0. Control kFirstGroupControl maps to entry 1, and
  // kFirstGroupControl + 2 to entry 3.
  return chained == 0 ? 0 : static_cast<int>(chained) - (krv::kFirstGroupControl - 1);
}
// The inverse of ChainedEntry: entry 3 gives kFirstGroupControl + 2, and 0 or any negative entry
// gives 0, no chain.
unsigned ChainedControl(int entry) {
  return entry <= 0 ? 0u : static_cast<unsigned>(entry + krv::kFirstGroupControl - 1);
}

// Built once by a lambda, so the nibbles row can be given its enabling condition after the list is
// written.
const std::vector<RecordRow>& Rows() {
  static const std::vector<RecordRow> rows = [] {
    std::vector<RecordRow> r = {
        MakeRecordRow(ID_MIDI_DELAY, K::Combo, "Midi delay",
                      Accessors<&R::midiDelay, &R::setMidiDelay>{}, krv::kAgreeMidiDelay,
                      Drawn::LabelAndField),
        {ID_CHAINED_CONTROL, K::Combo, "Chained control",
         [](const R& r) { return ChainedEntry(r.chainedControl()); },
         [](R& r, int entry) { r.setChainedControl(ChainedControl(entry)); },
         krv::kAgreeChainedControl, Drawn::LabelAndField},
        // Shown by its own step: it is enabled only beside a chained control.
        MakeRecordRow(ID_CHAIN_CROSSFADE, K::Check, "Crossfade chained",
                      Accessors<&R::chainCrossfade, &R::setChainCrossfade>{},
                      krv::kAgreeChainCrossfade, Drawn::OwnStep),
        MakeRecordRow(ID_MIN_VALUE, K::Spin, "Min value",
                      Accessors<&R::minValue, &R::setMinValue>{}, krv::kAgreeMinValue, Drawn::Label,
                      true),
        MakeRecordRow(ID_MAX_VALUE, K::Spin, "Max value",
                      Accessors<&R::maxValue, &R::setMaxValue>{}, krv::kAgreeMaxValue, Drawn::Label,
                      true),
        MakeRecordRow(ID_CHANNEL_POS, K::Spin, "MIDI channel position",
                      Accessors<&R::channelPos, &R::setChannelPos>{}, krv::kAgreeChannelPos,
                      Drawn::LabelAndField),
        MakeRecordRow(ID_VALUE1_POS, K::Spin, "Control value position 1",
                      Accessors<&R::value1Pos, &R::setValue1Pos>{}, krv::kAgreeValue1Pos,
                      Drawn::LabelAndField, true),
        MakeRecordRow(ID_VALUE2_POS, K::Spin, "Control value position 2",
                      Accessors<&R::value2Pos, &R::setValue2Pos>{}, krv::kAgreeValue2Pos,
                      Drawn::LabelAndField, true),
        MakeRecordRow(ID_CURVE, K::Combo, "Control Curve model",
                      Accessors<&R::curve, &R::setCurve>{}, krv::kAgreeCurve, Drawn::LabelAndField,
                      true),
        MakeRecordRow(ID_NIBBLES, K::Check, "Send value as 2 nibbles",
                      Accessors<&R::nibbles, &R::setNibbles>{}, krv::kAgreeNibbles,
                      Drawn::LabelAndField, true),
        // Shown by its own step with the checksum box.
        MakeRecordRow(ID_CHECKSUM_FROM, K::Spin, "Calculate from byte",
                      Accessors<&R::checksumFrom, &R::setChecksumFrom>{}, krv::kAgreeChecksumFrom,
                      Drawn::OwnStep),
    };
    // The nibbles field is the only row given an enabling condition here, krv::UsesShiftLocks.
    for (RecordRow& f : r)
      if (f.id == ID_NIBBLES) f.enabledIf = krv::UsesShiftLocks;
    return r;
  }();
  return rows;
}

}  // namespace

// The chooser's callback redraws the current control after a preset assignment; the hook may be
// empty, so it is tested first.
UserPage::UserPage(wxWindow* notebook, int id, const char* tip, Needs needs)
    : EditorPage(notebook, id, tip),
      m_edits(needs.edits),
      m_link(needs.link),
      m_rows(Rows(), needs.edits),
      m_sources(needs.presets, [this] {
        if (m_hooks.showCurrentControl) m_hooks.showCurrentControl();
      }) {
  // The change hook returns true only for the channel position, which ChangeChannelPosition then
  // handles; it returns false for every other field. The after hook runs with the field's new
  // value.
  m_rows.Bind(*this, {/*change=*/
                      [this](int id, int value) {
                        // The channel nibbles of the strings move with the position.
                        if (id != ID_CHANNEL_POS) return false;
                        ChangeChannelPosition(value);
                        return true;
                      },
                      /*after=*/
                      [this](int id, int value) {
                        // Entry 0 of the chained list is "None", which disables the crossfade box.
                        if (id == ID_CHAINED_CONTROL) m_chainCrossfade->Enable(value != 0);
                        if (id == ID_CURVE) EnableCurveEdit(value);
                      }});
  m_sources.Bind(*this);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        // Skip lets the event travel on to other handlers. Every handler of this page does the
        // same.
        event.Skip();
        if (m_hooks.editCurves) m_hooks.editCurves();
      },
      ID_USER_CURVES_EDIT);
  Bind(wxEVT_COMBOBOX, &UserPage::OnFixedChannel, this, ID_FIXED_CHANNEL);
  Bind(wxEVT_CHECKBOX, &UserPage::OnChecksum, this, ID_CHECKSUM);
  Bind(wxEVT_TEXT, &UserPage::OnMidiString, this, ID_MIDI_STRING);
  Bind(wxEVT_TEXT, &UserPage::OnLcdString, this, ID_LCD_STRING);
  Bind(wxEVT_BUTTON, &UserPage::OnSwitchToUserMode, this, ID_SWITCH_TO_USER_MODE);
}

void UserPage::Build() {
  // Each step creates its widgets in the order of the tab traversal and places them.
  wxPanel* page = this;
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(CreateModeNotice(page), 0, wxLEFT | wxRIGHT | wxTOP, 4);
  // The chooser's row sits between the mode notice and the rule above the fields.
  column->Add(m_sources.Create(page), 0, wxALL, 4);
  column->Add(new wxStaticLine(page, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  auto* block = new wxBoxSizer(wxHORIZONTAL);
  block->Add(CreateValueRangeFields(page), 0, wxALL, 4);
  block->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
  block->Add(CreatePositionFields(page), 0, wxALL, 4);
  block->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
  block->Add(CreateChannelAndChecksumFields(page), 0, wxALL, 4);
  column->Add(block);
  column->Add(CreateStringFields(page), 0, wxALL, 4);
  page->SetSizer(column);
  // Per the chooser, its preset lists stay closed until "Use preset" is chosen.
  m_sources.ClosePresetLists();
  // Must follow every creation step, so that each row's id has a window.
  m_rows.FindWindows(*this);
  // The MIDI string takes hex digits only, two per byte, so it holds at most 2 × kMaxMidiLength
  // characters.
  SetTextRules(m_midiString, "0123456789abcdefABCDEF", 2 * krv::kMaxMidiLength, true,
               wxString(2 * krv::kMaxMidiLength + 1, 'W'));
  // The LCD string takes printable characters up to kLcdTextLength.
  SetTextRules(m_lcdString, PrintableCharacters(), krv::kLcdTextLength, true,
               wxString(krv::kLcdTextLength + 1, 'W'));
}

// The line about an operating mode that ignores the page, and the button that switches
// to the user mode.
wxSizer* UserPage::CreateModeNotice(wxPanel* page) {
  // Its room is kept while it is hidden, so that the page does not jump when the mode
  // changes: the longest line it can show sizes it.
  krv::GlobalParameters reason;
  // A throwaway parameter set, with firmware {1, 6} and operating-mode index 1, yields the notice
  // text used as the label's first text. Because of wxST_NO_AUTORESIZE, the label keeps that size
  // when ShowModeNotice later sets other texts.
  const krv::Version fw{1, 6};
  krv::SetOperatingModeIndex(reason, fw, 1);
  const wxString longest = wxString::FromUTF8(krv::UserAssignmentIgnoredNotice(reason, fw));
  m_modeNotice = new wxStaticText(page, ID_MODE_NOTICE, longest, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE);
  // A warning's orange where it reads, else the theme's own text colour.
  const wxColour orange = ReadableOr(wxColour(170, 60, 0), DrawnOn(m_modeNotice));
  // A null colour from ReadableOr is not IsOk, so the theme's text colour stays.
  if (orange.IsOk()) m_modeNotice->SetForegroundColour(orange);
  m_switchToUserMode = new wxButton(page, ID_SWITCH_TO_USER_MODE, krv::kSwitchToUserModeLabel);
  m_switchToUserMode->SetToolTip(
      "Set the operating mode to User, so that the KRV sends what "
      "this page sets");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Both start hidden but keep their room. ShowModeNotice shows them when the core returns a
  // notice.
  row->Add(m_modeNotice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 8);
  row->Add(m_switchToUserMode, 0, wxALIGN_CENTER_VERTICAL | wxRESERVE_SPACE_EVEN_IF_HIDDEN);
  m_modeNotice->Hide();
  m_switchToUserMode->Hide();
  return row;
}

// Delay, chained control and crossfade, Min and Max.
wxSizer* UserPage::CreateValueRangeFields(wxPanel* page) {
  wxStaticText* midiDelayLabel = Label(page, "Midi delay (milliseconds)");
  wxStaticText* chainedControlLabel = Label(page, "Chained control");
  m_chainCrossfade = Check(page, ID_CHAIN_CROSSFADE, wxEmptyString, false,
                           "Check to enable crossfader on chained control");
  m_chainCrossfadeLabel =
      Label(page, "Crossfade chained", "Check to enable crossfader on chained control");
  wxStaticText* minValueLabel = Label(page, "Min value");
  wxStaticText* maxValueLabel = Label(page, "Max value");
  // The delays offered; entry 0, "None", is selected until Show paints a record.
  const wxString delays[] = {"None", "30", "60", "90"};
  wxComboBox* midiDelay = new wxComboBox(page, ID_MIDI_DELAY, "None", wxDefaultPosition,
                                         wxDefaultSize, 4, delays, wxCB_DROPDOWN);
  midiDelay->SetSelection(0);
  midiDelay->SetToolTip("Select Midi delay to insert between events");
  wxArrayString chain;
  chain.Add("None");
  // Lists the controls from entry 1 upward while ChainedControl(entry) stays below kLastControl,
  // so kLastControl itself is not offered. List entry k then matches ChainedEntry's numbering.
  for (int entry = 1; ChainedControl(entry) < static_cast<unsigned>(krv::kLastControl); ++entry)
    chain.Add(krv::ControlName(static_cast<int>(ChainedControl(entry))));
  wxComboBox* chainedControl = new LongListComboBox(page, ID_CHAINED_CONTROL, "None", chain);
  chainedControl->SetSelection(0);
  chainedControl->SetToolTip("Select the control to chain");
  // Made before the lists above it, the box would come before them in the Tab order: Tab
  // from the chained control would pass it by.
  m_chainCrossfade->MoveAfterInTabOrder(chainedControl);
  wxSpinCtrl* minValue = Spin(page, ID_MIN_VALUE, 0, 127, 0, true,
                              "Select here the Min value associated to the control");
  wxSpinCtrl* maxValue = Spin(page, ID_MAX_VALUE, 0, 127, 127, true,
                              "Select here the Max value associated to the control");

  m_rows.SetLabel(ID_MIDI_DELAY, midiDelayLabel);
  m_rows.SetLabel(ID_CHAINED_CONTROL, chainedControlLabel);
  m_rows.SetLabel(ID_CHAIN_CROSSFADE, m_chainCrossfadeLabel);
  m_rows.SetLabel(ID_MIN_VALUE, minValueLabel);
  m_rows.SetLabel(ID_MAX_VALUE, maxValueLabel);

  // Two columns with gaps of 2 (vertical) and 4 (horizontal). The crossfade row fills the first
  // cell and the spacer fills the second.
  auto* group1 = new wxFlexGridSizer(2, 2, 4);
  group1->Add(midiDelayLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(midiDelay);
  group1->Add(chainedControlLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(chainedControl);
  group1->Add(Row({m_chainCrossfade, m_chainCrossfadeLabel}, 2), 0, wxALIGN_CENTER_VERTICAL);
  group1->AddSpacer(6);
  group1->Add(minValueLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(minValue);
  group1->Add(maxValueLabel, 0, wxALIGN_CENTER_VERTICAL);
  group1->Add(maxValue);
  return group1;
}

// Where the channel and the values go into the string, the curve, the 2 nibbles.
wxSizer* UserPage::CreatePositionFields(wxPanel* page) {
  wxStaticText* channelPosLabel = Label(page, "MIDI channel position (N)");
  wxStaticText* value1PosLabel = Label(page, "Control value position 1 (V1)");
  wxStaticText* value2PosLabel = Label(page, "Control value position 2 (V2)");
  wxStaticText* curveLabel = Label(page, "Control Curve model");
  wxCheckBox* nibbles = Check(page, ID_NIBBLES, wxEmptyString, false, kNibbleTip);
  wxStaticText* nibblesLabel = Label(page, "Send value as 2 nibbles", kNibbleTip);
  // The positions count bytes of the string from 1 up to kMaxMidiLength; 0 means a fixed channel
  // or no value, as the hints beside them say.
  m_channelPos = Spin(page, ID_CHANNEL_POS, 0, krv::kMaxMidiLength, 0, true,
                      "Select here where to insert Midi channel (0=No/Fixed MIDI channel)");
  wxSpinCtrl* value1Pos = Spin(page, ID_VALUE1_POS, 0, krv::kMaxMidiLength, 0, true, kValue1Tip);
  wxSpinCtrl* value2Pos = Spin(page, ID_VALUE2_POS, 0, krv::kMaxMidiLength, 0, true, kValue2Tip);
  // The curve models by the names the core gives their values.
  wxArrayString curves;
  // The curve list holds the names of the core's "curve" field range, in the order of their
  // values. Entry 0 is the first text shown.
  for (const std::string& name : krv::RecordRange(*krv::FindRecordField("curve")).names)
    curves.Add(name);
  m_curve = Sized(new wxComboBox(page, ID_CURVE, curves[0], wxDefaultPosition, wxSize(80, -1),
                                 curves, wxCB_DROPDOWN),
                  80);
  m_curve->SetSelection(0);
  m_curve->SetToolTip("Select the control curve model (analog behavior)");
  wxStaticText* fixedHint = Label(page, "0=Fixed >>");
  wxStaticText* v1Hint = Label(page, "0=None");
  wxStaticText* v2Hint = Label(page, "0=None");
  m_userCurvesEdit = Sized(new wxButton(page, ID_USER_CURVES_EDIT, "Edit", wxDefaultPosition,
                                        wxSize(40, -1), wxBU_EXACTFIT),
                           40);
  m_userCurvesEdit->SetToolTip("Click this button to edit user curves 1 and 2");
  // The button stays disabled until EnableCurveEdit sees a curve entry above CurveModel::Random.
  m_userCurvesEdit->Enable(false);

  m_rows.SetLabel(ID_CHANNEL_POS, channelPosLabel);
  m_rows.SetLabel(ID_VALUE1_POS, value1PosLabel);
  m_rows.SetLabel(ID_VALUE2_POS, value2PosLabel);
  m_rows.SetLabel(ID_CURVE, curveLabel);
  m_rows.SetLabel(ID_NIBBLES, nibblesLabel);

  // Three columns: label, spin and hint. The curve row puts its Edit button in the hint's place.
  auto* group2 = new wxFlexGridSizer(3, 2, 4);
  group2->Add(channelPosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_channelPos);
  group2->Add(fixedHint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(value1PosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(value1Pos);
  group2->Add(v1Hint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(value2PosLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(value2Pos);
  group2->Add(v2Hint, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(curveLabel, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(m_curve);
  group2->Add(m_userCurvesEdit, 0, wxALIGN_CENTER_VERTICAL);
  group2->Add(Row({nibbles, nibblesLabel}, 2), 0, wxALIGN_CENTER_VERTICAL);
  return group2;
}

// The fixed channel and the checksum.
wxSizer* UserPage::CreateChannelAndChecksumFields(wxPanel* page) {
  m_fixedChannelLabel = Label(page, "Channel ");
  wxArrayString channels;
  // Entries "1" to "16". The first text, "krv channel", is not one of them.
  for (int c = 1; c <= 16; ++c) channels.Add(wxString::Format("%d", c));
  m_fixedChannel = Sized(new wxComboBox(page, ID_FIXED_CHANNEL, "krv channel", wxDefaultPosition,
                                        wxSize(100, -1), channels, wxCB_DROPDOWN),
                         100);
  // Room for the longest text the selector shows besides its entries.
  const int arrow = m_fixedChannel->GetBestSize().x - m_fixedChannel->GetTextExtent("16").x;
  m_fixedChannel->SetMinSize(
      wxSize(std::max(m_fixedChannel->GetMinSize().x,
                      m_fixedChannel->GetTextExtent("krv channel").x + arrow),
             -1));
  m_fixedChannel->SetToolTip(kChannelTip);
  // Enabled only by ShowChannelSelector, when the string holds a channel the user may pick.
  m_fixedChannel->Enable(false);
  m_checksum = Check(page, ID_CHECKSUM, wxEmptyString, false, "Check to insert a checksum");
  m_checksumLabel = Label(page, "Insert Sysex checksum", "Check to insert a checksum");
  m_checksumFromLabel = Label(page, "Calculate from byte");
  // 0 here means no checksum: Show checks the box exactly when the start byte is not 0.
  m_checksumFrom = Spin(page, ID_CHECKSUM_FROM, 0, krv::kMaxMidiLength, 0, true,
                        "Select here the first byte to calculate checksum");

  // Only the start byte has a row; the checksum box has none and is painted by Show with it.
  m_rows.SetLabel(ID_CHECKSUM_FROM, m_checksumFromLabel);

  auto* group3 = new wxBoxSizer(wxVERTICAL);
  group3->Add(Row({m_fixedChannelLabel, m_fixedChannel}, 2), 0, wxBOTTOM, 4);
  group3->Add(Row({m_checksum, m_checksumLabel}, 2), 0, wxBOTTOM, 4);
  group3->Add(Row({m_checksumFromLabel, m_checksumFrom}, 4));
  return group3;
}

// The MIDI string with its length, and the LCD string.
wxSizer* UserPage::CreateStringFields(wxPanel* page) {
  m_midiStringLabel = Label(page, "MIDI string");
  m_midiString = Sized(
      new wxTextCtrl(page, ID_MIDI_STRING, wxEmptyString, wxDefaultPosition, wxSize(350, -1)), 350);
  m_midiString->SetToolTip("Enter here the MIDI event to assign");
  m_midiLengthLabel = Label(page, "Lenght");
  m_midiLength = Label(page, "-", nullptr, ID_MIDI_LENGTH);
  // Room for two digits, so a longer string does not move the LCD field.
  m_midiLength->SetMinSize(m_midiLength->GetTextExtent("00"));
  m_lcdStringLabel = Label(page, "LCD string");
  m_lcdString = Sized(
      new wxTextCtrl(page, ID_LCD_STRING, wxEmptyString, wxDefaultPosition, wxSize(145, -1)), 145);
  m_lcdString->SetToolTip("Enter here the LCD string (16 car. max)");

  auto* last = new wxBoxSizer(wxHORIZONTAL);
  last->Add(Row({m_midiStringLabel, m_midiString}, 4), 0, wxALIGN_CENTER_VERTICAL);
  last->AddSpacer(5);
  last->Add(Row({m_midiLengthLabel, m_midiLength}, 4), 0, wxALIGN_CENTER_VERTICAL);
  last->AddSpacer(20);
  last->Add(Row({m_lcdStringLabel, m_lcdString}, 4), 0, wxALIGN_CENTER_VERTICAL);
  return last;
}

// ---- showing ----

void UserPage::Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl) {
  // The order matters: the row set first shows the curve list, which EnableCurveEdit then reads.
  const krv::EditorState& ed = m_edits.editor();
  const int control = ed.currentControl;
  auto agree = [mask](krv::AgreementBit bit) { return krv::Agrees(mask, bit); };
  // Set before any field is filled. ShowValue on a text field raises text events, which
  // OnMidiString and OnLcdString skip while this holds.
  m_showing = true;
  if (PaintAgreement(agree(krv::kAgreeMidiLength), {m_midiLengthLabel, m_midiLength}))
    ShowValue(m_midiLength, wxString::Format("%d", r.midiLength()));
  m_rows.Show(r, mask, groupControl);
  if (PaintAgreement(agree(krv::kAgreeChainCrossfade), {m_chainCrossfade, m_chainCrossfadeLabel})) {
    // Without a chained control the box is disabled and keeps whatever value it showed before.
    SetEnabled(m_chainCrossfade, r.chainedControl() != 0);
    if (r.chainedControl() != 0) ShowValue(m_chainCrossfade, r.chainCrossfade());
  }

  if (PaintAgreement(agree(krv::kAgreeChecksumFrom),
                     {m_checksumFrom, m_checksum, m_checksumLabel, m_checksumFromLabel})) {
    // The box and spin both follow the start byte: a start byte of 5 checks the box and enables
    // the spin showing 5; a start byte of 0 unchecks the box and disables the spin.
    ShowValue(m_checksumFrom, r.checksumFrom());
    ShowValue(m_checksum, r.checksumFrom() != 0);
    SetEnabled(m_checksumFrom, r.checksumFrom() != 0);
  }

  if (PaintAgreement(agree(krv::kAgreeLcdText), {m_lcdString, m_lcdStringLabel})) {
    // Only group controls other than kCrossfaderRight have LCD text. Any other control gets an
    // empty, disabled field.
    const bool hasText = groupControl && control != krv::kCrossfaderRight;
    ShowValue(m_lcdString, hasText ? wxString::FromUTF8(krv::LcdTextAt(m_edits.library(),
                                                                       ed.currentGroup, control))
                                   : wxString());
    SetEnabled(m_lcdString, hasText);
  }

  // m_curve is null until Build has run.
  if (m_curve) EnableCurveEdit(m_curve->GetSelection());

  if (PaintAgreement(agree(krv::kAgreeMidiString), {m_midiString, m_midiStringLabel})) {
    ShowValue(m_midiString, wxString::FromUTF8(krv::FormatMidiString(r)));
    // Text still being typed is dropped, since the field now shows the record's string.
    m_edits.editor().inputs.typedMidiString.reset();
  }
  // Only painted here; its value and enabling come from ShowChannelSelector.
  PaintAgreement(agree(krv::kAgreeFixedChannel), {m_fixedChannel, m_fixedChannelLabel});
  m_showing = false;
}

void UserPage::EnableCurveEdit(int curveEntry) {
  // Enabled for the curve entries whose index is above CurveModel::Random's value.
  SetEnabled(m_userCurvesEdit, curveEntry > static_cast<int>(krv::CurveModel::Random));
}

int UserPage::CurveToEdit() const {
  // Curve 0 is "User 1", 1 "User 2": the one the page shows, else the second.
  return m_curve->GetSelection() == static_cast<int>(krv::CurveModel::User1) ? 0 : 1;
}

void UserPage::ShowChannelSelector() {
  // Null until Build has created the fields.
  if (!m_midiString) return;
  const krv::EditorState& ed = m_edits.editor();
  const int channelPos =
      krv::RecordAt(m_edits.library(), ed.currentGroup, ed.currentControl).channelPos();
  // Reads the channel state from the text as typed, at the record's channel position. ChangeValue
  // sets the text without raising an event, so OnFixedChannel does not run. The value is compared
  // first, so an unchanged text is not rewritten. Empty disables the box and leaves its text;
  // Unchanged touches nothing; only Channel enables the box.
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

void UserPage::ShowModeNotice() {
  if (!m_modeNotice) return;
  const std::string notice =
      krv::UserAssignmentIgnoredNotice(m_edits.library().globals, m_edits.editor().firmwareVersion);
  // An empty notice hides both the label and the button; Show is called only when the shown state
  // differs.
  const bool shown = !notice.empty();
  if (shown) m_modeNotice->SetLabel(wxString::FromUTF8(notice));
  if (m_modeNotice->IsShown() != shown) {
    m_modeNotice->Show(shown);
    m_switchToUserMode->Show(shown);
  }
}

// ---- changes ----

void UserPage::OnSwitchToUserMode(wxCommandEvent& event) {
  event.Skip();
  // Ignored while a transfer is running. A false return from SwitchToUserMode leaves nothing to
  // redraw.
  if (m_link.transferBusy) return;
  if (!krv::SwitchToUserMode(m_edits.library(), m_edits.editor())) return;
  if (m_hooks.showAll) m_hooks.showAll();
}

void UserPage::ChangeChannelPosition(int value) {
  krv::EditorState& ed = m_edits.editor();
  bool changes = false;
  // The first pass only detects whether any selected record differs, so no undo step opens when
  // all are at the value already. For example, if every record is already at 3, no step is opened,
  // but the redraw below still runs.
  krv::ApplyToSelection(
      m_edits.library(), ed.currentGroup, ed.selection,
      [&](krv::ControlRecord& r, int) { changes = changes || r.channelPos() != value; });
  if (changes) {
    m_edits.Begin("MIDI channel position");
    krv::SetChannelPosition(m_edits.library(), ed.currentGroup, ed.selection, value);
  }
  // The string may have changed its channel nibbles, and the selector its state.
  if (m_hooks.showCurrentControl) m_hooks.showCurrentControl();
}

void UserPage::OnChecksum(wxCommandEvent& event) {
  event.Skip();
  // Checking the box does not touch the records. Unchecking writes 0 to every selected record as
  // one undo step, then disables the spin and resets it to 0.
  if (event.IsChecked()) {
    // Only the spin opens: the start byte stays 0 until the spin changes it.
    m_checksumFrom->Enable(true);
    return;
  }
  m_edits.ChangeSelection("Insert Sysex checksum",
                          [](krv::ControlRecord& r, int) { r.setChecksumFrom(0); });
  m_checksumFrom->Enable(false);
  m_checksumFrom->SetValue(0);
}

void UserPage::OnFixedChannel(wxCommandEvent& event) {
  event.Skip();
  long channel = 0;
  // No selection, the "krv channel" text or a number outside 1 to 16 changes nothing.
  if (!m_fixedChannel->GetStringSelection().ToLong(&channel) || channel < 1 || channel > 16) return;
  krv::EditorState& ed = m_edits.editor();
  // The fixed channel and a reapplication of the spin's channel position share the one "Channel"
  // undo step.
  m_edits.Begin("Channel");
  krv::SetFixedChannel(m_edits.library(), ed.currentGroup, ed.selection, static_cast<int>(channel));
  krv::SetChannelPosition(m_edits.library(), ed.currentGroup, ed.selection,
                          m_channelPos->GetValue());
  if (m_hooks.showCurrentControl) m_hooks.showCurrentControl();
}

void UserPage::OnMidiString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_edits.editor();
  const std::string text = m_midiString->GetValue().utf8_string();
  // The text is kept as typed, even when its length is odd.
  ed.inputs.typedMidiString = text;
  // Only an even count of digits forms a string; until then nothing is stored.
  if (!text.empty() && text.size() % 2 == 0) {
    m_edits.Begin("MIDI string");
    const int length = krv::ParseMidiString(text, m_edits.library(), ed.currentGroup, ed.selection);
    ShowValue(m_midiLength, wxString::Format("%d", length));
  }
  // The channel selector follows each keystroke, whether or not the string was stored.
  ShowChannelSelector();
}

void UserPage::OnLcdString(wxCommandEvent& event) {
  event.Skip();
  if (m_showing) return;
  krv::EditorState& ed = m_edits.editor();
  krv::Library& lib = m_edits.library();
  const std::string text = m_lcdString->GetValue().utf8_string();
  bool changes = false;
  // Only group controls hold LCD text; any other selected control is passed over. No undo step
  // opens unless some group control's text differs.
  for (const int control : ed.selection)
    if (krv::IsGroupControl(control))
      changes = changes || krv::LcdTextAt(lib, ed.currentGroup, control) != text;
  if (!changes) return;
  m_edits.Begin("LCD string");
  for (const int control : ed.selection)
    if (krv::IsGroupControl(control)) krv::LcdTextAt(lib, ed.currentGroup, control) = text;
}
