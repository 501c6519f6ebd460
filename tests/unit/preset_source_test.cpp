/*
 * Tests the compiler that turns a pipe-separated preset text into a binary preset library. Results
 * are checked by reading them back through the library reader and through the command-line tool. A
 * source has [name] lines that open presets and eight-field parameter lines under them. Blank and
 * '#' lines are skipped but still count toward error line numbers. CompilePresetSource either
 * fills the byte vector and returns true, or returns false with a line and a message. The bytes
 * are then wrapped in a PresetImage for ListPresets, ListParameters and LookupPresetParameter.
 */
#include "files/preset_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "files/preset_library.h"
#include "model/check.h"
#include "model/reporter.h"
#include "tool_runner.h"

namespace krv {
namespace {

// Two presets holding two parameters and one. The quoted LCD text keeps its inner spaces, and the
// MIDI field is given spaced, unspaced and in lower-case hex, with a blank line between entries.
const char* const kSmallSource =
    "# two presets\n"
    "[Mixer]\n"
    "Volume | \"  Vol  \" | b0 07 00 | 1 | 3 | 0 | 0 | 127\n"
    "\n"
    "Reset  | GS Reset | F0 41 10 42 12 40 00 7F 00 41 F7 | 0 | 0 | 6 | 0 | 127\n"
    "[Transport]\n"
    "Stop   | Stop | F07F7F0601F7 | 0 | 0 | 0 | 0 | 127\n";

TEST(PresetSource, CompilesIntoWhatTheReaderOffers) {
  std::vector<uint8_t> bytes;
  PresetSourceError error;
  ASSERT_TRUE(CompilePresetSource(kSmallSource, bytes, error)) << error.line << error.message;
  const PresetImage image{bytes};
  RecordingReporter rep;
  EXPECT_EQ(ListPresets(image, rep), (std::vector<std::string>{"Mixer", "Transport"}));
  EXPECT_EQ(ListParameters(image, "Mixer", rep), (std::vector<std::string>{"Volume", "Reset"}));
  ControlRecord record;
  std::string lcd;
  // The five numeric fields 1, 3, 0, 0, 127 land in record bytes 4 to 8 in order, byte 3 holds the
  // MIDI byte count 3, and the MIDI bytes start at byte 11.
  ASSERT_TRUE(LookupPresetParameter(image, "Mixer", "Volume", record, lcd, rep));
  EXPECT_EQ(lcd, "  Vol  ");
  // Lower-case source digits are written upper case: the reader reads lower case as 0.
  EXPECT_EQ(std::vector<uint8_t>(record.bytes.begin(), record.bytes.begin() + 15),
            (std::vector<uint8_t>{0, 0x1C, 0, 3, 1, 3, 0, 0, 127, 0, 0, 0xB0, 0x07, 0x00, 0}));
  ASSERT_TRUE(LookupPresetParameter(image, "Mixer", "Reset", record, lcd, rep));
  // The third numeric field, 6, becomes the checksum start, and the eleven hex pairs of the reset
  // string give the MIDI length.
  EXPECT_EQ(record.checksumFrom(), 6);
  EXPECT_EQ(record.midiLength(), 11);
  EXPECT_TRUE(rep.messages.empty());
}

// Each faulty source reports the line of its fault.
TEST(PresetSource, ErrorsNameTheirLine) {
  const std::string head = "[Gear]\nGood | Good | B0 07 00 | 1 | 3 | 0 | 0 | 127\n";
  const struct {
    std::string source;
    int line;
    std::string message;  // the start of the message
  } cases[] = {
      {"Volume | V | B00700 | 1 | 3 | 0 | 0 | 127\n", 1, "parameter before the first [preset]"},
      {head + "Pan | P | B0 0A 00 | 1 | 3 | 0 | 0\n", 3, "expected 8 fields"},
      {head + "Pan | P | B0 0A 0 | 1 | 3 | 0 | 0 | 127\n", 3, "MIDI string has an odd number"},
      {head + "Pan | P | B0 0A XX | 1 | 3 | 0 | 0 | 127\n", 3, "MIDI string holds 'X'"},
      {head + "Pan | P | " + std::string(44, '8') + " | 1 | 3 | 0 | 0 | 127\n", 3,
       "MIDI string is longer than 21 bytes"},
      {head + "Pan | 0123456789abcdefg | B0 0A 00 | 1 | 3 | 0 | 0 | 127\n", 3,
       "LCD text is longer than 16"},
      {head + "Pan | P | B0 0A 00 | 1 | x | 0 | 0 | 127\n", 3, "value position is not a number"},
      {head + "Pan | P | B0 0A 00 | 1 | 3 | 0 | 0 | 128\n", 3, "maximum 128 is above 127"},
      {head + "Good | G | B0 0A 00 | 1 | 3 | 0 | 0 | 127\n", 3, "parameter \"Good\" already"},
      {head + "\n# note\nPan | P | B0 0A 00 | 1 | 4 | 0 | 0 | 127\n", 5,
       CheckMessage(kCheckValue1Pos, 3)},
      {head + "Pan | P | 30 0A 00 | 1 | 3 | 0 | 0 | 127\n", 3, CheckMessage(kCheckNoStatus, 3)},
      {head + "Pan | P | B0 0A 00 | 1 | 3 | 0 | 100 | 0\n", 3, CheckMessage(kCheckMinAboveMax, 3)},
      {head + "[" + std::string(34, 'n') + "]\n", 3, "preset name is longer than 33"},
      {head + "[Gear]\n", 3, "preset \"Gear\" already defined on line 1"},
      {head + "[Empty]\n[Next]\n" + head.substr(7), 3, "preset has no parameters"},
      {head + "[Broken\n", 3, "a preset line must end with ']'"},
      {"# nothing\n", 0, "no preset defined"},
  };
  for (const auto& c : cases) {
    // The output starts non-empty, so the last check proves a failed compile leaves the caller's
    // bytes as they were, neither cleared nor partly written.
    std::vector<uint8_t> bytes = {1, 2, 3};
    PresetSourceError error;
    EXPECT_FALSE(CompilePresetSource(c.source, bytes, error)) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source;
    // Only the start of each message is compared, so a message may carry further detail after it.
    EXPECT_EQ(error.message.substr(0, c.message.size()), c.message) << c.source;
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.source;
  }
}

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty string, which then
// fails the compile or the comparison.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The library shipped with the program: enough real gear, every parameter readable and
// accepted by the parameter check with a printable LCD text.
TEST(PresetSource, ShippedLibraryIsUsable) {
  // KRV_SOURCE_DIR and KRVTOOL_PATH are supplied by the build, so this test reads the real source
  // tree and the built tool's directory.
  const std::string source = ReadText(std::string(KRV_SOURCE_DIR) + "/presets/qlnlib.txt");
  std::vector<uint8_t> bytes;
  PresetSourceError error;
  ASSERT_TRUE(CompilePresetSource(source, bytes, error)) << error.line << ": " << error.message;
  const PresetImage image{bytes};
  RecordingReporter rep;
  const auto presets = ListPresets(image, rep);
  EXPECT_GE(presets.size(), 8u);
  size_t total = 0;
  for (const auto& preset : presets) {
    EXPECT_LE(preset.size(), kPresetNameShown);
    for (const auto& param : ListParameters(image, preset, rep)) {
      ++total;
      ControlRecord record;
      std::string lcd;
      ASSERT_TRUE(LookupPresetParameter(image, preset, param, record, lcd, rep)) << param;
      // Each shipped record must pass the parameter check as IsUsable judges its code, and its LCD
      // text must hold only allowed characters.
      EXPECT_TRUE(IsUsable(ClassifyRecord(record, 8))) << preset << " / " << param;
      EXPECT_TRUE(LcdTextIsAllowed(lcd)) << preset << " / " << param;
    }
  }
  EXPECT_GE(total, 150u);
  EXPECT_TRUE(rep.messages.empty());

  // The build step put the same file next to the executables.
  const std::string tool = KRVTOOL_PATH;
  // The tool's directory is found by cutting its path at the last '/'; the library there must be
  // byte-identical to this compile of the shipped source.
  const std::string built = ReadText(tool.substr(0, tool.rfind('/')) + "/qlnlib.xkr");
  EXPECT_EQ(built, std::string(bytes.begin(), bytes.end()));
}

// Standard output and error together, as a user sees them on a terminal.
struct ToolRun {
  int status;
  std::string out;
};
// Standard output comes before standard error in the joined text, not in their real interleaving.
ToolRun Tool(const std::string& args) {
  const auto run = testing_tool::RunKrvtoolLine(args);
  return {run.status, run.out + run.err};
}

// The cases share one source and one library file and run in order: the build comes first because
// every later presets command reads its output. A lookup prints the whole record as hex and then
// the LCD text; for Stop, byte 3 is its six MIDI bytes and the bytes after them are zeros.
TEST(PresetTool, Commands) {
  const std::string dir = ::testing::TempDir();
  const std::string src = dir + "krv_tool_presets.txt", xkr = dir + "krv_tool_presets.xkr";
  { std::ofstream(src) << kSmallSource; }
  const struct {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"presets build " + src + " " + xkr, 0, ""},
      {"presets list " + xkr, 0, "Mixer\nTransport\n"},
      {"presets params " + xkr + " Mixer", 0, "Volume\nReset\n"},
      {"presets params " + xkr + " Nothing", 1, "krvtool: " + xkr + ": Preset not found\n"},
      {"presets lookup " + xkr + " Transport Stop", 0,
       "001C0006000000007F0000F07F7F0601F7000000000000000000000000000000\nStop\n"},
      {"presets lookup " + xkr + " Mixer Pan", 1, "krvtool: " + xkr + ": Control not found\n"},
      {"presets list " + dir + "krv_no_such.xkr", 1,
       "krvtool: cannot read " + dir + "krv_no_such.xkr: No such file or directory\n"},
      // What is not a preset library is refused, naming the file; so is what a lookup misses.
      {"presets list " + src, 1, "krvtool: cannot read " + src + ": not a preset library\n"},
      {"presets params /dev/zero Mixer", 1, "krvtool: cannot read /dev/zero: File too large\n"},
      {"template 12", 0,
       "009C0003010300007F0000B00700202020202020202020202020202020202020\nCC#7 : Volume\n"},
      {"template 399", 2, ""},
      {"template x", 2, ""},
      {"presets lookup " + xkr, 2, ""},
      // A directory opens but cannot be read: a failure, not a crash.
      {"presets list " + dir, 1, "krvtool: cannot read " + dir + ": Is a directory\n"},
      {"presets build " + dir + " " + xkr, 1, "krvtool: cannot read " + dir + ": Is a directory\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
    // Cases expecting status 2 check only the status, not the text printed with it.
    if (c.status != 2) {
      EXPECT_EQ(run.out, c.out) << c.args;
    }
  }
  // A faulty source names its line and leaves no file.
  { std::ofstream(src) << "[Gear]\nPan | P | B0 0A 00 | 1 | 3 | 0 | 0\n"; }
  // Removing any earlier library first means the final check proves that the failed build wrote
  // nothing.
  std::remove(xkr.c_str());
  const ToolRun bad = Tool("presets build " + src + " " + xkr);
  EXPECT_EQ(bad.status, 1);
  // Tool errors give the source path, the line and the message, joined by colons.
  EXPECT_NE(bad.out.find(src + ":2: expected 8 fields"), std::string::npos) << bad.out;
  EXPECT_FALSE(std::ifstream(xkr).good());
  std::remove(src.c_str());
}

}  // namespace
}  // namespace krv
