/*
 * Builds the global-parameters notebook page in three columns and keeps it in step with the
 * library. Most fields are described once in a static table of GlobalRow entries, each pairing a
 * widget id and kind with a reader and writer on krv::GlobalParameters. After Build, GlobalRowSet
 * looks those widgets up and shows, enables and writes them. The page handles three fields itself:
 * the group name, the operating-mode list and the controller label. Show copies the library into
 * the fields under m_showing, ApplyVersions adapts the version-dependent fields, and OnGroupName
 * writes typed names back through LibraryEdits.
 */
#include "editor/global_page.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/command_ids.h"
#include "editor/field_display.h"
#include "editor/page_widgets.h"
#include "model/global_fields.h"
#include "model/version.h"

namespace {

using G = krv::GlobalParameters;
using K = FieldKind;
using krv::Version;

// The table is built on the first call and kept for the program's life, so every page shares it.
// Each entry gives the widget id, its kind and its text, then a reader returning the widget's int
// value and a writer taking one back; both are handed the firmware version. Some rows add two
// firmware predicates, with EveryFirmware where a row applies to all.
const std::vector<GlobalRow>& Rows() {
  static const std::vector<GlobalRow> rows = {
      MakeGlobalRow(ID_MERGE_USB_IN, K::Check, "USB In",
                    Accessors<&G::mergeFromUsbIn, &G::setMergeFromUsbIn>{}),
      MakeGlobalRow(ID_MERGE_USB_OUT1, K::Check, "USB Out 1",
                    Accessors<&G::mergeToUsbOut1, &G::setMergeToUsbOut1>{}),
      MakeGlobalRow(ID_MERGE_MIDI_IN, K::Check, "MIDI In",
                    Accessors<&G::mergeFromMidiIn, &G::setMergeFromMidiIn>{}),
      MakeGlobalRow(ID_MERGE_MIDI_OUT1, K::Check, "MIDI Out 1",
                    Accessors<&G::mergeToMidiOut1, &G::setMergeToMidiOut1>{}),
      {ID_INPUT_FILTER, K::Radio, "Inputs Filters",
       [](const G& g, Version) { return static_cast<int>(g.inputFilter()); },
       [](G& g, Version, int index) {
         // The radio box has three entries, so indices 0 to 2 map onto krv::InputFilter; a larger
         // index leaves the stored filter as it was.
         if (index <= 2) g.setInputFilter(static_cast<krv::InputFilter>(index));
       }},
      MakeGlobalRow(ID_SCENES_FROM_PROG_CHANGE, K::Check, "Send scenes from received Prog. Change",
                    Accessors<&G::scenesFromProgChange, &G::setScenesFromProgChange>{},
                    krv::UsesSmpteByte, krv::UsesSmpteByte),
      {ID_VIDEO_MODE, K::Choice, "Video mode",
       [](const G& g, Version) { return krv::VideoModeIndex(g); },
       [](G& g, Version, int index) { krv::SetVideoModeIndex(g, index); }},
      MakeGlobalRow(ID_ANALOG_MODE, K::Choice, "Analog mode",
                    Accessors<&G::analogHookOld, &G::setAnalogHookOld>{}, krv::UsesAnalogHookOld,
                    krv::UsesAnalogHookOld),
      MakeGlobalRow(ID_LFO_ENABLE, K::Check, "Enable LFO",
                    Accessors<&G::lfoEnable, &G::setLfoEnable>{}),
      // Its bit moves with the firmware.
      {ID_ARP_ENABLE, K::Check, "Enable Arpp",
       [](const G& g, Version fw) { return static_cast<int>(krv::ArpEnabled(g, fw)); },
       [](G& g, Version fw, int on) { krv::SetArpEnabled(g, fw, on != 0); }},
      MakeGlobalRow(ID_MOTION_ENABLE, K::Check, "Enable Motion",
                    Accessors<&G::motionEnable, &G::setMotionEnable>{}),
      MakeGlobalRow(ID_CURRENT_AUTOMATION, K::Choice, "Current",
                    Accessors<&G::currentAutomation, &G::setCurrentAutomation>{}),
      // Its entries follow the firmware too, and the device state opens it (ApplyDeviceState).
      {ID_OPERATING_MODE, K::Choice, "Operating mode", krv::OperatingModeIndex,
       krv::SetOperatingModeIndex},
      MakeGlobalRow(ID_FADERS_FEEDBACK, K::Check, "Enable Mackie/Logic faders feedback",
                    Accessors<&G::fadersFeedback, &G::setFadersFeedback>{}, krv::UsesFadersFeedback,
                    krv::UsesFadersFeedback),
      // Its text follows the hardware (ApplyVersionFields).
      MakeGlobalRow(ID_INFRARED_ENABLE, K::Check, "Enable Infrared controller",
                    Accessors<&G::infraredEnable, &G::setInfraredEnable>{}),
      MakeGlobalRow(ID_SHIFT_LOCKS_OUTPUTS, K::Check, "MIDI and USB Outs",
                    Accessors<&G::shiftLocksOutputs, &G::setShiftLocksOutputs>{}, EveryFirmware,
                    krv::UsesShiftLocks),
      MakeGlobalRow(ID_SHIFT_LOCKS_CHANNEL, K::Check, "KRV channel insertion",
                    Accessors<&G::shiftLocksChannel, &G::setShiftLocksChannel>{}, EveryFirmware,
                    krv::UsesShiftLocks),
      MakeGlobalRow(ID_SHIFT_BUTTON_MODE, K::Radio, "SHIFT button mode",
                    Accessors<&G::shiftToggle, &G::setShiftToggle>{}, EveryFirmware,
                    krv::UsesShiftButtonMode),
  };
  // The static outlives every page, so the returned reference stays valid.
  return rows;
}

}  // namespace

// m_edits is held by reference, so the LibraryEdits passed in must outlive the page. The row set
// is made from the shared table before the body binds any handler.
GlobalPage::GlobalPage(wxWindow* notebook, int id, const char* tip, const LibraryEdits& edits)
    : EditorPage(notebook, id, tip), m_edits(edits), m_rows(Rows(), edits) {
  // After a row writes the global parameters, the owner learns of it through the globalsChanged
  // hook, which may be left unset.
  m_rows.Bind(*this, [this] {
    if (m_hooks.globalsChanged) m_hooks.globalsChanged();
  });
  // Text events of the group-name field go to OnGroupName, including those raised while Show fills
  // it; m_showing tells them apart.
  Bind(wxEVT_TEXT, &GlobalPage::OnGroupName, this, ID_GROUP_NAME);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& event) {
        // Skip lets the click travel on to further handlers as well; the hook opens the curves
        // editor when one is connected.
        event.Skip();
        if (m_hooks.editCurves) m_hooks.editCurves();
      },
      ID_GLOBAL_CURVES_EDIT);
}

void GlobalPage::Build() {
  // Each step creates one column's widgets in the order of the tab traversal and places
  // them (a braced list is evaluated in order); the lines between the columns come last.
  PlaceColumns(
      this, {CreateRoutingFields(this), CreateModeFields(this), CreateControllerFields(this)}, 3);
  // The row set looks its widgets up by id, so this must follow the creation of the columns above.
  m_rows.FindWindows(*this);
  // The name field accepts printable characters up to krv::kGroupNameLength. Its width comes from
  // a sample of kGroupNameLength + 1 letters 'W'.
  SetTextRules(m_groupName, PrintableCharacters(), krv::kGroupNameLength, true,
               wxString(krv::kGroupNameLength + 1, 'W'));
}

// The group name, the MIDI routing (merges and input filters) and the scenes.
wxSizer* GlobalPage::CreateRoutingFields(wxPanel* page) {
  wxStaticText* nameLabel = Label(page, "Group name :");
  // The field is given a fixed width of 130 pixels.
  m_groupName = Sized(
      new wxTextCtrl(page, ID_GROUP_NAME, wxEmptyString, wxDefaultPosition, wxSize(130, -1)), 130);
  m_groupName->SetToolTip("Enter here the name of each group");
  wxStaticText* routingLabel = Label(page, "MIDI routing :");
  wxStaticText* mergeLabel = Label(page, "Merge from      To ");
  // The merge header is set apart in a 9-point italic sans-serif font.
  mergeLabel->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS).Italic()));
  wxCheckBox* mergeUsbIn = Check(page, ID_MERGE_USB_IN, "USB In", true,
                                 "Check this box to merge USB incoming MIDI events to outputs");
  wxCheckBox* mergeUsbOut1 = Check(page, ID_MERGE_USB_OUT1, "USB Out 1", true,
                                   "Check this box to retransmit merged input to USB output 1");
  wxCheckBox* mergeMidiIn = Check(page, ID_MERGE_MIDI_IN, "MIDI In", true,
                                  "Check this box to merge incoming MIDI events to outputs");
  wxCheckBox* mergeMidiOut1 = Check(page, ID_MERGE_MIDI_OUT1, "MIDI Out 1", true,
                                    "Check this box to retransmit merged input to MIDI output 1");
  wxRadioBox* inputFilter =
      Radio(page, ID_INPUT_FILTER, "Inputs Filters", {"&Filter Off", "&Realtime", "&Filter All"},
            wxRA_SPECIFY_COLS,
            "Select here if a MIDI filter must be applied on inputs\nSelect the filter "
            "type");
  wxCheckBox* scenesFromProgChange =
      Check(page, ID_SCENES_FROM_PROG_CHANGE, "Send scenes from received Prog. Change", false,
            "Check this option to enable sending Korvane scenes from "
            "incoming Program Changes (0-99)");

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(Row({nameLabel, m_groupName}), 0, wxALL, 3);
  left->Add(Row({routingLabel, mergeLabel}), 0, wxALL, 3);
  // Each routing row is indented by an 80-pixel spacer and added to the left column with a 2-pixel
  // border.
  auto indented = [left](wxSizer* row) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->AddSpacer(80);
    line->Add(row);
    left->Add(line, 0, wxALL, 2);
  };
  indented(Row({mergeUsbIn, mergeUsbOut1}, 5));
  indented(Row({mergeMidiIn, mergeMidiOut1}, 1));
  // The two check boxes of a row line up with the ones above.
  const int inWidth = std::max(mergeUsbIn->GetBestSize().x, mergeMidiIn->GetBestSize().x);
  mergeUsbIn->SetMinSize(wxSize(inWidth, -1));
  mergeMidiIn->SetMinSize(wxSize(inWidth + 4, -1));
  indented(Row({inputFilter}));
  left->Add(scenesFromProgChange, 0, wxALL, 3);
  return left;
}

// Video and analog modes, the automations, the operating mode and the faders feedback.
wxSizer* GlobalPage::CreateModeFields(wxPanel* page) {
  wxStaticText* videoLabel = Label(page, "Video mode :  ");
  wxChoice* videoMode =
      Choice(page, ID_VIDEO_MODE, {"Normal", "Inverted"}, "Select here the video mode");
  wxStaticText* analogLabel = Label(page, "Analog mode :");
  wxChoice* analogMode = Choice(page, ID_ANALOG_MODE, {"Jump", "Hook"},
                                "Select here the behaviour of all analog controls");
  wxStaticText* automationsLabel = Label(page, "Automations :");
  wxCheckBox* lfoEnable = Check(page, ID_LFO_ENABLE, "Enable LFO", false, "Check to turn ON LFO  ");
  wxCheckBox* arpEnable =
      Check(page, ID_ARP_ENABLE, "Enable Arpp", false, "Check to turn ON the Arppeggiator");
  wxCheckBox* motionEnable =
      Check(page, ID_MOTION_ENABLE, "Enable Motion", false, "Check to turn ON the Motion sampler");
  wxStaticText* currentLabel = Label(page, "Current");
  wxChoice* currentAutomation =
      Choice(page, ID_CURRENT_AUTOMATION, {"Motion sampler", "LFO", "Arppeggio"},
             "Select here the Korvane current automation");
  wxStaticText* modeLabel = Label(page, "Operating mode :");
  // Every mode until a firmware is known; ApplyVersionFields keeps the firmware's own.
  m_operatingMode = Choice(page, ID_OPERATING_MODE, {}, "Select here the Korvane operating mode");
  for (const std::string& mode : krv::OperatingModeNames(krv::kLatestFirmware))
    m_operatingMode->Append(mode);
  // The list stays closed until EnableOperatingMode opens it with a device state.
  m_operatingMode->Enable(false);
  wxCheckBox* fadersFeedback =
      Check(page, ID_FADERS_FEEDBACK, "Enable Mackie/Logic faders feedback", false,
            "Check this option to enable Mackie/Logic faders feedback");
  // Starts disabled; its row carries krv::UsesFadersFeedback, and the row set gets the firmware in
  // ApplyVersions.
  fadersFeedback->Enable(false);

  // Two columns, with 3 pixels between rows and 5 between columns. Each label is added before its
  // field, so the pairs fill the grid row by row.
  auto* middle = new wxFlexGridSizer(2, 3, 5);
  middle->Add(videoLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(videoMode);
  middle->Add(analogLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(analogMode);
  middle->Add(automationsLabel, 0, wxTOP, 2);
  // The three automation boxes share one grid cell beside their label.
  middle->Add(Column({lfoEnable, arpEnable, motionEnable}, wxBOTTOM, 2));
  middle->Add(currentLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(currentAutomation);
  middle->Add(modeLabel, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(m_operatingMode);
  auto* middleColumn = new wxBoxSizer(wxVERTICAL);
  middleColumn->Add(middle);
  middleColumn->Add(fadersFeedback, 0, wxTOP, 5);
  return middleColumn;
}

// The infrared/ribbon controller, the SHIFT button and the user curves.
wxSizer* GlobalPage::CreateControllerFields(wxPanel* page) {
  m_infraredEnable = Check(page, ID_INFRARED_ENABLE, "Enable Infrared controller", true,
                           "Check this box to turn ON the ribbon/infrared controller");
  // The box keeps room for the longer of its two texts when the hardware changes.
  {
    // The box's best size fits the text it starts with, and a wider ribbon text adds the
    // difference. For instance, texts of 150 and 162 pixels give 12 extra pixels, while a narrower
    // ribbon text adds nothing.
    const int infrared = m_infraredEnable->GetTextExtent("Enable Infrared controller").x;
    const int ribbon = m_infraredEnable->GetTextExtent("Enable Ribbon controller").x;
    m_infraredEnable->SetMinSize(
        wxSize(m_infraredEnable->GetBestSize().x + std::max(0, ribbon - infrared), -1));
  }
  wxStaticText* locksLabel = Label(page, "SHIFT button locks:");
  wxCheckBox* shiftLocksOutputs =
      Check(page, ID_SHIFT_LOCKS_OUTPUTS, "MIDI and USB Outs", true,
            "Check this box to prevent MIDI outputs from sending events when "
            "SHIFT button is pressed.");
  // Disabled until the firmware is known; see the krv::UsesShiftLocks rows.
  shiftLocksOutputs->Enable(false);
  wxCheckBox* shiftLocksChannel = Check(
      page, ID_SHIFT_LOCKS_CHANNEL, "KRV channel insertion", false,
      "Check this box to prevent Korvane current MIDI channel to be inserted in the MIDI event "
      "when SHIFT button is pressed.\nThis option allows to send fixed MIDI channels when SHIFT "
      "button is pressed");
  shiftLocksChannel->Enable(false);
  wxRadioBox* shiftButtonMode =
      Radio(page, ID_SHIFT_BUTTON_MODE, "SHIFT button mode", {"&Push", "&Toggle"},
            wxRA_SPECIFY_COLS, "Select here the behavior of the SHIFT button (push or toggle)");
  wxStaticText* curvesLabel = Label(page, "User curves models :");
  // A compact 40 by 17 button with exact-fit padding, placed beside the curves label.
  wxButton* globalCurvesEdit = Sized(new wxButton(page, ID_GLOBAL_CURVES_EDIT, "Edit",
                                                  wxDefaultPosition, wxSize(40, 17), wxBU_EXACTFIT),
                                     40, 17);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(m_infraredEnable);
  right->AddSpacer(5);
  right->Add(locksLabel);
  right->Add(shiftLocksOutputs, 0, wxLEFT, 8);
  right->Add(shiftLocksChannel, 0, wxLEFT, 8);
  right->Add(shiftButtonMode, 0, wxTOP, 3);
  right->Add(Row({curvesLabel, globalCurvesEdit}), 0, wxTOP, 5);
  return right;
}

// Fills the group name first and then the rows, all while m_showing is set, so the text events
// these updates raise are not taken as typing. An invalid current group shows an empty name.
void GlobalPage::Show() {
  const int group = m_edits.editor().currentGroup;
  m_showing = true;
  ShowValue(m_groupName, krv::IsValidGroup(group)
                             ? wxString::FromUTF8(m_edits.library().groupNames[group])
                             : wxString());
  m_rows.Show();
  m_showing = false;
}

void GlobalPage::EnableOperatingMode(bool on) {
  // The state is kept even before Build, so OperatingModeOn can hand it to a page built later.
  m_operatingModeOn = on;
  SetEnabled(m_operatingMode, on);
}

void GlobalPage::ApplyVersions(Version fw, Version hw) {
  // The row set first enables or disables its fields for this firmware.
  m_rows.EnableFor(fw);

  // The operating modes of this firmware; the list is rebuilt only when it changes.
  const std::vector<std::string> modes = krv::OperatingModeNames(fw);
  // Example: a list of four modes against a firmware with three differs in count and is refilled,
  // while equal counts are compared entry by entry. With no list built yet, nothing is rebuilt.
  bool same = !m_operatingMode || m_operatingMode->GetCount() == modes.size();
  for (size_t i = 0; m_operatingMode && same && i < modes.size(); ++i)
    same = m_operatingMode->GetString(i) == modes[i];
  if (!same) {
    m_operatingMode->Clear();
    for (const std::string& mode : modes) m_operatingMode->Append(mode);
  }
  // The selection is read from the library's globals under this firmware, also when the list was
  // kept.
  ShowValue(m_operatingMode, krv::OperatingModeIndex(m_edits.library().globals, fw));

  // The checkbox was sized in CreateControllerFields for the longer of the two texts, so
  // relabelling keeps room for either.
  if (m_infraredEnable)
    m_infraredEnable->SetLabel(krv::NamesRibbonController(hw) ? "Enable Ribbon controller"
                                                              : "Enable Infrared controller");
}

void GlobalPage::OnGroupName(wxCommandEvent& event) {
  // Skip comes first, so other handlers see every text event, even those ignored below.
  event.Skip();
  if (m_showing) return;
  const int group = m_edits.editor().currentGroup;
  if (!krv::IsValidGroup(group)) return;
  const std::string name = m_groupName->GetValue().utf8_string();
  std::string& stored = m_edits.library().groupNames[group];
  // An unchanged name opens no undo step. Otherwise Begin records the library before the new name
  // is stored, so undo brings the old one back.
  if (stored == name) return;
  m_edits.Begin("Group name");
  stored = name;
}
