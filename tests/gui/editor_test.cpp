// The editor's pages with the real frame: what a change does to every selected record,
// how agreement and disagreement of a multi-selection are shown, the rules that follow
// the firmware and the control's kind, the device and busy states, templates and
// presets, and transfers against the device emulator.

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/valtext.h>

#include <functional>
#include <set>

#include "dialogs/user_curves_dialog.h"
#include "editor/lazy_notebook.h"
#include "editor/notebook_size_file.h"
#include "files/preset_library.h"
#include "files/standard_templates.h"
#include "gtk/long_list_combo_box.h"
#include "model/check.h"
#include "model/defaults.h"
#include "model/global_fields.h"
#include "model/midi_string.h"
#include "model/reporter.h"
#include "tests/gui/gui_test_support.h"
#include "tests/unit/tool_runner.h"

namespace {

using krv::ControlRecord;

class EditorPages : public EditorSession {
 protected:
  void TearDown() override {
    EditorSession::TearDown();
    if (wxFileExists(SettingsFile())) wxRemoveFile(SettingsFile());
  }

  // Offline mode with the given versions, chosen before the box is ticked.
  void Offline(const char* firmware, const char* hardware = "2.0") {
    if (App().Link().offline) Click(ID_OFFLINE_MODE, false);
    // The versions offline mode takes, as the lists would have been left at an earlier
    // start (choosing them in the lists would also tell of newer firmware).
    krv::ChooseVersionEntries(App().EditorState().inputs, firmware, hardware);
    Editor()->ShowPreferences();
    Click(ID_OFFLINE_MODE, true);
  }

  krv::Library& Lib() { return App().Library(); }
  ControlRecord& Record(int control) {
    return krv::RecordAt(Lib(), App().EditorState().currentGroup, control);
  }

  // A pick on the front panel: the selection in order, the last one current.
  void Select(std::vector<int> controls) {
    App().EditorState().selection = controls;
    App().EditorState().currentControl = controls.back();
    Editor()->ShowCurrentControl();
  }

  // A choice, combo box or radio box set to an entry as the user sets it.
  void Choose(int id, int index) {
    wxWindow* w = wxWindow::FindWindowById(id, Editor());
    ASSERT_NE(w, nullptr) << id;
    wxEventType type = wxEVT_CHOICE;
    if (auto* combo = wxDynamicCast(w, wxComboBox)) {
      combo->SetSelection(index);
      type = wxEVT_COMBOBOX;
    } else if (auto* radio = wxDynamicCast(w, wxRadioBox)) {
      radio->SetSelection(index);
      type = wxEVT_RADIOBOX;
    } else {
      wxDynamicCast(w, wxChoice)->SetSelection(index);
    }
    wxCommandEvent event(type, id);
    event.SetInt(index);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
  }

  void Spin(int id, int value) {
    wxSpinCtrl* spin = Find<wxSpinCtrl>(id);
    ASSERT_NE(spin, nullptr) << id;
    spin->SetValue(value);
    wxSpinEvent event(wxEVT_SPINCTRL, id);
    event.SetPosition(value);
    event.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(event);
  }

  // Text as typed: the field changes and sends its text event.
  void Type(int id, const char* text) { Find<wxTextCtrl>(id)->SetValue(text); }

  void Choose(int radioButtonId) {
    auto* button = Find<wxRadioButton>(radioButtonId);
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radioButtonId);
    event.SetInt(1);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }

  // The label with this text on the editor's pages.
  wxStaticText* LabelNamed(const wxString& text) {
    for (size_t p = 0; p < Editor()->Notebook()->GetPageCount(); ++p)
      for (wxWindow* w : Editor()->Notebook()->GetPage(p)->GetChildren())
        if (auto* label = wxDynamicCast(w, wxStaticText); label && label->GetLabel() == text)
          return label;
    for (wxWindow* w : Editor()->GetChildren())
      if (auto* label = wxDynamicCast(w, wxStaticText); label && label->GetLabel() == text)
        return label;
    ADD_FAILURE() << "no label " << text.utf8_string();
    return nullptr;
  }

  static bool Blue(wxWindow* w) { return w->GetForegroundColour() == *wxBLUE; }
  static bool Black(wxWindow* w) { return w->GetForegroundColour() == *wxBLACK; }

  static void SetString(ControlRecord& r, std::initializer_list<uint8_t> bytes) {
    int i = 0;
    for (uint8_t b : bytes) r.midiString()[i++] = b;
    r.setMidiLength(static_cast<unsigned>(bytes.size()));
  }
  static std::vector<uint8_t> String(const ControlRecord& r) {
    return std::vector<uint8_t>(r.midiString(), r.midiString() + r.midiLength());
  }
};

// "Connect to KRV ..." is the default button of its own page only: on every other page
// neither wx nor the toolkit keeps it as the window's default, so Enter in a field there
// does not read the device.
TEST_F(EditorPages, ConnectIsTheDefaultButtonOfItsPageOnly) {
  Start();
  wxWindow* connect = wxWindow::FindWindowById(ID_CONNECT_BUTTON, Editor());
  ASSERT_NE(connect, nullptr);
  auto* frame = App().Frame();
  GtkWindow* window = GTK_WINDOW(frame->GetHandle());
  for (int page : {krv::kPreferencesPage, krv::kGlobalPage, krv::kRealtimePage, krv::kStandardPage,
                   krv::kUserPage, krv::kPreferencesPage}) {
    Editor()->Notebook()->SetSelection(page);
    Pump();
    const bool itsPage = page == krv::kPreferencesPage;
    EXPECT_EQ(frame->GetDefaultItem() == connect, itsPage) << "page " << page;
    EXPECT_EQ(gtk_window_get_default_widget(window) == connect->GetHandle(), itsPage)
        << "page " << page;
  }
}

TEST_F(EditorPages, MultiSelectionShowsAgreementAndChangesEverySelectedRecord) {
  Start();
  Offline("1.8");
  ControlRecord base;
  SetString(base, {0xB0, 0x10, 0x00});
  base.setToMidiOut1(true);
  Record(16) = Record(17) = Record(18) = base;
  Record(16).setCurve(1);
  Record(17).setCurve(3);
  Select({17});
  EXPECT_EQ(Find<wxComboBox>(ID_CURVE)->GetSelection(), 3);
  EXPECT_EQ(LabelNamed("17")->GetForegroundColour(), *wxBLACK);

  // Knobs 8 and 9 differ in their curve: drawn blue, the combo box keeps what it showed.
  Select({16, 17});
  EXPECT_TRUE(Blue(LabelNamed("Control Curve model")));
  EXPECT_TRUE(Blue(Find<wxComboBox>(ID_CURVE)));
  EXPECT_EQ(Find<wxComboBox>(ID_CURVE)->GetSelection(), 3);
  EXPECT_TRUE(Black(LabelNamed("MIDI string")));
  EXPECT_TRUE(Blue(LabelNamed("*")));  // the control display
  Choose(ID_CURVE, 2);                 // "Log."
  EXPECT_EQ(Record(16).curve(), 2);
  EXPECT_EQ(Record(17).curve(), 2);
  Editor()->ShowCurrentControl();
  EXPECT_TRUE(Black(LabelNamed("Control Curve model")));
  EXPECT_EQ(Find<wxComboBox>(ID_CURVE)->GetSelection(), 2);

  // A check box changes exactly one bit of every selected record.
  Select({18, 16, 17});
  std::vector<ControlRecord> expected{Record(16), Record(17), Record(18)};
  for (ControlRecord& r : expected) r.bytes[1] |= 0x40;
  const ControlRecord untouched = Record(19);
  Click(ID_SCENE_EXCLUDE, true);
  EXPECT_EQ(Record(16), expected[0]);
  EXPECT_EQ(Record(17), expected[1]);
  EXPECT_EQ(Record(18), expected[2]);
  EXPECT_EQ(Record(19), untouched);
  // A spin changes one byte, and the current control is last in the selection list.
  Spin(ID_MAX_VALUE, 100);
  for (int c : {16, 17, 18}) EXPECT_EQ(Record(c).maxValue(), 100) << c;
  EXPECT_EQ(App().EditorState().selection, (std::vector<int>{18, 16, 17}));
  EXPECT_TRUE(App().EditorState().Modified());  // every page change marks the library
}

// What the pages change is what a saved file holds: the library saved before and after
// three selected knobs are edited differs, by the tool's reading, in exactly the fields
// the edits name, in each of the three and nowhere else.
TEST_F(EditorPages, EditsOnThePagesAreExactlyWhatTheSavedFileChanges) {
  Start();
  Offline("1.8");
  ControlRecord base;
  SetString(base, {0xB0, 0x10, 0x00});
  base.setToMidiOut1(true);
  base.setMaxValue(127);
  for (int c : {16, 17, 18, 19}) Record(c) = base;
  const std::string dir = TempDir();
  auto saveAs = [&](const std::string& path) {
    wxTEST_DIALOG(Command(wxID_SAVEAS),
                  ExpectFile("Save KRV library File", "KRV files (*.krv)|*.krv",
                             wxFD_SAVE | wxFD_OVERWRITE_PROMPT, path));
  };
  saveAs(dir + "/before.krv");

  Select({16, 17, 18});
  Click(ID_SCENE_EXCLUDE, true);
  Spin(ID_MAX_VALUE, 100);
  Type(ID_MIDI_STRING, "B02000");
  saveAs(dir + "/after.krv");

  const krv::testing_tool::ToolRun diff =
      krv::testing_tool::RunKrvtool({"diff", dir + "/before.krv", dir + "/after.krv"});
  EXPECT_EQ(diff.status, 1) << diff.err;
  std::string expected;
  for (const char* knob :
       {"Knob 8 (row 1 - col 0)", "Knob 9 (row 1 - col 1)", "Knob 10 (row 1 - col 2)"}) {
    const std::string at = std::string("group 0, ") + knob + ": ";
    expected += at + "sceneExclude: 0 -> 1\n" + at + "maxValue: 127 -> 100\n" + at +
                "midiString: B01000 -> B02000\n";
  }
  EXPECT_EQ(diff.out, expected);
}

// Every list, radio box, check box and spin of the pages that holds a library value, found
// on the pages rather than in the editor's rows: choosing another entry writes one undo
// step, the refresh shows back what was written (the field read is the field written),
// and Undo gives the library and the widget back. A row with a wrong id, a missing
// binding, or a reader of another field than its writer fails here.
TEST_F(EditorPages, EveryFieldShowsBackWhatItWroteAndUndoesIt) {
  Start();
  Offline("1.8");
  krv::LoadDefault(Lib(), App().EditorState());
  // Widgets with rules of their own, tested apart: the device and library lists, the
  // preset and template pickers, the checksum box, the derived fixed channel.
  const std::set<int> own = {ID_PRESET_GEAR, ID_PRESET_PARAMETER, ID_TEMPLATE, ID_CHECKSUM,
                             ID_FIXED_CHANNEL};
  Select({20});
  int checked = 0;
  for (size_t page = krv::kGlobalPage; page <= krv::kUserPage; ++page) {
    Editor()->Notebook()->SetSelection(page);
    Pump();
    for (wxWindow* w : Editor()->Notebook()->GetPage(page)->GetChildren()) {
      const int id = w->GetId();
      if (id == wxID_STATIC || id < 0 || own.count(id) || !w->IsEnabled()) continue;
      // The shown value, and the next one to choose.
      std::function<int()> shown;
      std::function<void(int)> choose;
      int count = 2;
      if (auto* box = wxDynamicCast(w, wxCheckBox)) {
        shown = [box] { return box->GetValue() ? 1 : 0; };
        choose = [this, id](int v) { Click(id, v != 0); };
      } else if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) {
        shown = [spin] { return spin->GetValue(); };
        choose = [this, id](int v) { Spin(id, v); };
        count = spin->GetMax() + 1;
      } else if (auto* list = dynamic_cast<wxItemContainerImmutable*>(w)) {
        shown = [list] { return list->GetSelection(); };
        choose = [this, id](int v) { Choose(id, v); };
        count = static_cast<int>(list->GetCount());
      } else {
        continue;
      }
      const int before = shown();
      const int after = (std::max(before, 0) + 1) % count;
      const krv::Library old = Lib();
      App().EditorState().undo = krv::UndoHistory{};
      choose(after);
      SCOPED_TRACE(testing::Message() << "page " << page << ", id " << id);
      EXPECT_FALSE(Lib() == old);
      EXPECT_FALSE(App().EditorState().undo.UndoName().empty());
      Editor()->ShowCurrentControl();
      EXPECT_EQ(shown(), after);
      krv::UndoChange(Lib(), App().EditorState(), nullptr);
      Select({20});
      EXPECT_TRUE(Lib() == old);
      EXPECT_EQ(shown(), before);
      ++checked;
    }
  }
  // The global page's 17 (analog mode is closed under 1.8), the realtime page's 16, and
  // the assignment pages' 17 (crossfade and checksum start are closed without a chain and
  // a checksum).
  EXPECT_EQ(checked, 17 + 16 + 17);
}

// The long list filled in one piece against the toolkit's own list of the same entries:
// every public operation the editor and the toolkit use on it gives the same answer. A
// change of the toolkit's internals that the filling reaches into fails here.
TEST(LongListComboBox, BehavesAsTheToolkitsOwnList) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "lists");
  wxArrayString items;
  for (int i = 0; i < 300; ++i) items.Add(wxString::Format("Entry %d", i));
  items.Add(wxString::FromUTF8("Note 61 :C#4 \xc2\xb1"));
  auto* filled = new LongListComboBox(frame, wxID_ANY, "User Defined", items);
  auto* own = new wxComboBox(frame, wxID_ANY, "User Defined", wxDefaultPosition, wxDefaultSize,
                             items, wxCB_DROPDOWN);
  ASSERT_EQ(filled->GetCount(), own->GetCount());
  for (unsigned i = 0; i < own->GetCount(); ++i) EXPECT_EQ(filled->GetString(i), own->GetString(i));
  EXPECT_EQ(filled->GetValue(), "User Defined");
  for (int k : {0, 7, static_cast<int>(items.size()) - 1}) {
    filled->SetSelection(k);
    own->SetSelection(k);
    EXPECT_EQ(filled->GetSelection(), k);
    EXPECT_EQ(filled->GetValue(), own->GetValue());
    EXPECT_EQ(filled->GetStringSelection(), own->GetStringSelection());
  }
  EXPECT_EQ(filled->FindString("Entry 42"), 42);
  int data = 0;
  filled->SetClientData(5, &data);
  EXPECT_EQ(filled->GetClientData(5), &data);
  EXPECT_EQ(filled->GetClientData(6), nullptr);
  EXPECT_EQ(filled->Append("last"), static_cast<int>(items.size()));
  EXPECT_EQ(filled->GetString(static_cast<unsigned>(items.size())), "last");
  filled->Delete(0);
  EXPECT_EQ(filled->GetString(0), "Entry 1");
  EXPECT_EQ(filled->GetClientData(4), &data);
  EXPECT_EQ(filled->GetBestSize().x, own->GetBestSize().x);
  filled->Clear();
  EXPECT_EQ(filled->GetCount(), 0u);
  frame->Destroy();
  Pump();
}

TEST_F(EditorPages, MidiStringIsStoredInPairsOfDigits) {
  Start();
  Offline("1.8");
  SetString(Record(16), {0xF0, 0x01, 0x02});
  SetString(Record(17), {0x90, 0x40});
  Select({16, 17});
  const struct {
    const char* typed;
    std::vector<uint8_t> stored;
  } steps[] = {
      {"B", {0xF0, 0x01, 0x02}},  // odd: nothing yet, each keeps its own
      {"B0", {0xB0}},
      {"B00", {0xB0}},
      {"B007", {0xB0, 0x07}},
      {"", {0xB0, 0x07}},  // erasing stores nothing
  };
  for (const auto& s : steps) {
    Type(ID_MIDI_STRING, s.typed);
    EXPECT_EQ(String(Record(16)), s.stored) << s.typed;
    if (std::string(s.typed).size() >= 2) {
      EXPECT_EQ(String(Record(17)), s.stored) << s.typed;
    }
  }
  EXPECT_EQ(LabelNamed("2")->GetId(), ID_MIDI_LENGTH);

  // The field takes hexadecimal digits only, 42 of them at most; the LCD field 16
  // printable characters.
  auto* hex = wxDynamicCast(Find<wxTextCtrl>(ID_MIDI_STRING)->GetValidator(), wxTextValidator);
  ASSERT_NE(hex, nullptr);
  EXPECT_FALSE(hex->IsValid("g").empty());
  EXPECT_TRUE(hex->IsValid("09afAF").empty());
  Type(ID_MIDI_STRING, std::string(44, 'A').c_str());
  EXPECT_LE(Find<wxTextCtrl>(ID_MIDI_STRING)->GetValue().size(), 42u);
  Type(ID_LCD_STRING, "ABCDEFGHIJKLMNOPQR");
  EXPECT_LE(Find<wxTextCtrl>(ID_LCD_STRING)->GetValue().size(), 16u);

  // Showing a control never writes: the display's own text events change nothing.
  const krv::Library before = Lib();
  Select({17});
  Select({16});
  EXPECT_EQ(Lib(), before);
}

TEST_F(EditorPages, FixedChannelAndChannelPosition) {
  Start();
  Offline("1.8");
  SetString(Record(16), {0xB3, 0x07, 0x00});
  SetString(Record(17), {0xB3, 0x07, 0x00});
  Select({16, 17});
  wxComboBox* channel = Find<wxComboBox>(ID_FIXED_CHANNEL);
  EXPECT_TRUE(channel->IsEnabled());
  EXPECT_EQ(channel->GetValue(), "4");
  Choose(ID_FIXED_CHANNEL, 9);  // "10"
  for (int c : {16, 17}) {
    EXPECT_EQ(String(Record(c)), (std::vector<uint8_t>{0xB9, 0x07, 0x00})) << c;
    EXPECT_EQ(Record(c).channelPos(), 0) << c;
  }

  SetString(Record(18), {0xF0, 0x00, 0x20, 0x33, 0xF7});
  Select({18});
  EXPECT_EQ(channel->GetValue(), "No channel");
  EXPECT_FALSE(channel->IsEnabled());

  SetString(Record(19), {0xB5, 0x07, 0x00});
  Select({19});
  Spin(ID_CHANNEL_POS, 1);
  EXPECT_EQ(String(Record(19)), (std::vector<uint8_t>{0xB0, 0x07, 0x00}));
  EXPECT_EQ(Record(19).channelPos(), 1);
  EXPECT_EQ(channel->GetValue(), "krv channel");
  EXPECT_FALSE(channel->IsEnabled());
}

TEST_F(EditorPages, ChecksumBoxResetsTheStartByte) {
  Start();
  Offline("1.8");
  Record(16).setChecksumFrom(3);
  Record(17).setChecksumFrom(3);
  Select({16, 17});
  EXPECT_TRUE(Find<wxCheckBox>(ID_CHECKSUM)->GetValue());
  EXPECT_TRUE(Find<wxSpinCtrl>(ID_CHECKSUM_FROM)->IsEnabled());
  EXPECT_EQ(Find<wxSpinCtrl>(ID_CHECKSUM_FROM)->GetValue(), 3);
  Click(ID_CHECKSUM, false);
  for (int c : {16, 17}) EXPECT_EQ(Record(c).checksumFrom(), 0) << c;
  EXPECT_EQ(Find<wxSpinCtrl>(ID_CHECKSUM_FROM)->GetValue(), 0);
  EXPECT_FALSE(Find<wxSpinCtrl>(ID_CHECKSUM_FROM)->IsEnabled());
  Click(ID_CHECKSUM, true);
  EXPECT_TRUE(Find<wxSpinCtrl>(ID_CHECKSUM_FROM)->IsEnabled());
  for (int c : {16, 17}) EXPECT_EQ(Record(c).checksumFrom(), 0) << c;
}

// The curves' Edit button opens for a user curve, whether the curve is chosen on the page
// or shown with a control.
TEST_F(EditorPages, TheCurvesEditButtonOpensForAUserCurve) {
  Start();
  Offline("1.8");
  Record(16).setCurve(static_cast<unsigned>(krv::CurveModel::User2));
  Record(17).setCurve(static_cast<unsigned>(krv::CurveModel::Random));
  wxWindow* edit = Find<wxButton>(ID_USER_CURVES_EDIT);
  Select({16});
  EXPECT_TRUE(edit->IsEnabled()) << "shown with User 2";
  Select({17});
  EXPECT_FALSE(edit->IsEnabled()) << "shown with Random";
  Choose(ID_CURVE, static_cast<int>(krv::CurveModel::User1));
  EXPECT_TRUE(edit->IsEnabled()) << "User 1 chosen";
  Choose(ID_CURVE, static_cast<int>(krv::CurveModel::Random));
  EXPECT_FALSE(edit->IsEnabled()) << "Random chosen";
}

// What showing a control enables, by firmware and by the kind of control.
TEST_F(EditorPages, ControlKindsAndFirmware) {
  Start();
  const struct {
    const char* firmware;
    int control;
    const char* firstItem;  // of the button mode radio box, as shown (its "&" a mnemonic)
    bool buttonModeEnabled;
    bool analogFieldsEnabled;  // V1, V2, curve, Min, Max, nibbles
    bool lcdEnabled;
  } cases[] = {
      {"1.8", 16, "Jump", true, true, true},    // a knob: Jump or Hook per control
      {"1.7", 16, "Jump", false, true, true},   // one analog mode for all
      {"1.8", 2, "Push", false, false, false},  // a transport button
      {"1.8", 49, "Jump", true, true, false},   // Crossfader R: no LCD text
      {"1.8", 58, "Push", true, true, true},    // Button 0
      {"1.7", 66, "Push", false, true, true},   // the LFO: texts stay as they were
  };
  for (const auto& c : cases) {
    Offline(c.firmware);
    Lib().lcdText[0][c.control >= 5 ? c.control - 5 : 0] = "Kept";
    Record(c.control).setLatchMode(true);
    Select({c.control});
    const std::string what = std::string(c.firmware) + " control " + std::to_string(c.control);
    wxRadioBox* mode = Find<wxRadioBox>(ID_BUTTON_MODE);
    EXPECT_EQ(mode->GetString(0), c.firstItem) << what;
    EXPECT_EQ(mode->IsEnabled(), c.buttonModeEnabled) << what;
    EXPECT_EQ(mode->GetSelection(), c.buttonModeEnabled ? 1 : 0) << what;
    for (int id : {ID_VALUE1_POS, ID_VALUE2_POS, ID_CURVE, ID_MIN_VALUE, ID_MAX_VALUE, ID_NIBBLES})
      EXPECT_EQ(wxWindow::FindWindowById(id, Editor())->IsEnabled(), c.analogFieldsEnabled)
          << what << " " << id;
    EXPECT_EQ(Find<wxTextCtrl>(ID_LCD_STRING)->IsEnabled(), c.lcdEnabled) << what;
    if (!c.lcdEnabled) {
      EXPECT_EQ(Find<wxTextCtrl>(ID_LCD_STRING)->GetValue(), "") << what;
    }
  }
  EXPECT_EQ(Lib().lcdText[0][49 - 5], "Kept");
}

// The global pages by firmware: the operating mode list and where a choice is stored,
// and the fields that exist only for some versions.
TEST_F(EditorPages, GlobalPagesFollowTheFirmware) {
  Start();
  const struct {
    const char* firmware;
    unsigned modes;
    int userIndex;
    bool shiftLocks, shiftMode, smpte;
  } cases[] = {
      {"1.0", 2, 1, false, false, false}, {"1.4", 3, 2, true, false, false},
      {"1.5", 4, 3, true, false, false},  {"1.6", 5, 3, true, true, false},
      {"1.8", 5, 3, true, true, true},
  };
  for (const auto& c : cases) {
    Offline(c.firmware, "1.0");
    Lib().globals = krv::GlobalParameters{};
    wxChoice* modes = Find<wxChoice>(ID_OPERATING_MODE);
    EXPECT_EQ(modes->GetCount(), c.modes) << c.firmware;
    EXPECT_EQ(modes->GetString(c.userIndex), "User") << c.firmware;
    Choose(ID_OPERATING_MODE, c.userIndex);
    if (c.modes == 5) {
      EXPECT_EQ(Lib().globals.bytes[33], c.userIndex) << c.firmware;
      EXPECT_EQ(Lib().globals.bytes[5], 0) << c.firmware;
    } else {
      EXPECT_EQ(Lib().globals.bytes[5], c.userIndex << 3) << c.firmware;
    }
    EXPECT_EQ(Find<wxCheckBox>(ID_SHIFT_LOCKS_OUTPUTS)->IsEnabled(), c.shiftLocks) << c.firmware;
    EXPECT_EQ(Find<wxRadioBox>(ID_SHIFT_BUTTON_MODE)->IsEnabled(), c.shiftMode) << c.firmware;
    EXPECT_EQ(Find<wxCheckBox>(ID_FADERS_FEEDBACK)->IsEnabled(), c.shiftMode) << c.firmware;
    EXPECT_EQ(Find<wxChoice>(ID_SMPTE_RATE)->IsEnabled(), c.smpte) << c.firmware;
    EXPECT_EQ(Find<wxChoice>(ID_ANALOG_MODE)->IsEnabled(), !c.smpte) << c.firmware;
    EXPECT_EQ(Find<wxCheckBox>(ID_INFRARED_ENABLE)->GetLabel(), "Enable Infrared controller");
    // Outside its versions a field is neither written nor shown.
    Click(ID_SCENES_FROM_PROG_CHANGE, true);
    EXPECT_EQ(Lib().globals.scenesFromProgChange(), c.smpte) << c.firmware;
    Click(ID_ARP_ENABLE, true);
    EXPECT_TRUE(krv::ArpEnabled(Lib().globals, App().EditorState().firmwareVersion));
  }
  // "MIDI Clock" clears the sync type bit and keeps the rate and the scenes bit.
  Lib().globals.bytes[34] = 0x0F;
  Choose(ID_INT_SYNC_TYPE, 0);
  EXPECT_EQ(Lib().globals.bytes[34], 0x0E);
  Offline("1.8", "1.2");
  EXPECT_EQ(Find<wxCheckBox>(ID_INFRARED_ENABLE)->GetLabel(), "Enable Ribbon controller");
}

TEST_F(EditorPages, TempoIsTypedShownAndCheckedAsTheToolChecksIt) {
  Start();
  Offline("1.8");
  Command(ID_LOAD_DEFAULT);
  Type(ID_TEMPO, "120");
  EXPECT_EQ(Lib().globals.tempo(), 90);
  Editor()->ShowGlobalParameters();
  EXPECT_EQ(Find<wxTextCtrl>(ID_TEMPO)->GetValue(), "120");
  Type(ID_TEMPO, "");
  EXPECT_EQ(Lib().globals.tempo(), 226);

  // A tempo byte of 250 (280 BPM): the tool's check and the editor's give one verdict.
  Lib().globals.setTempo(250);
  krv::Library copy = Lib();
  krv::EditorState state = App().EditorState();
  state.inputs.typedTempo.reset();  // the tool's tempo is the library's
  krv::PlainEditorFields fields(&copy);
  krv::RecordingReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace tool{copy, state, fields, reporter, progress};
  const int toolCode = krv::CheckAll(tool);
  ASSERT_EQ(reporter.messages.size(), 1u);
  Editor()->ShowGlobalParameters();
  wxTEST_DIALOG(Click(ID_CHECK_ALL_BUTTON),
                ExpectMessage(wxString::FromUTF8(reporter.messages[0].text), "Parameter check"));
  EXPECT_EQ(toolCode, krv::kCheckTempoHigh);
  EXPECT_EQ(Find<wxTextCtrl>(ID_TEMPO)->GetValue(), "255");
  EXPECT_EQ(Lib().globals.tempo(), copy.globals.tempo());
}

TEST_F(EditorPages, DeviceAndBusyStates) {
  Start();
  // No device: whatever page is shown, the toolbar and the library commands stay shut.
  for (int page : {3, 1, 0, 4}) {
    Editor()->Notebook()->SetSelection(page);
    EXPECT_FALSE(Frame()->ToolBar()->IsEnabled()) << page;
    EXPECT_FALSE(Frame()->ToolBar()->GetToolEnabled(wxID_NEW)) << page;
    EXPECT_FALSE(Frame()->LibraryMenu()->IsEnabled(wxID_OPEN)) << page;
    EXPECT_FALSE(Find<wxButton>(ID_DOWNLOAD_SELECTED_BUTTON)->IsEnabled()) << page;
  }
  // Offline with unsaved defaults: Save All opens, Load All does not, no transfer does.
  Offline("1.8");
  Pump();  // no page change left pending
  Command(ID_LOAD_DEFAULT);
  EXPECT_TRUE(Frame()->ToolBar()->GetToolEnabled(wxID_NEW));
  // Load default enables the library buttons with the flag as it was before the command,
  // so Save All opens at the next update of the states, here a page change.
  EXPECT_FALSE(Find<wxButton>(ID_SAVE_ALL_BUTTON)->IsEnabled());
  Editor()->Notebook()->SetSelection(3);
  Pump();
  EXPECT_TRUE(Find<wxButton>(ID_SAVE_ALL_BUTTON)->IsEnabled());
  EXPECT_FALSE(Find<wxButton>(ID_LOAD_ALL_BUTTON)->IsEnabled());
  EXPECT_FALSE(Find<wxButton>(ID_UPLOAD_SELECTED_BUTTON)->IsEnabled());

  // Connected: the pages decide which transfers are offered.
  Click(ID_OFFLINE_MODE, false);
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
  ASSERT_TRUE(App().Link().connected);
  const int transfers[] = {ID_UPLOAD_SELECTED_BUTTON, ID_DOWNLOAD_SELECTED_BUTTON,
                           ID_UPLOAD_ALL_BUTTON, ID_DOWNLOAD_ALL_BUTTON};
  const struct {
    int page;
    bool selected, all;
  } pages[] = {{3, true, true}, {1, true, false}, {2, true, false}, {0, false, false}};
  for (const auto& p : pages) {
    Editor()->Notebook()->SetSelection(p.page);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Find<wxButton>(transfers[i])->IsEnabled(), i < 2 ? p.selected : p.all)
          << "page " << p.page << " button " << transfers[i];
  }
  EXPECT_FALSE(Find<wxButton>(ID_SAVE_ALL_BUTTON)->IsEnabled());  // page 0

  // Busy: only Cancel is left; the end of the transfer gives back what the page offers.
  Editor()->Notebook()->SetSelection(3);
  Pump();
  App().Link().transferBusy = true;
  Editor()->UpdateBusyState();
  EXPECT_FALSE(Editor()->Notebook()->IsEnabled());
  EXPECT_TRUE(Find<wxButton>(ID_CANCEL_BUTTON)->IsEnabled());
  for (int id : {ID_CHECK_ALL_BUTTON, ID_SAVE_ALL_BUTTON, ID_DOWNLOAD_SELECTED_BUTTON})
    EXPECT_FALSE(Find<wxButton>(id)->IsEnabled()) << id;
  EXPECT_FALSE(Frame()->ToolBar()->IsEnabled());
  EXPECT_FALSE(Frame()->GroupSelector()->IsEnabled());
  App().Link().transferBusy = false;
  Editor()->UpdateBusyState();
  EXPECT_FALSE(Find<wxButton>(ID_CANCEL_BUTTON)->IsEnabled());
  EXPECT_TRUE(Find<wxButton>(ID_DOWNLOAD_ALL_BUTTON)->IsEnabled());
  EXPECT_TRUE(Frame()->ToolBar()->GetToolEnabled(wxID_OPEN));
}

// The transport buttons exist once, in group 0: whatever makes one current (the stored
// control at start-up, a check or transfer that moves to it) leaves no group choice,
// and the end of a transfer does not open it again.
TEST_F(EditorPages, GroupSelectorOnlyWhileAGroupControlIsCurrent) {
  StoreSettings({{"ControlIndex", 2}});
  Start();
  wxComboBox* groups = Frame()->GroupSelector();
  EXPECT_FALSE(groups->IsThisEnabled()) << "restored on a transport button";
  Offline("1.8");
  const struct {
    int control;
    bool usable;
  } cases[] = {{2, false}, {20, true}, {4, false}, {5, true}};
  for (const auto& c : cases) {
    App().EditorState().currentControl = c.control;
    App().EditorState().selection = {c.control};
    App().Workspace().fields.CurrentControlChanged();
    EXPECT_EQ(groups->IsThisEnabled(), c.usable) << "moved to " << c.control;
    App().Link().transferBusy = true;
    Editor()->UpdateBusyState();
    EXPECT_FALSE(groups->IsThisEnabled()) << "during a transfer, " << c.control;
    App().Link().transferBusy = false;
    Editor()->UpdateBusyState();
    EXPECT_EQ(groups->IsThisEnabled(), c.usable) << "after a transfer, " << c.control;
  }
}

TEST_F(EditorPages, TemplateAndPresetGoToEverySelectedControl) {
  Start();
  Offline("1.8");
  Select({20, 21, 22});
  Choose(ID_TEMPLATE, 12);  // "CC#7 : Volume"
  for (int c : {20, 21, 22}) {
    EXPECT_EQ(String(Record(c)), (std::vector<uint8_t>{0xB0, 0x07, 0x00})) << c;
    EXPECT_EQ(Record(c).value1Pos(), 3) << c;
    EXPECT_EQ(Record(c).channelPos(), 1) << c;
    EXPECT_EQ(Record(c).maxValue(), 127) << c;
    EXPECT_EQ(krv::LcdTextAt(Lib(), 0, c), "CC#7 : Volume") << c;
  }

  // The shipped preset library: the first gear's first parameter.
  ASSERT_TRUE(Editor()->Presets().Available());
  Choose(ID_USE_PRESET);
  EXPECT_FALSE(Find<wxComboBox>(ID_TEMPLATE)->IsEnabled());
  wxComboBox* gear = Find<wxComboBox>(ID_PRESET_GEAR);
  wxComboBox* parameter = Find<wxComboBox>(ID_PRESET_PARAMETER);
  EXPECT_EQ(parameter->GetValue(), "Select parameter ...");
  ASSERT_GT(gear->GetCount(), 0u);
  Choose(ID_PRESET_GEAR, 0);
  ASSERT_GT(parameter->GetCount(), 0u);
  Choose(ID_PRESET_PARAMETER, 0);
  krv::RecordingReporter quiet;
  for (int c : {20, 21, 22}) {
    ControlRecord expected = Record(c);
    std::string text;
    ASSERT_TRUE(krv::LookupPresetParameter(Editor()->Presets(), gear->GetValue().utf8_string(),
                                           parameter->GetValue().utf8_string(), expected, text,
                                           quiet));
    EXPECT_EQ(Record(c), expected) << c;
    EXPECT_EQ(krv::LcdTextAt(Lib(), 0, c), text) << c;
  }
  Choose(ID_USE_TEMPLATE);
  EXPECT_TRUE(Find<wxComboBox>(ID_TEMPLATE)->IsEnabled());
  EXPECT_FALSE(gear->IsEnabled());
}

TEST_F(EditorPages, TransfersFromTheButtonsAndCancel) {
  Start();
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
  ASSERT_TRUE(App().Link().connected);
  EXPECT_EQ(Find<wxStaticText>(ID_FIRMWARE_DISPLAY)->GetLabel(), "1.8");
  for (int id : {ID_YEAR_DISPLAY, ID_MONTH_DISPLAY, ID_SERIAL_DISPLAY})
    EXPECT_NE(Find<wxStaticText>(id)->GetLabel(), "-") << id;
  Command(ID_LOAD_DEFAULT);
  Editor()->Notebook()->SetSelection(4);
  krv::Library& device = App().Emulator()->memory;
  Select({20, 21, 22});
  Type(ID_MIDI_STRING, "B00102");
  Click(ID_DOWNLOAD_SELECTED_BUTTON);
  // The device keeps the string over its length.
  for (int c : {20, 21, 22}) {
    const ControlRecord& stored = krv::RecordAt(device, 0, c);
    EXPECT_TRUE(std::equal(stored.bytes.begin(), stored.bytes.begin() + krv::kMidiStringOffset + 3,
                           Record(c).bytes.begin()))
        << c;
  }

  // Cancel during a whole download: the transfer stops, the rest of the device is left.
  // The wire is paced (at ten times the MIDI rate); the window handles the click while
  // the transfer waits, once the first frames have reached the device.
  App().Emulator()->SetClock(&App().DeviceLink().clock);
  App().Emulator()->SetPacing(10 * krv::kDinBytesPerSecond);
  const ControlRecord lastBefore = krv::RecordAt(device, 20, 66);
  bool cancelUsable = false;
  const int64_t sentBefore = App().Emulator()->bytesToDevice;
  wxTimer user;
  user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (App().Emulator()->bytesToDevice < sentBefore + 200) return;
    user.Stop();
    cancelUsable =
        Find<wxButton>(ID_CANCEL_BUTTON)->IsEnabled() && !Editor()->Notebook()->IsEnabled();
    Click(ID_CANCEL_BUTTON);
  });
  user.Start(2);
  // The wait that Cancel ended is reported once.
  wxTEST_DIALOG(Click(ID_DOWNLOAD_ALL_BUTTON),
                ExpectMessage("Click YES button to also Download*", "Info", wxID_NO),
                ExpectMessage("No answer received", "KRV MIDI Error"));
  EXPECT_TRUE(cancelUsable);
  EXPECT_EQ(krv::RecordAt(device, 20, 66), lastBefore);
  EXPECT_FALSE(App().Link().transferBusy);
  EXPECT_FALSE(Find<wxButton>(ID_CANCEL_BUTTON)->IsEnabled());
  EXPECT_TRUE(Editor()->Notebook()->IsEnabled());
  App().Emulator()->SetClock(nullptr);
}

// Every text of the editor readable in full under GTK: labels, check boxes, buttons,
// radio items and tabs get the width their text asks for inside their control, fields
// and lists have room for their longest value, and nothing reaches past its page or the
// window. Checked page by page, as GTK lays out only the page shown, and with the texts
// that change: Jump/Hook and Push/Toggle, the infrared and ribbon names, the device
// displays.
class Readability : public EditorPages {
 protected:
  // The texts that do not fit, one line each.
  std::vector<std::string> CutTexts() {
    std::set<std::string> cut;
    // The editor's own rectangle overlaps the window's edges by a pixel, as placed; what
    // it holds must lie inside.
    const wxSize client = Frame()->GetClientSize();
    const wxSize holds = Editor()->GetSizer()->CalcMin();
    if (holds.x > client.x || Editor()->GetPosition().y + holds.y > client.y)
      cut.insert("the editor reaches past the window");
    const int shown = Editor()->Notebook()->GetSelection();
    for (size_t page = 0; page < Editor()->Notebook()->GetPageCount(); ++page) {
      Editor()->Notebook()->SetSelection(page);
      // The fonts of the windows the page brings up are GTK's at its next frame.
      WaitForFrame(Editor());
      Walk(Editor(), cut);
    }
    Editor()->Notebook()->SetSelection(shown);
    return std::vector<std::string>(cut.begin(), cut.end());
  }

 private:
  static std::string Name(wxWindow* w) {
    return wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " " +
           std::to_string(w->GetId());
  }

  // The longest value a field or list shows.
  static wxString LongestValue(wxWindow* w) {
    std::vector<wxString> values;
    if (auto* list = dynamic_cast<wxItemContainerImmutable*>(w))
      for (unsigned i = 0; i < list->GetCount(); ++i) values.push_back(list->GetString(i));
    if (auto* combo = wxDynamicCast(w, wxComboBox)) values.push_back(combo->GetValue());
    if (auto* spin = wxDynamicCast(w, wxSpinCtrl))
      values.push_back(wxString::Format("%d", spin->GetMax()));
    switch (w->GetId()) {
      case ID_MIDI_STRING:
        values.push_back(wxString(42, 'D'));
        break;
      case ID_LCD_STRING:
        values.push_back(wxString(16, 'W'));
        break;
      case ID_GROUP_NAME:
        values.push_back(wxString(14, 'W'));
        break;
      case ID_TEMPO:
        values.push_back("255");
        break;
      case ID_FIXED_CHANNEL:
        values.push_back("krv channel");
        values.push_back("No channel");
        break;
    }
    wxString longest;
    for (const wxString& v : values)
      if (w->GetTextExtent(v).x > w->GetTextExtent(longest).x) longest = v;
    return longest;
  }

  // The entry of a text field, spin or combo box.
  static GtkEntry* EntryOf(wxWindow* w) {
    GtkWidget* widget = static_cast<GtkWidget*>(w->GetHandle());
    if (GTK_IS_COMBO_BOX(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_ENTRY(widget) ? GTK_ENTRY(widget) : nullptr;
  }

  // GTK's labels inside `widget` that ask for more width than they got, or that lie
  // outside `owner`, the control's own widget.
  static void ShortLabels(GtkWidget* widget, GtkWidget* owner, const std::string& name,
                          std::set<std::string>& cut) {
    if (!gtk_widget_get_mapped(widget)) return;
    if (GTK_IS_LABEL(widget)) {
      int minimum = 0, natural = 0;
      gtk_widget_get_preferred_width(widget, &minimum, &natural);
      const int width = gtk_widget_get_allocated_width(widget);
      const int height = gtk_widget_get_allocated_height(widget);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      gtk_widget_translate_coordinates(widget, owner, 0, 0, &x0, &y0);
      gtk_widget_translate_coordinates(widget, owner, width, height, &x1, &y1);
      const std::string text = gtk_label_get_text(GTK_LABEL(widget));
      if (width < natural)
        cut.insert(name + " text \"" + text + "\" is " + std::to_string(width) + " wide, needs " +
                   std::to_string(natural));
      if (x0 < 0 || y0 < 0 || x1 > gtk_widget_get_allocated_width(owner) ||
          y1 > gtk_widget_get_allocated_height(owner))
        cut.insert(name + " text \"" + text + "\" reaches past its control");
    }
    if (GTK_IS_CONTAINER(widget)) {
      struct Args {
        GtkWidget* owner;
        const std::string* name;
        std::set<std::string>* cut;
      } args{owner, &name, &cut};
      gtk_container_forall(
          GTK_CONTAINER(widget),
          [](GtkWidget* child, gpointer data) {
            auto* a = static_cast<Args*>(data);
            ShortLabels(child, a->owner, *a->name, *a->cut);
          },
          &args);
    }
  }

  static void Walk(wxWindow* parent, std::set<std::string>& cut) {
    const wxRect inside(wxPoint(0, 0), parent->GetClientSize());
    for (wxWindow* w : parent->GetChildren()) {
      if (!w->IsShownOnScreen()) continue;
      // A long file path is shortened at its start, keeping the file name.
      if (w->GetId() == ID_LIBRARY_DISPLAY) continue;
      const std::string name = Name(w);
      if (!wxDynamicCast(parent, wxNotebook) && !inside.Contains(w->GetRect()))
        cut.insert(name + " reaches past its parent");
      if (auto* notebook = wxDynamicCast(w, wxNotebook)) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
          ShortLabels(gtk_notebook_get_tab_label(
                          GTK_NOTEBOOK(notebook->GetHandle()),
                          static_cast<GtkWidget*>(notebook->GetPage(i)->GetHandle())),
                      static_cast<GtkWidget*>(notebook->GetHandle()), name, cut);
        Walk(w, cut);
        continue;
      }
      if (!wxDynamicCast(w, wxControl)) {
        Walk(w, cut);
        continue;
      }
      // Labelled controls get their best size; fields are measured by their text area
      // below (their best sizes ask for more than GTK draws).
      const bool labelled = wxDynamicCast(w, wxStaticText) || wxDynamicCast(w, wxCheckBox) ||
                            wxDynamicCast(w, wxButton) || wxDynamicCast(w, wxRadioBox) ||
                            wxDynamicCast(w, wxRadioButton) || wxDynamicCast(w, wxChoice);
      w->InvalidateBestSize();
      const wxSize size = w->GetSize(), best = w->GetBestSize();
      if (labelled && (size.x < best.x || size.y < best.y))
        cut.insert(name + " is " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                   ", needs " + std::to_string(best.x) + "x" + std::to_string(best.y));
      GtkWidget* own = static_cast<GtkWidget*>(w->GetHandle());
      ShortLabels(own, own, name, cut);
      if (GtkEntry* entry = EntryOf(w)) {
        const wxString longest = LongestValue(w);
        GdkRectangle area;
        gtk_entry_get_text_area(entry, &area);
        PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(entry), longest.utf8_str());
        int textWidth = 0, textHeight = 0;
        pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
        g_object_unref(layout);
        if (area.width < textWidth)
          cut.insert(name + " shows " + std::to_string(area.width) + " pixels, \"" +
                     longest.utf8_string() + "\" needs " + std::to_string(textWidth));
      }
    }
  }
};

TEST_F(Readability, EveryTextFitsInEveryState) {
  Start();
  EXPECT_EQ(CutTexts(), std::vector<std::string>{}) << "at start-up";

  const struct {
    const char* firmware;
    const char* hardware;
    int control;
    const char* state;
  } cases[] = {
      {"1.8", "2.0", 16, "a knob: Control mode, Jump and Hook"},
      {"1.8", "1.0", 2, "a transport button, the infrared controller"},
      {"1.8", "1.2", 58, "Button 0: Button mode, Push and Toggle"},
      {"1.7", "2.0", 16, "a knob with one analog mode for all"},
  };
  for (const auto& c : cases) {
    Offline(c.firmware, c.hardware);
    Select({c.control});
    EXPECT_EQ(CutTexts(), std::vector<std::string>{}) << c.state;
  }
  Select({16, 17});
  EXPECT_EQ(CutTexts(), std::vector<std::string>{}) << "two knobs";

  Click(ID_OFFLINE_MODE, false);
  wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
  ASSERT_TRUE(App().Link().connected);
  EXPECT_EQ(CutTexts(), std::vector<std::string>{}) << "connected, the device displays filled";
}

// From the second start on, the notebook's size is known and only the page on view is
// built at start-up; the others are built as they come up. A page built late must be the
// page built at start-up: the same windows, texts, values, states, colours and places.
// The pages are left unbuilt until they come up (not built while the editor is idle)
// unless a test asks for it.
class LazyPages : public EditorPages {
 protected:
  void SetUp() override { LazyNotebook::SetBuildWhenIdle(false); }
  void TearDown() override {
    EditorPages::TearDown();
    LazyNotebook::SetBuildWhenIdle(true);
  }

  // A start after a first run (a stored notebook size), the pages left unbuilt being built
  // while the editor is idle.
  void StartBuildingWhenIdle() {
    LazyNotebook::SetBuildWhenIdle(true);
    Stop();
    if (wxFileExists(SettingsFile())) wxRemoveFile(SettingsFile());
    App().Startup({"krv-editor"});
    m_started = true;
  }
  // Which pages are built, "10000": the first only.
  std::string BuiltPages() {
    std::string pages;
    for (size_t p = 0; p < 5; ++p) pages += Editor()->PageBuilt(p) ? '1' : '0';
    return pages;
  }

  // Everything a user can see of the windows on the five pages, one line per window.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> lines;
    wxNotebook* notebook = Editor()->Notebook();
    for (size_t p = 0; p < notebook->GetPageCount(); ++p) {
      notebook->SetSelection(p);
      Pump();
      Describe(notebook->GetPage(p), lines);
    }
    notebook->SetSelection(0);
    Pump();
    return lines;
  }

  static void Describe(wxWindow* parent, std::vector<std::string>& lines) {
    for (wxWindow* w : parent->GetChildren()) {
      wxString line = wxString::Format(
          "%s %d \"%s\" shown %d enabled %d colour %s tip \"%s\" at %d,%d size %dx%d",
          w->GetClassInfo()->GetClassName(), w->GetId(), w->GetLabel(), w->IsShown(),
          w->IsThisEnabled(), w->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX),
          w->GetToolTipText(), w->GetPosition().x, w->GetPosition().y, w->GetSize().x,
          w->GetSize().y);
      if (auto* text = wxDynamicCast(w, wxTextCtrl)) line << " value \"" << text->GetValue() << '"';
      if (auto* spin = wxDynamicCast(w, wxSpinCtrl)) line << " value " << spin->GetValue();
      if (auto* box = wxDynamicCast(w, wxCheckBox)) line << " checked " << box->GetValue();
      if (auto* radio = wxDynamicCast(w, wxRadioButton)) line << " on " << radio->GetValue();
      if (auto* combo = wxDynamicCast(w, wxComboBox))
        line << " text \"" << combo->GetValue() << '"';
      if (auto* list = dynamic_cast<wxItemContainerImmutable*>(w)) {
        line << " selection " << list->GetSelection() << " of";
        for (const wxString& item : list->GetStrings()) line << " \"" << item << '"';
      }
      lines.push_back(line.utf8_string());
      Describe(w, lines);
    }
  }

  // The state the test looks at: offline with older versions, the defaults, a knob of
  // group 3 with values of its own.
  void Arrange() {
    Offline("1.6", "1.0");
    Command(ID_LOAD_DEFAULT);
    SelectGroup(3);
    ControlRecord& knob = Record(20);
    knob.setCurve(2);
    knob.setMinValue(5);
    knob.setChannelPos(2);
    SetString(knob, {0xB0, 0x07, 0x00});
    Lib().globals.setTempo(100);
    Select({20});
  }

  // Two starts, each from a first run's settings.
  void Restart() {
    Stop();
    if (wxFileExists(SettingsFile())) wxRemoveFile(SettingsFile());
    Start();
  }
};

TEST_F(LazyPages, APageBuiltWhenItComesUpIsThePageBuiltAtStartUp) {
  Start();
  for (size_t p = 0; p < 5; ++p) EXPECT_TRUE(Editor()->PageBuilt(p)) << "first run, page " << p;
  ASSERT_TRUE(wxFileExists(NotebookSizeCache::Path()));
  const wxSize notebook = Editor()->Notebook()->GetMinSize();
  const wxSize client = Frame()->GetClientSize();
  Arrange();
  const std::vector<std::string> early = Snapshot();

  Restart();
  EXPECT_TRUE(Editor()->PageBuilt(0));
  for (size_t p = 1; p < 5; ++p) EXPECT_FALSE(Editor()->PageBuilt(p)) << "page " << p;
  EXPECT_EQ(Editor()->Notebook()->GetMinSize(), notebook);
  EXPECT_EQ(Frame()->GetClientSize(), client);
  Arrange();
  for (size_t p = 1; p < 5; ++p) EXPECT_FALSE(Editor()->PageBuilt(p)) << "arranged, page " << p;
  const std::vector<std::string> late = Snapshot();
  EXPECT_EQ(late, early);
  EXPECT_EQ(Frame()->GetClientSize(), client);

  // The late pages' fields and spins change the library as the early ones do.
  Spin(ID_MAX_VALUE, 99);
  Type(ID_MIDI_STRING, "903C");
  EXPECT_EQ(Record(20).maxValue(), 99);
  EXPECT_EQ(String(Record(20)), (std::vector<uint8_t>{0x90, 0x3C}));
}

// Built while the editor is idle, one page per idle event from the second on, a page is
// the page built at start-up, and its first showing builds nothing.
TEST_F(LazyPages, ThePagesNotBuiltAreBuiltOnePerIdleEvent) {
  Start();
  Arrange();
  const std::vector<std::string> early = Snapshot();

  StartBuildingWhenIdle();
  EXPECT_EQ(BuiltPages(), "10000") << "started";
  const char* const afterIdle[] = {"10000", "11000", "11100", "11110", "11111", "11111"};
  for (const char* expected : afterIdle) {
    wxTheApp->ProcessIdle();
    EXPECT_EQ(BuiltPages(), expected);
  }
  Pump();
  Arrange();
  // Every page's windows as the idle events made them: the showings below build none.
  std::vector<std::vector<wxWindow*>> windows;
  for (size_t p = 0; p < 5; ++p) {
    const wxWindowList& children = Editor()->Notebook()->GetPage(p)->GetChildren();
    windows.emplace_back(children.begin(), children.end());
    ASSERT_FALSE(windows.back().empty()) << "page " << p;
  }
  EXPECT_EQ(Snapshot(), early);
  for (size_t p = 0; p < 5; ++p) {
    const wxWindowList& children = Editor()->Notebook()->GetPage(p)->GetChildren();
    EXPECT_EQ(std::vector<wxWindow*>(children.begin(), children.end()), windows[p]) << "page " << p;
  }
}

// While a device operation runs beside the window, the idle events build no page (each
// build is 10 to 50 ms in which a click would wait); the building goes on after its end.
TEST_F(LazyPages, NoPageIsBuiltWhileATransferRuns) {
  Start();
  StartBuildingWhenIdle();
  wxTheApp->ProcessIdle();  // the window's first idle moment builds nothing
  App().Link().transferBusy = true;
  Editor()->UpdateBusyState();
  for (int i = 0; i < 5; ++i) wxTheApp->ProcessIdle();
  EXPECT_EQ(BuiltPages(), "10000") << "during the transfer";
  App().Link().transferBusy = false;
  Editor()->UpdateBusyState();
  wxTheApp->ProcessIdle();
  EXPECT_EQ(BuiltPages(), "11000") << "after it";
}

// The keyboard focus starts in the first field of the page on view (the MIDI In list), as
// it does when a page is added to the notebook whole, on a first start (every page built)
// and on a later one (the page on view only): not on the page itself, which the notebook
// focused while the page was still empty.
TEST_F(LazyPages, TheFocusStartsInTheFirstFieldOfThePageOnView) {
  for (const char* start : {"first start", "later start"}) {
    if (std::string(start) == "first start")
      Start();
    else
      Restart();
    GtkWidget* frame = static_cast<GtkWidget*>(Frame()->GetHandle());
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(frame));
    GtkWidget* list = static_cast<GtkWidget*>(Find<wxComboBox>(ID_MIDI_IN)->GetHandle());
    ASSERT_NE(focus, nullptr) << start;
    EXPECT_TRUE(focus == list || gtk_widget_is_ancestor(focus, list))
        << start << ": the focus is on a " << G_OBJECT_TYPE_NAME(focus);
  }
}

// The toolkit styles only what it shows: the widgets of the pages not on view, changed
// while hidden, are styled while the editor is idle, so that a page's first showing does
// not restyle its check boxes and radio buttons (the theme's check marks drawn anew from
// their pictures: most of a tab click, 10-25 ms). Both starts: every page built at
// start-up, and the pages built while idle.
TEST_F(LazyPages, APageComesUpWithItsCheckBoxesStyled) {
  LazyNotebook::SetBuildWhenIdle(true);
  struct Count {
    static void Connect(GtkWidget* widget, int* restyles) {
      if (GTK_IS_CHECK_BUTTON(widget))
        g_signal_connect_swapped(widget, "style-updated", G_CALLBACK(+[](int* n) { ++*n; }),
                                 restyles);
      if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer n) { Connect(child, static_cast<int*>(n)); }, restyles);
    }
  };
  const auto settle = [&] {
    for (int i = 0; i < 40 && !Editor()->PagesReady(); ++i) WaitForFrame(Editor());
    EXPECT_TRUE(Editor()->PagesReady());
  };
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "every page built at start-up" : "pages built while idle");
    if (first)
      Start();
    else
      Restart();
    settle();
    // The pages not on view change while hidden: versions, values, agreement.
    Arrange();
    settle();
    int restyles[5] = {};
    for (size_t p = 1; p < 5; ++p)
      Count::Connect(static_cast<GtkWidget*>(Editor()->Notebook()->GetPage(p)->GetHandle()),
                     &restyles[p]);
    for (size_t p = 1; p < 5; ++p) {
      Editor()->Notebook()->SetSelection(p);
      WaitForFrame(Editor());
      EXPECT_EQ(restyles[p], 0) << "page " << p;
    }
  }
}

TEST_F(LazyPages, TheCheckReadsTheFieldsOfPagesNotBuilt) {
  Start();
  Restart();
  ASSERT_FALSE(Editor()->PageBuilt(krv::kRealtimePage));
  Offline("1.8");
  Command(ID_LOAD_DEFAULT);
  Lib().globals.setTempo(250);
  Editor()->ShowGlobalParameters();
  // The check reads the tempo the field would show from the library, without building the
  // page, and finds it too high as it does with every page built; the tempo it puts back
  // is what the page shows when it comes up.
  wxTEST_DIALOG(Click(ID_CHECK_ALL_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK));
  EXPECT_FALSE(Editor()->PageBuilt(krv::kRealtimePage));
  EXPECT_EQ(krv::TempoText(Lib().globals), "255");
  Editor()->Notebook()->SetSelection(krv::kRealtimePage);
  Pump();
  EXPECT_EQ(Find<wxTextCtrl>(ID_TEMPO)->GetValue(), "255");
}

TEST_F(LazyPages, APageBuiltWhileATransferRunsLeavesTheMenusAndToolbarClosed) {
  Start();
  Restart();
  Offline("1.8");
  Command(ID_LOAD_DEFAULT);
  // The check of a Download All asks the editor state, not the MIDI string field, what is
  // typed: nothing while its page was never built, and no page is built for it.
  App().Link().transferBusy = true;
  Editor()->UpdateBusyState();
  ASSERT_FALSE(Editor()->PageBuilt(krv::kUserPage));
  EXPECT_FALSE(App().EditorState().inputs.typedMidiString.has_value());
  EXPECT_FALSE(Editor()->PageBuilt(krv::kUserPage));
  // A page built all the same while the transfer runs takes the device state's parts of
  // the page only.
  Editor()->BuildPage(krv::kUserPage);
  EXPECT_EQ(Find<wxTextCtrl>(ID_MIDI_STRING)->GetValue(),
            wxString::FromUTF8(krv::FormatMidiString(Record(App().EditorState().currentControl))));
  for (size_t i = 0; i < Frame()->GetMenuBar()->GetMenuCount(); ++i)
    EXPECT_FALSE(Frame()->GetMenuBar()->IsEnabledTop(i)) << "menu " << i;
  EXPECT_FALSE(Frame()->GetToolBar()->IsEnabled());
  EXPECT_FALSE(Editor()->Notebook()->IsEnabled());
  App().Link().transferBusy = false;
  Editor()->UpdateBusyState();
  EXPECT_TRUE(Frame()->GetMenuBar()->IsEnabledTop(0));
}

TEST_F(LazyPages, TheGlobalPagesEditButtonAsksTheCurveOfTheUserPage) {
  Start();
  Restart();
  Offline("1.8");
  Command(ID_LOAD_DEFAULT);
  Record(16).setCurve(static_cast<int>(krv::CurveModel::User1));
  Select({16});
  Editor()->Notebook()->SetSelection(krv::kGlobalPage);
  Pump();
  ASSERT_FALSE(Editor()->PageBuilt(krv::kUserPage));
  Click(ID_GLOBAL_CURVES_EDIT);
  Pump();
  ASSERT_NE(App().MadeUserCurves(), nullptr);
  EXPECT_TRUE(App().MadeUserCurves()->IsShown());
  EXPECT_EQ(App().MadeUserCurves()->Notebook()->GetSelection(), 0);
  App().MadeUserCurves()->Hide();
}

TEST_F(LazyPages, AStoredSizeThatDoesNotHoldIsMendedWhenThePageComesUp) {
  Start();
  const wxSize needed = Editor()->Notebook()->GetMinSize();
  const wxSize client = Frame()->GetClientSize();
  Stop();

  // Stored under another key, out of range, or a damaged file: every page is built at
  // start-up, and this run's size stored.
  // The first file is well formed, with a size that would hold, but written for another
  // build: only its key keeps it from being used.
  const std::string otherKey =
      krv::FormatNotebookSizeFile("another build", krv::NotebookSize{needed.x + 10, needed.y + 10});
  const char* const files[] = {
      otherKey.c_str(),
      nullptr,  // this run's key, a width of 99999
      "krv-editor notebook size\n\x01\xff[[[=\n\nKey\n=",
  };
  for (const char* text : files) {
    SCOPED_TRACE(text ? text : "too wide");
    Stop();
    if (text) {
      wxFile file(NotebookSizeCache::Path(), wxFile::write);
      ASSERT_TRUE(file.Write(text, strlen(text)));
    } else {
      NotebookSizeCache::Write(wxSize(99999, needed.y));
    }
    Restart();
    for (size_t p = 0; p < 5; ++p) EXPECT_TRUE(Editor()->PageBuilt(p)) << "page " << p;
    EXPECT_EQ(Editor()->Notebook()->GetMinSize(), needed);
    wxSize size;
    EXPECT_TRUE(NotebookSizeCache::Read(&size));
    EXPECT_EQ(size, needed);
  }

  // Too small for the widest page (a size from another layout): the notebook and the
  // window grow as that page comes up, and the size is stored again.
  NotebookSizeCache::Write(wxSize(820, needed.y));
  Restart();
  ASSERT_FALSE(Editor()->PageBuilt(krv::kUserPage));
  Editor()->Notebook()->SetSelection(krv::kUserPage);
  Pump();
  EXPECT_EQ(Editor()->Notebook()->GetMinSize(), needed);
  EXPECT_EQ(Frame()->GetClientSize(), client);
  wxSize stored;
  ASSERT_TRUE(NotebookSizeCache::Read(&stored));
  EXPECT_EQ(stored, needed);
}

// What stands at the stored size's place and is not the editor's (a link to a file of the
// user, a pipe, a file of the user) is neither read nor replaced: one warning, every page
// built at start-up as without a stored size, and the editor comes up (a pipe would block it).
TEST_F(LazyPages, AFileNotOursAtTheStoredSizesPlaceIsLeftAlone) {
  const std::string path = NotebookSizeCache::Path().utf8_string();
  const std::string notes =
      wxFileName(NotebookSizeCache::Path()).GetPath().utf8_string() + "/notes.txt";
  const struct {
    const char* what;
    std::function<int()> make;
    const char* problem;
  } places[] = {
      {"link", [&] { return ::symlink(notes.c_str(), path.c_str()); },
       "a symbolic link, not a regular file"},
      {"pipe", [&] { return ::mkfifo(path.c_str(), 0600); }, "a pipe, not a regular file"},
      {"the user's file",
       [&] {
         wxFile file(NotebookSizeCache::Path(), wxFile::write);
         return file.Write("my notes\n1054 298\n") ? 0 : -1;
       },
       "not a file of this program"},
  };
  Start();
  const wxSize needed = Editor()->Notebook()->GetMinSize();
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    Stop();
    {
      wxFile file(wxString::FromUTF8(notes), wxFile::write);
      ASSERT_TRUE(file.Write("my notes\n"));
    }
    wxRemoveFile(NotebookSizeCache::Path());
    ASSERT_EQ(place.make(), 0);
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    {
      LoggedWarnings warnings;
      Restart();
      for (size_t p = 0; p < 5; ++p) EXPECT_TRUE(Editor()->PageBuilt(p)) << "page " << p;
      EXPECT_EQ(Editor()->Notebook()->GetMinSize(), needed);
      // The first page coming up again stores nothing either, and says nothing more.
      Editor()->Notebook()->SetSelection(krv::kUserPage);
      Pump();
      EXPECT_EQ(warnings.Texts(), std::vector<wxString>{wxString::FromUTF8(
                                      path + ": " + place.problem + "; left as it is")});
    }
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    wxFile file(wxString::FromUTF8(notes));
    wxString text;
    ASSERT_TRUE(file.ReadAll(&text));
    EXPECT_EQ(text, "my notes\n");
  }
  wxRemoveFile(wxString::FromUTF8(notes));
}

// With KRV_SCREENSHOT_DIR set, a picture of the main window per page is left there, and
// of the assignment pages with a transport button and with two differing knobs.
TEST_F(EditorPages, Screenshots) {
  wxString dir;
  if (!wxGetEnv("KRV_SCREENSHOT_DIR", &dir)) GTEST_SKIP() << "KRV_SCREENSHOT_DIR not set";
  Start();
  auto shoot = [&](const char* name) {
    Frame()->Raise();
    for (int i = 0; i < 20; ++i) {
      Frame()->Refresh();
      Frame()->Update();
      Pump();
      wxMilliSleep(10);
    }
    // Read from the screen each time: the toolkit's screen context keeps its first picture.
    const wxRect r = Frame()->GetScreenRect();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
    ASSERT_NE(shot, nullptr);
    const wxString path = dir + "/editor-" + name + ".png";
    EXPECT_TRUE(gdk_pixbuf_save(shot, path.utf8_str(), "png", nullptr, nullptr));
    g_object_unref(shot);
  };
  shoot("no-device");
  Offline("1.8", "2.0");
  Command(ID_LOAD_DEFAULT);
  Record(17).setCurve(3);
  Select({16});
  for (int page = 0; page < 5; ++page) {
    Editor()->Notebook()->SetSelection(page);
    shoot(wxString::Format("page%d", page).c_str());
  }
  Select({2});
  shoot("page3-transport");
  Select({16, 17});
  Editor()->Notebook()->SetSelection(4);
  shoot("page4-two-knobs");
}

}  // namespace
