// What the window tells without a box: the status line's texts of the checks and the
// transfers, the LCD of the front panel, and the user-mode page's operating mode line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "device/transfers.h"
#include "link_fixture.h"
#include "model/check.h"
#include "model/global_fields.h"
#include "model/lcd_display.h"
#include "model/status_texts.h"

namespace krv {
namespace {

// A zero count is left out, each noun follows its count in singular or plural, and the last two
// parts are joined by "and". Microseconds become seconds with one decimal, so 46 230 000 gives
// 46.2 s and 4 000 gives 0.0 s. A transfer that moved nothing says "nothing sent" with no time,
// and a stopped one adds "stopped" after the command.
TEST(StatusTexts, TransferEndsSayWhatMovedAndHowLong) {
  MovedCount all;
  all.records = 1307;
  all.lcdTexts = 1302;
  all.groupNames = 21;
  all.globals = 19;
  MovedCount one;
  one.records = 1;
  one.lcdTexts = 1;
  MovedCount names;
  names.groupNames = 1;
  const struct {
    const char* command;
    bool download;
    MovedCount moved;
    int64_t us;
    bool stopped;
    const char* text;
  } cases[] = {
      {kDownloadAllCommand, true, all, 46'230'000, false,
       "Download All: 1307 records, 1302 LCD texts, 21 group names and 19 global settings sent "
       "in 46.2 s"},
      {kUploadSelectedCommand, false, one, 120'000, false,
       "Upload selected: 1 record and 1 LCD text read in 0.1 s"},
      {kDownloadChangesCommand, true, names, 4'000, false,
       "Download changes: 1 group name sent in 0.0 s"},
      {kDownloadAllCommand, true, one, 400'000, true,
       "Download All stopped: 1 record and 1 LCD text sent in 0.4 s"},
      {kDownloadChangesCommand, true, MovedCount{}, 0, false, "Download changes: nothing sent"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransferEndStatus(c.command, c.download, c.moved, c.us, c.stopped), c.text);
  // The phase and the group step follow the command after a colon; an empty phase leaves only the
  // step.
  EXPECT_EQ(TransferPhaseStatus(kDownloadAllCommand, kBackupReadPhase, GroupStep(3, 21)),
            "Download All: reading the device for a backup, group 3 of 21");
  EXPECT_EQ(TransferPhaseStatus(kUploadAllCommand, kGlobalsPhase, ""), "Upload All: globals");
  EXPECT_EQ(TransferPhaseStatus(kUploadAllCommand, "", GroupStep(1, 2)),
            "Upload All: group 1 of 2");
}

// An "all" transfer names each part as it starts and says at its end what went; a
// failure, told in a box, leaves the end unsaid.
TEST(StatusLine, AllTransfersNameTheirPartsAndTheirEnd) {
  const struct {
    const char* what;
    void (*transfer)(DeviceLink&);
    MessageAnswer globals;
    bool silent;
    std::vector<std::string> phases;
    std::string end;  // the start of the last line; empty: no end is said
  } cases[] = {
      {"download",
       DownloadAll,
       MessageAnswer::Yes,
       false,
       {"Download All: globals", "Download All: group 1 of 2", "Download All: group 2 of 2"},
       "Download All: 124 records, 124 LCD texts, 21 group names and "},
      {"download without globals",
       DownloadAll,
       MessageAnswer::No,
       false,
       {"Download All: group 1 of 2", "Download All: group 2 of 2"},
       "Download All: 124 records and 124 LCD texts sent in "},
      {"upload",
       UploadAll,
       MessageAnswer::No,
       false,
       {"Upload All: group 1 of 2", "Upload All: group 2 of 2"},
       "Upload All: 124 records and 124 LCD texts read in "},
      {"silent device", DownloadAll, MessageAnswer::No, true, {"Download All: group 1 of 2"}, ""},
  };
  // Groups 3 to 4 in the editor's inputs make a two-group transfer, counted 1 of 2 and 2 of 2, and
  // the two groups together move 124 records.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkFixture f;
    LoadDefault(f.lib, f.ed);
    f.ed.inputs.firstGroup = 3;
    f.ed.inputs.lastGroup = 4;
    if (c.silent) f.emu.steadyFault = EmulatorFault::Silence;
    // The one queued answer goes to the globals question; Yes adds a globals phase and a globals
    // count to the end line.
    f.reporter.answers = {c.globals};
    c.transfer(f.link);
    std::vector<std::string> shown = f.progress.status;
    ASSERT_FALSE(shown.empty());
    const std::string last = shown.back();
    // The end line is set aside before filtering, so only phase lines remain; the bare command
    // line that starts the controls has no colon and is dropped.
    if (!c.end.empty()) shown.pop_back();
    // The phases, each once, in order ("Download All" on its own starts the controls).
    std::vector<std::string> phases;
    for (const std::string& s : shown)
      if (s.find(':') != std::string::npos) phases.push_back(s);
    EXPECT_EQ(phases, c.phases);
    if (c.end.empty()) {
      // A silent device ends in a link-failure box, and the last status line reports nothing sent.
      EXPECT_EQ(f.reporter.messages.back().kind, MessageKind::LinkFailure);
      EXPECT_EQ(last.find(" sent in "), std::string::npos) << last;
    } else {
      EXPECT_EQ(last.rfind(c.end, 0), 0u) << last;
      EXPECT_EQ(last.back(), 's') << last;  // "... in 12.3 s"
    }
  }
}

TEST(StatusLine, DownloadAllWithABackupReadNamesTheReadAndCountsOnlyWhatWent) {
  const std::string folder = ::testing::TempDir() + "status_line_backup";
  // The folder is cleared and recreated so no earlier backup affects the run, and it is removed
  // right after the transfer so a failing assertion cannot leave it behind.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  LinkFixture f;
  f.state.image.stateFolder = folder;
  ConnectDevice(f.link);
  ASSERT_TRUE(f.state.connected);
  LoadDefault(f.lib, f.ed);
  f.ed.inputs.firstGroup = f.ed.inputs.lastGroup = 3;
  f.reporter.messages.clear();
  // The first answer declines the globals and the second accepts reading the device before
  // sending.
  f.reporter.answers = {MessageAnswer::No, MessageAnswer::Yes};  // no globals; read first
  DownloadAll(f.link);
  std::filesystem::remove_all(folder);
  const std::vector<std::string>& shown = f.progress.status;
  ASSERT_FALSE(shown.empty());
  // The backup read covers all 21 groups, while the end line counts only the one group sent, 62
  // records.
  EXPECT_NE(std::find(shown.begin(), shown.end(),
                      "Download All: reading the device for a backup, group 21 of 21"),
            shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.back().rfind("Download All: 62 records and 62 LCD texts sent in ", 0), 0u)
      << shown.back();
}

TEST(StatusLine, ChecksSayWhenNoProblemWasFound) {
  LinkFixture f;
  LoadDefault(f.lib, f.ed);
  EXPECT_TRUE(IsUsable(CheckAllCommand(f.ws)));
  // A default library passes the check, and a passing check writes exactly one "no problem found"
  // line.
  EXPECT_EQ(f.progress.status, std::vector<std::string>{"Check All: no problem found"});
  f.ed.currentGroup = 2;
  f.ed.currentControl = 9;
  EXPECT_TRUE(IsUsable(CheckCurrentCommand(f.ws)));
  EXPECT_EQ(f.progress.status.back(), "Check Current: no problem found");

  // A problem is told in its box, and nothing in the status line.
  RecordAt(f.lib, 2, 9).midiString()[0] = 0x20;  // no MIDI status first
  // The status is cleared, so the check below shows that failing checks add no line; each failure
  // gives one box, two in all.
  f.progress.status.clear();
  EXPECT_FALSE(IsUsable(CheckAllCommand(f.ws)));
  EXPECT_FALSE(IsUsable(CheckCurrentCommand(f.ws)));
  EXPECT_TRUE(f.progress.status.empty());
  EXPECT_EQ(f.reporter.messages.size(), 2u);
}

TEST(LcdDisplay, GroupNameAboveTheControlsText) {
  Library lib;
  lib.groupNames[4] = "   Group 04   ";
  LcdTextAt(lib, 4, 8) = "Cutoff";
  LcdTextAt(lib, 4, 9) = std::string("Res\0junk", 8);
  LcdTextAt(lib, 4, 10) = "A text far longer than sixteen";
  LcdTextAt(lib, 4, 11) = "caf\xC3\xA9";
  const struct {
    int group, control;
    const char* first;
    const char* second;
  } cases[] = {
      {4, 8, "   Group 04     ", "Cutoff          "},
      {4, 9, "   Group 04     ", "Res             "},  // up to the NUL
      {4, 10, "   Group 04     ", "A text far longe"},
      {4, 11, "   Group 04     ", "caf             "},  // what the LCD cannot show
      {4, 2, "   Group 04     ", "                "},   // a transport button has no text
      {-1, 8, "                ", "                "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // Each line is exactly 16 characters. The group name and text are padded with spaces, a long
    // text is cut at 16, and an embedded NUL ends the text. A transport button or group -1 gives
    // blanks.
    const auto lines = LcdLines(lib, c.group, c.control);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], c.second);
  }
}

TEST(UserModeNotice, SaidInTheStandardModesAndSwitchedToUserAsOneStep) {
  const struct {
    Version fw;
    int index;
    const char* notice;  // empty: none
  } cases[] = {
      {{1, 6},
       0,
       "Operating mode Standard: the KRV sends its standard events and ignores what "
       "is set on this page"},
      {{1, 6},
       1,
       "Operating mode Reason 3: the KRV sends its standard events and ignores what "
       "is set on this page"},
      {{1, 6}, 2, ""},  // Mackie
      {{1, 6}, 3, ""},  // User
      {{1, 0},
       0,
       "Operating mode Standard: the KRV sends its standard events and ignores what "
       "is set on this page"},
      {{1, 0}, 1, ""},  // User, the second entry with firmware 1.0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fw.Text() + " " + std::to_string(c.index));
    Library lib;
    EditorState ed;
    ed.firmwareVersion = c.fw;
    SetOperatingModeIndex(lib.globals, c.fw, c.index);
    EXPECT_EQ(UserAssignmentIgnoredNotice(lib.globals, c.fw), c.notice);
    const Library before = lib;
    const bool switched = SwitchToUserMode(lib, ed);
    // The User mode sits at index 1 with firmware 1.0 and at index 3 otherwise, and a switch is
    // reported only when another mode was set.
    EXPECT_EQ(switched, c.index != (c.fw == Version{1, 0} ? 1 : 3));
    // After the call the mode is User in every case, whether or not it changed.
    EXPECT_EQ(OperatingModeNames(c.fw)[static_cast<size_t>(OperatingModeIndex(lib.globals, c.fw))],
              "User");
    EXPECT_EQ(UserAssignmentIgnoredNotice(lib.globals, c.fw), "");
    // The editor counts as modified exactly when a switch happened, and that switch is one undo
    // step named "Operating mode" that restores the whole library.
    EXPECT_EQ(ed.Modified(), switched);
    if (!switched) continue;
    EXPECT_EQ(ed.undo.UndoName(), "Operating mode");
    EXPECT_EQ(UndoChange(lib, ed, nullptr), "Operating mode");
    EXPECT_EQ(lib, before);
  }
}

}  // namespace
}  // namespace krv
