/*
 * Builds the page's two columns and shows the selected controls' common and standard-mode values.
 * Rows() ties each field's id to a record getter and setter and an agreement bit, and the row set
 * draws most fields from it. Build must create every widget and register each label with SetLabel
 * before FindWindows looks the fields up. Show hands the record and the agreement mask to the row
 * set, then draws the button mode itself, because its texts, items and enabling depend on the
 * current control's kind and the firmware.
 */
#include "editor/standard_page.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/command_ids.h"
#include "editor/field_display.h"
#include "editor/page_widgets.h"
#include "gtk/radio_items.h"
#include "model/control_names.h"
#include "model/version.h"

namespace {

using R = krv::ControlRecord;
using K = FieldKind;

// The radio box's tool tip while it shows an analog control's Jump and Hook items.
const char kControlModeTip[] = "Select here the control behavior (Jump or Hook mode)";

// Built once and shared by every StandardPage. Each row names a field's id, kind and label, the
// record's getter and setter, and the agreement bit that tells whether the selected controls share
// its value. The button mode row is marked Drawn::OwnStep because ShowButtonMode draws it.
const std::vector<RecordRow>& Rows() {
  static const std::vector<RecordRow> rows = {
      MakeRecordRow(ID_AUTO_SEND, K::Check, "Auto-send at startup",
                    Accessors<&R::autoSend, &R::setAutoSend>{}, krv::kAgreeAutoSend, Drawn::Label),
      MakeRecordRow(ID_SCENE_EXCLUDE, K::Check, "Scene exclude",
                    Accessors<&R::sceneExclude, &R::setSceneExclude>{}, krv::kAgreeSceneExclude,
                    Drawn::Label),
      MakeRecordRow(ID_TO_MIDI_OUT1, K::Check, "Send to Midi out 1",
                    Accessors<&R::toMidiOut1, &R::setToMidiOut1>{}, krv::kAgreeToMidiOut1,
                    Drawn::Label),
      MakeRecordRow(ID_TO_MIDI_OUT2, K::Check, "Send to Midi out 2",
                    Accessors<&R::toMidiOut2, &R::setToMidiOut2>{}, krv::kAgreeToMidiOut2,
                    Drawn::Label),
      MakeRecordRow(ID_TO_USB_OUT, K::Check, "Send also to USB Out",
                    Accessors<&R::toUsbOut, &R::setToUsbOut>{}, krv::kAgreeToUsbOut, Drawn::Label),
      // Its texts and state follow the control's kind (ShowButtonMode).
      MakeRecordRow(ID_BUTTON_MODE, K::Radio, "Button mode",
                    Accessors<&R::latchMode, &R::setLatchMode>{}, krv::kAgreeLatchMode,
                    Drawn::OwnStep),
      MakeRecordRow(ID_MIDI_EVENT, K::Radio, "Midi Event",
                    Accessors<&R::stdIsNote, &R::setStdIsNote>{}, krv::kAgreeStdIsNote,
                    Drawn::LabelAndField),
      MakeRecordRow(ID_STD_NUMBER, K::Spin, "CC/Note number",
                    Accessors<&R::stdNumber, &R::setStdNumber>{}, krv::kAgreeStdNumber,
                    Drawn::Label),
  };
  return rows;
}

}  // namespace

StandardPage::StandardPage(wxWindow* notebook, int id, const char* tip, const LibraryEdits& edits)
    : EditorPage(notebook, id, tip), m_edits(edits), m_rows(Rows(), edits) {
  // An empty hook set: this page adds no change or after-change handling to the row set.
  m_rows.Bind(*this, {});
}

void StandardPage::Build() {
  // Each step creates one column's widgets in the order of the tab traversal and places
  // them; the lines beside and between the columns come last.
  wxPanel* page = this;
  wxSizer* common = CreateCommonFields(page);
  wxSizer* standard = CreateStandardModeFields(page);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(VLine(page), 0, wxEXPAND | wxRIGHT, 5);
  columns->Add(common, 0, wxALL, 5);
  columns->Add(VLine(page), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
  columns->Add(standard, 0, wxALL, 5);
  columns->Add(VLine(page), 0, wxEXPAND | wxLEFT, 5);
  page->SetSizer(columns);
  // Runs last, once every field with a row's id exists on the page.
  m_rows.FindWindows(*this);
}

// What every operating mode uses: the flags, the outputs and the button mode.
wxSizer* StandardPage::CreateCommonFields(wxPanel* page) {
  wxStaticText* commonHead = new wxStaticText(page, wxID_STATIC, " Common to All Modes ",
                                              wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
  // A flag's box, and its label, which shows the selected controls' agreement.
  auto flag = [this, page](int id, bool checked, const char* text, const char* tip) {
    wxCheckBox* box = Check(page, id, wxEmptyString, checked, tip);
    wxStaticText* label = Label(page, text, tip);
    m_rows.SetLabel(id, label);
    return std::make_pair(box, label);
  };
  // Outputs start checked and the two other flags unchecked, until Show paints a record.
  const std::pair<wxCheckBox*, wxStaticText*> flags[] = {
      flag(ID_AUTO_SEND, false, "Auto-send at startup",
           "Check if the control has to be sent at startup"),
      flag(ID_SCENE_EXCLUDE, false, "Scene exclude",
           "Check to exclude this control from snapshot scenes"),
      flag(ID_TO_MIDI_OUT1, true, "Send to Midi out 1",
           "Check if the control has to be sent to MIDI out 1"),
      flag(ID_TO_MIDI_OUT2, true, "Send to Midi out 2",
           "Check if the control has to be sent to MIDI out 2"),
      flag(ID_TO_USB_OUT, true, "Send also to USB Out",
           "Check if the control has to be sent to MIDI out USB"),
  };
  // The label keeps room for "Control mode", the text of analog controls.
  m_buttonModeLabel = Label(page, "Button mode", kButtonModeTip);
  // Keeps the label's width steady when ShowButtonMode switches its text to "Control mode".
  m_buttonModeLabel->SetMinSize(m_buttonModeLabel->GetTextExtent("Control mode"));
  m_rows.SetLabel(ID_BUTTON_MODE, m_buttonModeLabel);
  m_buttonMode = Radio(page, ID_BUTTON_MODE, wxEmptyString, {"&Push", "&Toggle"}, wxRA_SPECIFY_COLS,
                       kButtonModeTip);
  // Room for the items of analog controls too, "&Jump" and "&Hook".
  {
    // The radio box caches its best size, so InvalidateBestSize is needed before measuring the
    // Jump and Hook items; otherwise the Push and Toggle size would come back twice. The items are
    // then restored, and the minimum takes the larger width and height of both sets. Switching
    // item texts later then never resizes the box.
    const wxSize buttons = m_buttonMode->GetBestSize();
    SetRadioItem(m_buttonMode, 0, "&Jump");
    SetRadioItem(m_buttonMode, 1, "&Hook");
    m_buttonMode->InvalidateBestSize();
    const wxSize analog = m_buttonMode->GetBestSize();
    SetRadioItem(m_buttonMode, 0, "&Push");
    SetRadioItem(m_buttonMode, 1, "&Toggle");
    m_buttonMode->SetMinSize(wxSize(std::max(buttons.x, analog.x), std::max(buttons.y, analog.y)));
  }

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(commonHead, 0, wxBOTTOM, 5);
  for (const auto& [box, label] : flags) left->Add(Row({box, label}, 2), 0, wxBOTTOM, 1);
  left->Add(m_buttonModeLabel, 0, wxTOP, 5);
  left->Add(m_buttonMode);
  return left;
}

// The standard mode's event and its number.
wxSizer* StandardPage::CreateStandardModeFields(wxPanel* page) {
  wxStaticText* standardHead = new wxStaticText(page, wxID_STATIC, " Standard Mode only ",
                                                wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
  wxStaticText* midiEventLabel = Label(page, "Midi Event", "Select standard mode MIDI event");
  m_rows.SetLabel(ID_MIDI_EVENT, midiEventLabel);
  wxRadioBox* midiEvent = Radio(page, ID_MIDI_EVENT, wxEmptyString, {"&Control Change", "&Note On"},
                                wxRA_SPECIFY_ROWS, "Select standard mode MIDI event");
  wxStaticText* stdNumberLabel = Label(page, "CC/Note number");
  m_rows.SetLabel(ID_STD_NUMBER, stdNumberLabel);
  wxSpinCtrl* stdNumber =
      Spin(page, ID_STD_NUMBER, 0, 127, 0, true, "Select here the standard mode Midi event number");

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(standardHead, 0, wxBOTTOM, 5);
  right->Add(midiEventLabel);
  right->Add(midiEvent);
  right->AddSpacer(10);
  right->Add(stdNumberLabel);
  right->Add(stdNumber);
  return right;
}

void StandardPage::Show(const krv::ControlRecord& r, uint32_t mask, bool groupControl) {
  m_rows.Show(r, mask, groupControl);
  ShowButtonMode(krv::Agrees(mask, krv::kAgreeLatchMode));
}

// The record read here is the current control's record in the library, not the one passed to Show.
// Analog controls show Jump or Hook only on firmware with a per-control hook; otherwise they are
// disabled on item 0. Other controls show Push or Toggle. A transport control always shows Push
// (item 0) and is disabled, whatever its latch mode. A non-transport control with latch mode set
// shows Toggle (item 1).
void StandardPage::ShowButtonMode(bool agree) {
  // Nothing more is drawn when PaintAgreement returns false.
  if (!PaintAgreement(agree, {m_buttonModeLabel, m_buttonMode})) return;
  const krv::EditorState& ed = m_edits.editor();
  const int control = ed.currentControl;
  const krv::ControlRecord& r = krv::RecordAt(m_edits.library(), ed.currentGroup, control);
  if (krv::isAnalogControl(control)) {
    if (krv::UsesPerControlHook(ed.firmwareVersion)) {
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
