// The editor hearing the device: the emulator plays moves of its controls (in virtual
// time) and the MIDI monitor lists them, Follow the device makes them current, Learn
// assigns them.

#include <wx/display.h>

#include <functional>

#include "base/command_ids.h"
#include "device/link_clock.h"
#include "dialogs/learn_dialog.h"
#include "dialogs/midi_monitor_window.h"
#include "gui_test_support.h"
#include "model/global_fields.h"
#include "model/hex_text.h"
#include "panel/krv_view.h"
#include "tests/gui/x_pointer.h"

namespace {

std::string HexOf(const uint8_t* bytes, size_t n) {
  return krv::FormatHex(bytes, n);
}

class Listen : public EditorSession {
 protected:
  // Connected, the defaults loaded in the editor and in the device; the device plays in
  // the test's time.
  void StartWithDevice() {
    Start();
    wxTEST_DIALOG(Click(ID_CONNECT_BUTTON), wxExpectModal<wxMessageDialog>(wxID_OK).Optional());
    ASSERT_TRUE(App().Link().connected);
    Command(ID_LOAD_DEFAULT);
    Pump();
    Device() = App().Library();
    App().Emulator()->SetClock(&clock);
  }
  krv::Library& Device() { return App().Emulator()->memory; }
  void Play(std::vector<krv::PlayMove> moves) { App().Emulator()->Play(std::move(moves)); }
  // Time passes on the device, and the editor reads what came.
  void Advance(int ms) {
    clock.nowUs += int64_t{ms} * 1000;
    App().Listening()->Poll();
  }
  void Wait(int ms) {
    Advance(ms);
    Pump();
  }
  // A menu command, with the windows it opens shown on the screen.
  void ShowingCommand(int id) {
    Command(id);
    Pump();
  }
  void MenuCheck(int id, bool on) {
    Frame()->MidiMenu()->Check(id, on);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetInt(on);
    event.SetEventObject(Frame());
    Frame()->GetEventHandler()->ProcessEvent(event);
  }
  std::string StringOf(int group, int control) {
    const krv::ControlRecord& r = krv::RecordAt(App().Library(), group, control);
    return HexOf(r.midiString(), r.midiLength());
  }

  krv::VirtualLinkClock clock;
};

TEST_F(Listen, FollowMakesThePlayedControlsCurrentInOrder) {
  StartWithDevice();
  Play({{0, 9, 100, 10}, {0, 20, 50, 10}, {0, 45, 127, 10}, {3, 66, 1, 10}});
  MenuCheck(ID_FOLLOW_DEVICE, true);
  ASSERT_TRUE(App().Listening()->Hearing());
  EXPECT_TRUE(Frame()->MidiMenu()->IsChecked(ID_FOLLOW_DEVICE));
  const krv::EditorState& ed = App().EditorState();
  for (int control : {9, 20, 45}) {
    Advance(10);
    EXPECT_TRUE(App().View()->ActivityTimer(0).IsRunning());  // the input LED is lit
    Pump();
    EXPECT_EQ(ed.currentControl, control);
    EXPECT_EQ(ed.selection, std::vector<int>{control});
    ASSERT_EQ(App().View()->Highlight().GetCount(), 1u);
    EXPECT_EQ(App().View()->Highlight()[0], &App().View()->Item(control));
    EXPECT_EQ(StoredNumber("ControlIndex", -1), control);
  }
  // A move in another group than the editor's names no control of the current group.
  Wait(10);
  EXPECT_EQ(ed.currentControl, 45);

  // Off: the device is no longer heard and moves change nothing.
  MenuCheck(ID_FOLLOW_DEVICE, false);
  EXPECT_FALSE(App().Listening()->Hearing());
  EXPECT_FALSE(App().Emulator()->inputOpen());
}

TEST_F(Listen, LearnAssignsAPlayedControlChangeAndSysEx) {
  StartWithDevice();
  // The device in User mode: a knob sending a Control Change on channel 4, one sending
  // System Exclusive with its value in byte 7.
  krv::SetOperatingModeIndex(Device().globals, krv::Version{1, 8}, 3);
  krv::ControlRecord& cc = krv::RecordAt(Device(), 0, 31);
  const uint8_t ccString[] = {0xB3, 0x11, 0x00};
  std::copy(std::begin(ccString), std::end(ccString), cc.midiString());
  cc.setMidiLength(3);
  cc.setChannelPos(0);
  cc.setValue1Pos(3);
  krv::ControlRecord& sysex = krv::RecordAt(Device(), 0, 30);
  const uint8_t sysexString[] = {0xF0, 0x43, 0x10, 0x00, 0x00, 0x20, 0x00, 0xF7};
  std::copy(std::begin(sysexString), std::end(sysexString), sysex.midiString());
  sysex.setMidiLength(8);
  sysex.setChannelPos(0);
  sysex.setValue1Pos(7);

  App().EditorState().selection = {12};
  App().EditorState().currentControl = 12;
  Play({{0, 31, 77, 10}});
  ShowingCommand(ID_LEARN);
  LearnDialog* dialog = App().MadeLearnDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(App().Listening()->Hearing());
  Wait(10);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(App().Listening()->Hearing());
  EXPECT_EQ(StringOf(0, 12), "B3114D");
  const krv::ControlRecord& learned = krv::RecordAt(App().Library(), 0, 12);
  EXPECT_EQ(learned.channelPos(), 0);
  EXPECT_EQ(learned.value1Pos(), 3);
  EXPECT_EQ(Frame()->EditMenu()->GetLabelText(wxID_UNDO), "Undo Learn");
  // The user-mode page shows the learned string.
  EXPECT_EQ(Find<wxTextCtrl>(ID_MIDI_STRING)->GetValue(), "B3114D");

  // System Exclusive: the first message waits for the second, whose changed byte is the
  // value.
  App().EditorState().selection = {13};
  App().EditorState().currentControl = 13;
  Play({{0, 30, 10, 10}, {0, 30, 20, 10}});
  ShowingCommand(ID_LEARN);
  Wait(10);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dialog->Status().StartsWith("System exclusive received")) << dialog->Status();
  Wait(10);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(StringOf(0, 13), "F043100000200AF7");
  EXPECT_EQ(krv::RecordAt(App().Library(), 0, 13).value1Pos(), 7);

  // Cancel stops waiting; nothing is assigned.
  const krv::Library before = App().Library();
  App().EditorState().selection = {14};
  ShowingCommand(ID_LEARN);
  EXPECT_TRUE(dialog->IsShown());
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  cancel.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(cancel);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(App().Listening()->Hearing());
  Play({{0, 31, 5, 10}});
  Wait(10);
  EXPECT_EQ(App().Library(), before);
}

TEST_F(Listen, TheMonitorListsWhatWasPlayed) {
  StartWithDevice();
  Play({{0, 8, 100, 10}, {0, 41, 64, 10}, {0, 8, 0, 10}});
  ShowingCommand(ID_MIDI_MONITOR);
  MidiMonitorWindow* monitor = App().MadeMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->IsShown());
  EXPECT_TRUE(App().Listening()->Hearing());
  for (int i = 0; i < 3; ++i) Wait(10);
  monitor->Redraw();
  ASSERT_EQ(monitor->ShownCount(), 3u);
  EXPECT_EQ(monitor->LineCount(), 3);
  const char* expected[][3] = {
      {"B0 08 64", "Control change 8 = 100, channel 1", "Knob 0 (row 0 - col 0)"},
      {"B0 29 40", "Control change 41 = 64, channel 1", "Slider 1 (col 1)"},
      {"B0 08 00", "Control change 8 = 0, channel 1", "Knob 0 (row 0 - col 0)"},
  };
  for (size_t line = 0; line < 3; ++line)
    for (int column = 1; column < 4; ++column)
      EXPECT_EQ(monitor->ShownText(line, column), expected[line][column - 1]);
  // Seconds since the first message, to the millisecond.
  EXPECT_EQ(monitor->ShownText(0, 0).utf8_string(), "0.000");

  // A transfer takes the port and gives it back: the monitor hears on afterwards.
  Command(ID_DOWNLOAD_CURRENT);
  Pump();
  EXPECT_TRUE(App().Listening()->Hearing());

  // The filter shows one kind; pause freezes the list but counts on.
  monitor->Filter()->SetSelection(1 + static_cast<int>(krv::MidiMessageKind::SysEx));
  wxCommandEvent filter(wxEVT_CHOICE, monitor->Filter()->GetId());
  filter.SetEventObject(monitor->Filter());
  monitor->Filter()->GetEventHandler()->ProcessEvent(filter);
  EXPECT_EQ(monitor->ShownCount(), 0u);
  monitor->Filter()->SetSelection(0);
  monitor->Filter()->GetEventHandler()->ProcessEvent(filter);
  EXPECT_EQ(monitor->ShownCount(), 3u);
  monitor->PauseButton()->SetValue(true);
  Play({{0, 8, 1, 10}});
  // The play starts at the next opening of the input.
  App().Listening()->Want(MidiListening::Listener::Monitor, false);
  App().Listening()->Want(MidiListening::Listener::Monitor, true);
  Wait(10);
  monitor->Redraw();
  EXPECT_EQ(monitor->Log().total(), 4u);
  EXPECT_EQ(monitor->ShownCount(), 3u);

  // Copy takes the selected lines.
  monitor->SelectLine(0);
  EXPECT_EQ(monitor->SelectedText(),
            "0.000\tB0 08 64\tControl change 8 = 100, channel 1\t"
            "Knob 0 (row 0 - col 0)\n");

  // Closing the window stops listening; the window stays for the next time.
  monitor->Close();
  EXPECT_FALSE(monitor->IsShown());
  EXPECT_FALSE(App().Listening()->Hearing());
  monitor->ClearAll();
  EXPECT_EQ(monitor->Log().total(), 0u);
}

// Beside the main window on the side with room; narrower where neither side has room for
// the whole window; the main window moved aside where the screen holds both; over it only
// when even the least width does not fit beside it.
TEST(MonitorPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
  const wxRect screen(0, 0, 1600, 1200);
  const wxSize size(600, 400), least(450, 200);
  const struct {
    const char* what;
    wxRect main;
    wxRect placed;
    wxPoint mainAt;
  } cases[] = {
      {"room right", {0, 100, 900, 700}, {900, 100, 600, 400}, {0, 100}},
      {"room left only", {800, 100, 800, 700}, {200, 100, 600, 400}, {800, 100}},
      {"narrower on the right", {0, 0, 1100, 700}, {1100, 0, 500, 400}, {0, 0}},
      {"narrower on the left", {520, 50, 1080, 700}, {0, 50, 520, 400}, {520, 50}},
      {"centred: the main window moves left",
       {229, 165, 1142, 870},
       {1142, 165, 458, 400},
       {0, 165}},
      {"nearer the right: it moves right", {300, 0, 1142, 700}, {0, 0, 458, 400}, {458, 0}},
      {"over it, pushed onto the screen", {200, 900, 1300, 300}, {0, 800, 450, 400}, {200, 900}},
  };
  for (const auto& c : cases) {
    const MidiMonitorWindow::Placement placed =
        MidiMonitorWindow::PlaceBeside(c.main, size, least, screen);
    EXPECT_EQ(placed.monitor, c.placed) << c.what;
    EXPECT_EQ(placed.main, c.mainAt) << c.what;
  }
}

// The monitor opens beside the main window; it follows new lines while its last line is in
// view and stays where the user scrolled up to; its columns hold their texts whole.
TEST_F(Listen, TheMonitorOpensBesideAndFollowsTheNewestLine) {
  StartWithDevice();
  // The main window in the middle of the screen, as it starts: too little room on either
  // side, so it moves aside.
  const wxRect screen = wxDisplay(0u).GetClientArea();
  Frame()->Centre();
  Pump();
  ShowingCommand(ID_MIDI_MONITOR);
  MidiMonitorWindow* monitor = App().MadeMonitor();
  ASSERT_NE(monitor, nullptr);
  Pump();
  const wxRect main = Frame()->GetScreenRect(), placed = monitor->GetScreenRect();
  if (screen.width - main.width >= monitor->GetMinSize().x) {
    EXPECT_FALSE(placed.Intersects(main))
        << "main " << main.x << "," << main.width << " monitor " << placed.x << "," << placed.width;
  }

  const auto play = [&](int count, int value) {
    std::vector<krv::PlayMove> moves;
    for (int i = 0; i < count; ++i) moves.push_back({0, 8 + i % 4, value, 5});
    Play(moves);
    App().Listening()->Want(MidiListening::Listener::Monitor, false);
    App().Listening()->Want(MidiListening::Listener::Monitor, true);
    for (int i = 0; i < count; ++i) Wait(5);
    monitor->Redraw();
    WaitForFrame(monitor);
  };
  const auto lastInView = [&] {
    return monitor->TopLine() + monitor->LinesPerPage() >= monitor->LineCount();
  };
  // The toolkit scrolls smoothly: the view has arrived when it stops moving.
  const auto settle = [&](const std::function<bool()>& arrived) {
    wxStopWatch watch;
    while (!arrived() && watch.Time() < 2000) WaitForFrame(monitor);
  };
  play(80, 1);
  settle(lastInView);
  ASSERT_GT(monitor->LineCount(), monitor->LinesPerPage()) << "more lines than the list shows";
  EXPECT_TRUE(lastInView());
  EXPECT_TRUE(monitor->FollowsNewLines());

  // Scrolled up: new lines come in below, the view stays.
  // Scrolled up as the user does, with the mouse wheel over the list.
  const wxRect listRect = monitor->List()->GetScreenRect();
  const double scale = monitor->GetContentScaleFactor();
  MovePointerTo(wxRound((listRect.x + listRect.width / 2) * scale),
                wxRound((listRect.y + listRect.height / 2) * scale));
  TurnWheel(true, 40);
  settle([&] { return monitor->TopLine() == 0; });
  ASSERT_EQ(monitor->TopLine(), 0);
  EXPECT_FALSE(monitor->FollowsNewLines());
  play(10, 2);
  EXPECT_EQ(monitor->TopLine(), 0);

  // Back at the end, with the wheel as the user scrolled up: it follows again.
  TurnWheel(false, 60);
  settle(lastInView);
  ASSERT_TRUE(lastInView()) << "top " << monitor->TopLine() << " of " << monitor->LineCount();
  play(10, 3);
  settle(lastInView);
  EXPECT_TRUE(lastInView());

  // Every column as wide as its widest text in view.
  for (int column = 0; column < 4; ++column) {
    int widest = 0;
    for (long line = monitor->TopLine();
         line < std::min<long>(monitor->LineCount(), monitor->TopLine() + monitor->LinesPerPage());
         ++line)
      widest = std::max(widest, monitor->List()->GetTextExtent(monitor->ShownText(line, column)).x);
    EXPECT_GT(monitor->ColumnWidth(column), widest) << column;
  }
}

}  // namespace
