/*
 * Tests the plain-text summary of a library. SummaryText builds it from a library, a file name and
 * a date. WriteSummary writes it to disk through a workspace and reports problems to the
 * workspace's reporter. The tests compare the exact head of the default library's summary and
 * count its control lines. They also check group headings for odd names, texts copied verbatim and
 * a long file name cut short, and that a failing parameter check leaves the disk untouched.
 */
#include "files/summary_export.h"

#include <gtest/gtest.h>

#include <sstream>

#include "file_test_support.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_files::ReadText;
using testing_files::TempDir;
using testing_files::TestWorkspace;
using testing_files::WriteBytes;

// Splits at newlines. A text ending in a newline gives no empty last element, because getline
// fails at the end instead of returning an empty line; this is why lines.back() below is the last
// control line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only the library is kept; the editor state that LoadDefault also fills is dropped.
Library Defaults() {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  return lib;
}

TEST(SummaryExport, DefaultLibraryText) {
  const std::string text = SummaryText(Defaults(), "/home/u/a.krv", "2026-01-31");
  const std::string head =
      "************************************\n"
      "* KORVANE ASSIGNMENTS SUMMARY *\n"
      "************************************\n"
      "\n"
      "Library file: /home/u/a.krv\n"
      "Date: 2026-01-31\n"
      "\n"
      "***** TRANSPORT BAR *****\n"
      "\n"
      "Control 00 [Rec button] >> [MIDI] B00000\n"
      "Control 01 [Play button] >> [MIDI] B00100\n"
      "Control 02 [Backward button] >> [MIDI] B00200\n"
      "Control 03 [Stop button] >> [MIDI] B00300\n"
      "Control 04 [Forward button] >> [MIDI] B00400\n"
      "\n"
      "\n"
      "*****    Group 00    *****\n"
      "\n"
      "Control 05 [Ribbon controller] >> [LCD]     CC # 005  [MIDI] B00500\n"
      "Control 06 [Joystick X] >> [LCD]     CC # 006  [MIDI] B00600\n"
      "Control 07 [Joystick Y] >> [LCD]     CC # 007  [MIDI] B00700\n"
      "Control 08 [Knob 0 (row 0 - col 0)] >> [LCD]     CC # 008  [MIDI] B00800\n";
  // Only this prefix is compared byte for byte; the rest of the summary is checked by counting and
  // by searching below.
  EXPECT_EQ(text.substr(0, head.size()), head);
  const auto lines = Lines(text);
  int controlLines = 0;
  // rfind with position 0 searches only at the start, so this counts lines that begin with
  // "Control ".
  for (const auto& l : lines) controlLines += l.rfind("Control ", 0) == 0;
  // 5 transport controls, then 62 controls (Control 05 to Control 66) in each of 21 groups: 5 +
  // 1302 = 1307 lines.
  EXPECT_EQ(controlLines, 5 + 21 * 62);
  EXPECT_EQ(lines.back(), "Control 66 [LFO] >> [LCD]     CC # 098  [MIDI] B06200");
  EXPECT_NE(text.find("\nControl 65 [Button 7] >> "), std::string::npos);
  EXPECT_NE(text.find("\nControl 47 [Slider 7 (col 7)] >> "), std::string::npos);
}

TEST(SummaryExport, UndefinedControlsAndEmptyTransport) {
  Library lib;
  StartupLibrary(lib);
  // With an empty file name the "Library file:" line still appears, with nothing after the colon.
  const std::string text = SummaryText(lib, "", "2026-01-31");
  EXPECT_NE(text.find("\nLibrary file: \n"), std::string::npos);
  // A transport control with no MIDI bytes still prints its "[MIDI] " tag, followed by nothing.
  EXPECT_NE(text.find("\nControl 03 [Stop button] >> [MIDI] \n"), std::string::npos);
  EXPECT_NE(text.find("\nControl 09 [Knob 1 (row 0 - col 1)] >> Undefined Control\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nControl 66 [LFO] >> Undefined Control\n"), std::string::npos);
}

// An empty name, a single space or a name with a non-ASCII byte falls back to "GROUP 03". Any
// other name is printed as is between the stars with one space on each side, so two spaces give
// four spaces in the heading. The percent signs show that no format directives are expanded.
TEST(SummaryExport, GroupTitles) {
  const struct {
    std::string name;
    std::string heading;
  } cases[] = {
      {"", "***** GROUP 03 *****"},
      {" ", "***** GROUP 03 *****"},
      {"Caf\xc3\xa9", "***** GROUP 03 *****"},
      {"  ", "*****    *****"},
      {"   Group 03   ", "*****    Group 03    *****"},
      {"100% %s %d", "***** 100% %s %d *****"},
  };
  for (const auto& c : cases) {
    Library lib = Defaults();
    // Only group 3 is renamed, so each expected heading is searched among whole lines of an
    // otherwise default summary.
    lib.groupNames[3] = c.name;
    const auto lines = Lines(SummaryText(lib, "", "d"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.heading), lines.end()) << c.name;
  }
}

TEST(SummaryExport, TextsAreWrittenVerbatim) {
  Library lib = Defaults();
  // Format-like directives in an LCD text must come out unchanged in the summary line of control
  // 8, group 0.
  LcdTextAt(lib, 0, 8) = "50% %n%s";
  const std::string longName(300, 'x');
  const std::string text = SummaryText(lib, longName, "d");
  EXPECT_NE(text.find("[LCD] 50% %n%s  [MIDI] B00800\n"), std::string::npos);
  // The 300-character file name is cut to 256 characters; the next check proves that no run of 257
  // remains anywhere in the text.
  EXPECT_NE(text.find("Library file: " + std::string(256, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(257, 'x')), std::string::npos);
}

TEST(SummaryExport, WritesTheFileOnlyWhenTheCheckPasses) {
  TempDir dir;
  TestWorkspace t;
  t.library = Defaults();
  ASSERT_TRUE(WriteSummary(t.ws, "lib.krv", dir.File("s.txt")));
  const std::string written = ReadText(dir.File("s.txt"));
  // Compared whole without printing 80 kB on failure; the date is today's.
  EXPECT_TRUE(written == SummaryText(t.library, "lib.krv", TodayText()));
  EXPECT_NE(written.find("\nDate: " + TodayText() + "\n"), std::string::npos);

  // Known contents placed before the failing call, so the later read can prove the file was not
  // rewritten.
  WriteBytes(dir.File("s.txt"), {'k', 'e', 'e', 'p'});
  // This max value makes the parameter check fail, as the "Parameter check" caption asserted below
  // shows.
  RecordAt(t.library, 7, 40).setMaxValue(130);
  EXPECT_FALSE(WriteSummary(t.ws, "lib.krv", dir.File("s.txt")));
  EXPECT_FALSE(WriteSummary(t.ws, "lib.krv", dir.File("new.txt")));
  EXPECT_EQ(ReadText(dir.File("s.txt")), "keep");
  // Only s.txt is in the directory: the failing call with new.txt created no file.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"s.txt"});
  EXPECT_EQ(t.reporter.messages.back().caption, "Parameter check");
}

TEST(SummaryExport, UncreatableFileIsReported) {
  TempDir dir;
  TestWorkspace t;
  t.library = Defaults();
  const std::string path = dir.File("missing/s.txt");
  // The parent directory does not exist, so creating the file fails and the system error text
  // (ENOENT) is appended to the reported message.
  EXPECT_FALSE(WriteSummary(t.ws, "", path));
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].text,
            "Unable to create " + path + ": No such file or directory");
  EXPECT_EQ(t.reporter.messages[0].caption, "File I/O Error...");
}

}  // namespace
}  // namespace krv
