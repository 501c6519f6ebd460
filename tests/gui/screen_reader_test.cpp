// What a screen reader gets: every window of the editor read through the accessibility bus
// as an assistive program reads it. A field that takes the keyboard focus and has no name
// is announced as "text" or "combo box" alone: its user cannot tell what it is for.
//
// ctest runs these under a session bus of their own (dbus-run-session), which starts the
// accessibility bus when the toolkit asks for it.

#include <gtk/gtk.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <set>

#include "base/command_ids.h"
#include "device/emulator.h"
#include "device/link_clock.h"
#include "dialogs/group_range_warning_dialog.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "dialogs/user_curves_dialog.h"
#include "model/control_message.h"
#include "model/reporter.h"
#include "panel/krv_view.h"
#include "tests/gui/accessible_tree.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/x_pointer.h"

namespace {

std::string Dump(const AccessibleNode& tree) {
  std::string text;
  for (const AccessibleNode* n : tree.FindAll([](const AccessibleNode&) { return true; }))
    text += n->path + (n->focusable ? " (focusable)" : "") + "\n";
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// Runs `action` from inside the modal loop of the next dialog shown, once it is on screen.
// A dialog the action left open is closed a few seconds later, so that a failure does not
// hang the run.
class InsideModal : public wxTimer {
 public:
  explicit InsideModal(std::function<void()> action) : m_action(std::move(action)) { Start(50); }
  void Notify() override {
    ++m_ticks;
    // A few ticks: the dialog is shown and drawn (a native message box is no wx window to
    // ask whether it is).
    if (m_ticks == 6) {
      m_action();
      done = true;
    } else if (m_ticks > 60) {
      Stop();
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d && d->IsModal()) d->EndModal(wxID_CANCEL);
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next)
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
          gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
      g_list_free(windows);
    }
  }
  bool done = false;

 private:
  std::function<void()> m_action;
  int m_ticks = 0;
};

class ScreenReader : public EditorSession {
 protected:
  void SetUp() override {
    const std::string why = accessibility::Unavailable();
    if (why.empty()) return;
    if (getenv("KRV_NEED_ACCESSIBILITY")) FAIL() << "no accessibility bus: " << why;
    GTEST_SKIP() << "no accessibility bus: " << why;
  }

  void StartConnected() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Optional());  // new-firmware notice
    ASSERT_TRUE(App().Link().connected);
    Command(ID_LOAD_DEFAULT);
    Pump();
  }

  std::string MainTitle() { return Frame()->GetTitle().utf8_string(); }

  // The window read whole, or a failure that names the windows there are.
  AccessibleNode Window(const std::string& name) {
    std::optional<AccessibleNode> window;
    window = accessibility::ReadWindow(name);
    if (!window) {
      ADD_FAILURE() << "no window '" << name << "' on the accessibility bus; there are:\n"
                    << Lines(accessibility::WindowNames());
      return AccessibleNode();
    }
    return *window;
  }

  // The window's focusable fields without a name, collected under the window's label.
  void CollectUnnamed(const std::string& label, const AccessibleNode& window) {
    for (const std::string& field : accessibility::UnnamedFields(window))
      if (m_unnamedPaths.insert(field).second) m_unnamed.push_back(label + ": " + field);
    ++m_windowsRead;
  }

  std::vector<std::string> m_unnamed;
  std::set<std::string> m_unnamedPaths;
  int m_windowsRead = 0;
};

// Every window of the editor, each page of the main window shown in turn, read through the
// bus: every field that takes the focus has a name.
TEST_F(ScreenReader, EveryFieldOfEveryWindowHasAName) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());

  wxNotebook* pages = Editor()->Notebook();
  for (size_t p = 0; p < pages->GetPageCount(); ++p) {
    pages->SetSelection(p);
    WaitForFrame(Frame());
    const AccessibleNode main = Window(MainTitle());
    // The page's tab is there, by its title, and is the one selected.
    wxString tab = pages->GetPageText(p);
    tab.Replace("&&", "&");
    const std::string title = tab.utf8_string();
    EXPECT_NE(
        main.Find([&](const AccessibleNode& n) { return n.role == "page tab" && n.name == title; }),
        nullptr)
        << title;
    CollectUnnamed("main window, page '" + title + "'", main);
  }

  // The MIDI monitor, the user curves editor and Learn, each shown as the user shows them.
  Command(ID_MIDI_MONITOR);
  WaitForFrame(App().MadeMonitor());
  CollectUnnamed("MIDI monitor", Window(MidiMonitorWindow::kTitle));
  App().MadeMonitor()->Close();

  App().UserCurves()->ShowCurve(0);
  WaitForFrame(App().UserCurves());
  CollectUnnamed("user curves", Window(App().UserCurves()->GetTitle().utf8_string()));
  App().UserCurves()->Hide();

  Command(ID_LEARN);
  ASSERT_NE(App().MadeLearnDialog(), nullptr);
  WaitForFrame(App().MadeLearnDialog());
  CollectUnnamed("Learn", Window(LearnDialog::kTitle));
  ASSERT_TRUE(accessibility::PressButton(LearnDialog::kTitle, "Cancel"));
  Pump();
  EXPECT_FALSE(App().MadeLearnDialog()->IsShown()) << "Cancel pressed through the bus";

  // The modal ones: read from inside their modal loops, then answered through the bus.
  GroupRangeWarningDialog* warning = App().GroupWarning();
  const std::string warningTitle = warning->GetTitle().utf8_string();
  InsideModal readWarning([&] {
    const AccessibleNode tree = Window(warningTitle);
    CollectUnnamed("group range warning", tree);
    EXPECT_TRUE(accessibility::PressButton(warningTitle, "Ok")) << Dump(tree);
  });
  warning->ShowGroupRangeWarning(true, true, 2, 5);
  EXPECT_TRUE(readWarning.done);

  krv::MessageAnswer answer = krv::MessageAnswer::Ok;
  InsideModal readBox([&] {
    // GTK names a message box after its kind, as a reader announces it, not its caption.
    CollectUnnamed("message box", Window("Question"));
    EXPECT_TRUE(accessibility::PressButton("Question", "Cancel"));
  });
  answer = App().Reporter().Report(
      krv::Message(krv::MessageKind::Question, "Save the changes first?", krv::kInfoCaption,
                   krv::MessageButtons::SaveDiscardCancel, krv::MessageIcon::Question));
  EXPECT_TRUE(readBox.done);
  EXPECT_EQ(answer, krv::MessageAnswer::Cancel) << "Cancel pressed through the bus";

  EXPECT_EQ(m_windowsRead, static_cast<int>(pages->GetPageCount()) + 5);
  EXPECT_TRUE(m_unnamed.empty()) << m_unnamed.size() << " fields without a name:\n"
                                 << Lines(m_unnamed);
}

// The fields of every page of the main window as a reader names them, page by page in the
// order of the tree: each by its label (the lists that a radio button chooses by what they
// list), a combo box's typing field as the combo box.
TEST_F(ScreenReader, PageFieldsAreReadByTheirLabels) {
  StartConnected();
  WaitForFrame(Frame());
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Preferences",
       {"combo box: Midi In", "text: Midi In", "combo box: Midi Out", "text: Midi Out",
        "push button: Connect to KRV ...", "push button: Rescan MIDI devices",
        "check box: Ignore MIDI assignments Programming/Uploading",
        "check box: Ignore LCD strings Programming/Uploading",
        "check box: Force programming undefined controls",
        "check box: Sync Korvane group from software", "spin button: From Goup",
        "spin button: To Goup", "check box: Offline mode", "combo box: Firmware",
        "combo box: Hardware"}},
      {"Global parameters",
       {"text: Group name",
        "check box: USB In",
        "check box: USB Out 1",
        "check box: MIDI In",
        "check box: MIDI Out 1",
        "radio button: Filter All",
        "radio button: Realtime",
        "radio button: Filter Off",
        "check box: Send scenes from received Prog. Change",
        "combo box: Video mode",
        "combo box: Analog mode",
        "check box: Enable LFO",
        "check box: Enable Arpp",
        "check box: Enable Motion",
        "combo box: Current",
        "combo box: Operating mode",
        "check box: Enable Mackie/Logic faders feedback",
        "check box: Enable Ribbon controller",
        "check box: MIDI and USB Outs",
        "check box: KRV channel insertion",
        "radio button: Toggle",
        "radio button: Push",
        "push button: Edit"}},
      {"Realtime parameters",
       {"check box: Generate internal Sync.", "combo box: Int Sync Type", "combo box: SMPTE rate",
        "text: Internal tempo (BPM)", "check box: Continuous tempo change",
        "combo box: Ext Sync. source", "check box: Send to MIDI Out 1",
        "check box: Send to MIDI Out 2", "check box: Send also to USB Out",
        "combo box: MIDI Source", "check box: Loop playback", "combo box: Wave type",
        "check box: Enable", "combo box: Sync. mode", "combo box: Arpp. Sync",
        "combo box: Motion Sync", "combo box: LFO Sync"}},
      {"Assign Common & Standard mode",
       {"check box: Auto-send at startup", "check box: Scene exclude",
        "check box: Send to Midi out 1", "check box: Send to Midi out 2",
        "check box: Send also to USB Out", "radio button: Hook", "radio button: Jump",
        "radio button: Note On", "radio button: Control Change", "spin button: CC/Note number"}},
      {"Assign User & Mackie/Logic modes",
       {"push button: Switch to User mode",
        "radio button: Use preset",
        "combo box: Preset gear",
        "text: Preset gear",
        "combo box: Preset parameter",
        "text: Preset parameter",
        "radio button: Use standard template",
        "combo box: Standard template",
        "text: Standard template",
        "check box: Crossfade chained",
        "combo box: Midi delay (milliseconds)",
        "text: Midi delay (milliseconds)",
        "combo box: Chained control",
        "text: Chained control",
        "spin button: Min value",
        "spin button: Max value",
        "check box: Send value as 2 nibbles",
        "spin button: MIDI channel position (N)",
        "spin button: Control value position 1 (V1)",
        "spin button: Control value position 2 (V2)",
        "combo box: Control Curve model",
        "text: Control Curve model",
        "push button: Edit",
        "combo box: Channel",
        "text: Channel",
        "check box: Insert Sysex checksum",
        "spin button: Calculate from byte",
        "text: MIDI string",
        "text: LCD string"}},
  };
  const AccessibleNode main = Window(MainTitle());
  std::vector<std::string> tabs;
  for (const AccessibleNode* tab :
       main.FindAll([](const AccessibleNode& n) { return n.role == "page tab"; })) {
    tabs.push_back(tab->name);
    std::vector<std::string> fields;
    for (const AccessibleNode* field : tab->FindAll([](const AccessibleNode& n) {
           return (n.focusable || n.role == "combo box") && n.role != "page tab";
         }))
      fields.push_back(field->role + ": " + field->name);
    const auto page = std::find_if(expected.begin(), expected.end(),
                                   [&](const auto& e) { return e.first == tab->name; });
    ASSERT_NE(page, expected.end()) << tab->name;
    EXPECT_EQ(fields, page->second) << tab->name;
  }
  EXPECT_EQ(tabs.size(), expected.size());
}

// The front panel is named, and describes the current control; the description follows
// the current control, and the bottom bar reads its numbers with their captions.
TEST_F(ScreenReader, FrontPanelDescribesTheCurrentControl) {
  StartConnected();
  Frame()->Raise();
  WaitForFrame(Frame());
  krv::LcdTextAt(App().Library(), 0, 11) = "Cutoff";
  KRVView* view = App().View();
  const auto clickOn = [&](int control) {
    const wxRect r = view->Item(control).rect;
    const wxPoint p = view->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    const double scale = view->GetContentScaleFactor();
    MoveAndClickAtOnce(wxRound(p.x * scale), wxRound(p.y * scale));
    wxStopWatch watch;
    while (App().EditorState().currentControl != control && watch.Time() < 3000) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    ASSERT_EQ(App().EditorState().currentControl, control);
    Pump();
  };
  const auto panelNode = [&](const AccessibleNode& main) {
    return main.Find([](const AccessibleNode& n) { return n.name == KRVView::kAccessibleName; });
  };
  const auto describe = [&](int control) {
    const krv::EditorState& ed = App().EditorState();
    return krv::DescribeControl(App().Library(), 0, control, ed.firmwareVersion);
  };

  for (int control : {11, 41, 58}) {
    clickOn(control);
    const AccessibleNode main = Window(MainTitle());
    const AccessibleNode* panel = panelNode(main);
    ASSERT_NE(panel, nullptr) << "no '" << KRVView::kAccessibleName << "' in the tree";
    EXPECT_EQ(panel->role, "panel");
    EXPECT_TRUE(panel->focusable);
    EXPECT_EQ(panel->description, describe(control));
    const std::string number = std::to_string(control);
    EXPECT_NE(main.Find([&](const AccessibleNode& n) { return n.name == "CONTROL " + number; }),
              nullptr)
        << number;
    EXPECT_NE(main.Find([&](const AccessibleNode& n) { return n.name == "GROUP 0"; }), nullptr);
  }
  // What the description holds, in words: the knob's name, its message and its LCD text.
  clickOn(11);
  const AccessibleNode main = Window(MainTitle());
  const AccessibleNode* panel = panelNode(main);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->description.rfind("Knob 3 (row 0 - col 3): ", 0), 0u) << panel->description;
  EXPECT_NE(panel->description.find(", LCD 'Cutoff'"), std::string::npos) << panel->description;
}

// The monitor's lines as a reader reads them, cell by cell under the column headers: what
// came (type, number, value, channel) and which control sent it, after the device played
// moves.
TEST_F(ScreenReader, MonitorLinesAreReadCellByCell) {
  StartConnected();
  krv::KorvaneEmulator* device = App().Emulator();
  ASSERT_NE(device, nullptr);
  device->memory = App().Library();
  krv::VirtualLinkClock clock;
  device->SetClock(&clock);
  device->Play({{0, 8, 100, 10}, {0, 41, 64, 10}, {0, 8, 0, 10}});
  Command(ID_MIDI_MONITOR);
  Pump();
  MidiMonitorWindow* monitor = App().MadeMonitor();
  ASSERT_NE(monitor, nullptr);
  for (int i = 0; i < 3; ++i) {
    clock.nowUs += 10 * 1000;
    App().Listening()->Poll();
    Pump();
  }
  monitor->Redraw();
  WaitForFrame(monitor);

  const AccessibleNode window = Window(MidiMonitorWindow::kTitle);
  // A table of GTK's own, with a header and a cell for each column of each line.
  const AccessibleNode* list = window.Find([](const AccessibleNode& n) {
    return n.role == "table" && n.name == MidiMonitorWindow::kListName;
  });
  ASSERT_NE(list, nullptr) << Dump(window);
  EXPECT_TRUE(list->focusable);
  EXPECT_EQ(list->FindAll([](const AccessibleNode& n) { return n.role == "table cell"; }).size(),
            12u);
  // The filter is read by its label.
  EXPECT_NE(window.Find(
                [](const AccessibleNode& n) { return n.role == "combo box" && n.name == "Show"; }),
            nullptr)
      << Dump(window);

  const std::optional<accessibility::TableText> table =
      accessibility::ReadTable(MidiMonitorWindow::kTitle, 0, 10);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->headers, (std::vector<std::string>{"Time", "Bytes", "Meaning", "Control"}));
  ASSERT_EQ(table->rowCount, 3);
  const std::vector<std::vector<std::string>> lines = {
      {"B0 08 64", "Control change 8 = 100, channel 1", "Knob 0 (row 0 - col 0)"},
      {"B0 29 40", "Control change 41 = 64, channel 1", "Slider 1 (col 1)"},
      {"B0 08 00", "Control change 8 = 0, channel 1", "Knob 0 (row 0 - col 0)"},
  };
  ASSERT_EQ(table->rows.size(), lines.size());
  for (size_t row = 0; row < lines.size(); ++row) {
    ASSERT_EQ(table->rows[row].size(), 4u);
    EXPECT_EQ(std::vector<std::string>(table->rows[row].begin() + 1, table->rows[row].end()),
              lines[row])
        << row;
  }
  EXPECT_EQ(table->rows[0][0], "0.000");
}

}  // namespace
