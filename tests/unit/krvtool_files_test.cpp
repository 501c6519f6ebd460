// krvtool's library file commands, run as the real program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "file_test_support.h"
#include "files/file_commands.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::ReadText;
using testing_files::TempDir;
using testing_files::WriteBytes;

using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

// Runs krvtool in the test's folder context (arguments are full paths).
ToolRun Tool(const TempDir&, const std::vector<std::string>& args) {
  // The folder is not passed on; each argument is already a full path built with dir.File.
  return RunKrvtool(args);
}

// Folder holding example.lrs and bad_entry.lrs, taken from the KRV_TEST_DATA_DIR macro.
const std::string kData = KRV_TEST_DATA_DIR;

// Parses a file image into a default-constructed Library, so a test can compare it with one built
// in memory.
Library Parse(const std::vector<uint8_t>& image) {
  Library lib;
  ParseLibraryImage(image.data(), image.size(), lib);
  return lib;
}

TEST(KrvtoolFiles, NewAndDefaultsWriteTheirLibraries) {
  TempDir dir;
  // new must write exactly the bytes of a Library set up by NewLibrary and then serialised.
  ASSERT_EQ(Tool(dir, {"new", dir.File("n.krv")}).status, 0);
  Library empty;
  EditorState ed;
  NewLibrary(empty);
  EXPECT_EQ(ReadBytes(dir.File("n.krv")), SerializeLibrary(empty));

  // Each case pairs extra command-line options with the firmware the expected library is built
  // for; with no option, defaults matches firmware 1.8.
  const struct {
    std::vector<std::string> options;
    Version firmware;
  } cases[] = {{{}, Version{1, 8}}, {{"--firmware", "1.5"}, Version{1, 5}}};
  for (const auto& c : cases) {
    // The same output name is used in every case; each run overwrites d.krv and is checked before
    // the next one.
    std::vector<std::string> args = {"defaults", dir.File("d.krv")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Tool(dir, args).status, 0);
    Library defaults;
    EditorState state;
    state.firmwareVersion = c.firmware;
    // The expected image is built with the case's firmware in the editor state.
    LoadDefault(defaults, state);
    EXPECT_EQ(ReadBytes(dir.File("d.krv")), SerializeLibrary(defaults));
  }
}

TEST(KrvtoolFiles, CheckExitsThreeWhenTheLibraryFails) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  // Min 100 above max 90 on group 6, control 12 makes check fail; the message calls it Knob 4
  // because Knob 0 is control 8.
  RecordAt(lib, 6, 12).setMinValue(100);
  RecordAt(lib, 6, 12).setMaxValue(90);
  WriteBytes(dir.File("bad.krv"), SerializeLibrary(lib));

  // A failing check exits 3 and reports on stdout, prefixed with the file path, while stderr stays
  // empty.
  const auto all = Tool(dir, {"check", dir.File("bad.krv")});
  EXPECT_EQ(all.status, 3);
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(all.out, dir.File("bad.krv") +
                         ": group 6, Knob 4 (row 0 - col 4): Control Min value is higher than "
                         "control Max value\n");
  // --groups limits what is checked: sets without group 6 pass with 0, and sets that include it
  // fail with 3.
  EXPECT_EQ(Tool(dir, {"check", dir.File("bad.krv"), "--groups", "7-20"}).status, 0);
  EXPECT_EQ(Tool(dir, {"check", dir.File("bad.krv"), "--groups", "0-6"}).status, 3);
  // Any set of groups, as set and get take them.
  EXPECT_EQ(Tool(dir, {"check", dir.File("bad.krv"), "--groups", "0-5,7"}).status, 0);
  EXPECT_EQ(Tool(dir, {"check", dir.File("bad.krv"), "--groups", "2,6"}).status, 3);
  EXPECT_EQ(Tool(dir, {"check", dir.File("bad.krv"), "--groups", "6"}).status, 3);

  // An unreadable file exits 1 and prints the system error text on stderr.
  const auto missing = Tool(dir, {"check", dir.File("none.krv")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "krvtool: cannot read " + dir.File("none.krv") + ": No such file or directory\n");

  // Usage errors exit 2: no file, an extra argument, group 21, a firmware that is not a number,
  // and --firmware given to new.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"check"},
                                                {"check", "a", "b"},
                                                {"check", "a", "--groups", "21"},
                                                {"check", "a", "--firmware", "x"},
                                                {"new", "a", "--firmware", "1.8"}})
    EXPECT_EQ(Tool(dir, wrong).status, 2) << wrong.size();
}

TEST(KrvtoolFiles, ConvertWritesTheCurrentLayout) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  // The headerless layout of the default library, from the current image's parts.
  const auto current = SerializeLibrary(lib);
  // Drops the first 33 bytes and the 3 bytes at offsets 63016 to 63018, so the old image is 36
  // bytes shorter than the current one.
  std::vector<uint8_t> old(current.begin() + 33, current.begin() + 62983);
  old.insert(old.end(), current.begin() + 62983, current.begin() + 62983 + 33);
  old.insert(old.end(), current.begin() + 62983 + 36, current.end());
  ASSERT_EQ(old.size(), kHeaderlessFileSize);
  WriteBytes(dir.File("old.krv"), old);

  const auto run = Tool(dir, {"convert", dir.File("old.krv"), dir.File("new.krv")});
  EXPECT_EQ(run.status, 0);
  // Conversion exits 0 but warns; rfind at position 0 checks only that stderr starts with the
  // format-change notice.
  EXPECT_EQ(
      run.err.rfind("krvtool: " + dir.File("old.krv") + ": The library file format has changed", 0),
      0u)
      << run.err;
  const auto converted = ReadBytes(dir.File("new.krv"));
  ASSERT_EQ(converted.size(), kLibraryFileSize);
  // The converted file equals the original only after ConvertAnalogModes and with globals byte 33
  // set to zero.
  Library expected = lib;
  ConvertAnalogModes(expected);  // default globals have analogHookOld set
  expected.globals.bytes[33] = 0;
  EXPECT_EQ(Parse(converted), expected);
}

TEST(KrvtoolFiles, ImportFromTheExampleFile) {
  TempDir dir;
  const auto run = Tool(dir, {"import", kData + "/example.lrs", dir.File("i.krv")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Library lib = Parse(ReadBytes(dir.File("i.krv")));
  // Spot checks of an LCD text, a MIDI byte, a note name, the MIDI length and delay, and an
  // undefined control.
  EXPECT_EQ(LcdTextAt(lib, 1, 8), "Cutoff");
  EXPECT_EQ(RecordAt(lib, 1, 9).midiString()[1], 0x47);
  EXPECT_EQ(LcdTextAt(lib, 1, 63), "Note C4");
  EXPECT_EQ(RecordAt(lib, 2, 66).midiLength(), 5);
  EXPECT_EQ(RecordAt(lib, 2, 66).midiDelay(), 1);
  EXPECT_TRUE(RecordAt(lib, 0, 8).IsUndefined());
  EXPECT_EQ(lib.groupNames[20], "   Group 20   ");

  // An entry import cannot read makes it exit 3 with no bytes written, and a missing input file
  // exits 1.
  const auto bad = Tool(dir, {"import", kData + "/bad_entry.lrs", dir.File("b.krv")});
  EXPECT_EQ(bad.status, 3);
  EXPECT_TRUE(ReadBytes(dir.File("b.krv")).empty());  // nothing written
  EXPECT_EQ(Tool(dir, {"import", dir.File("none.lrs"), dir.File("c.krv")}).status, 1);
}

TEST(KrvtoolFiles, ExportNamesTheLibraryByItsFullPath) {
  TempDir dir;
  ASSERT_EQ(Tool(dir, {"defaults", dir.File("d.krv")}).status, 0);
  // A relative name through ".." still appears as the absolute, normalised path.
  const std::string relative = dir.File("sub/../d.krv");
  ASSERT_EQ(Tool(dir, {"export", relative, dir.File("s.txt")}).status, 0);
  const std::string text = ReadText(dir.File("s.txt"));
  // The newlines on both sides make the match cover the whole line, so a longer path that merely
  // starts the same cannot pass.
  EXPECT_NE(text.find("\nLibrary file: " + NormalisePath(dir.File("d.krv")) + "\n"),
            std::string::npos);
  // A default control line: control 08 is Knob 0 with CC 008 and MIDI string B00800.
  EXPECT_NE(text.find("\nControl 08 [Knob 0 (row 0 - col 0)] >> [LCD]     CC # 008  [MIDI] "
                      "B00800\n"),
            std::string::npos);
}

TEST(KrvtoolFiles, DumpPrintsTheLibraryAsJson) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  // The quotes in the name check that dump escapes them in its JSON.
  lib.groupNames[4] = "Drums \"A\"";
  LcdTextAt(lib, 4, 66) = "Wobble";
  // Only value 127 of curve 1 changes; in curve 0 the defaults still give value 100 at index 100.
  lib.userCurves[1][127] = 3;
  WriteBytes(dir.File("d.krv"), SerializeLibrary(lib));
  const auto run = Tool(dir, {"dump", dir.File("d.krv")});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  // Records print as 64 hex digits, which is 32 bytes, and the globals as 84, which is 42 bytes.
  ASSERT_EQ(json["transport"].size(), 5u);
  EXPECT_EQ(json["transport"][2],
            "029C0003010300007F0000B00200000000000000000000000000000000000000");
  ASSERT_EQ(json["groups"].size(), 21u);
  const auto& group = json["groups"][4];
  EXPECT_EQ(group["name"], "Drums \"A\"");
  // 62 per group: of controls 0 to 66, the five transport controls are left out of the group
  // lists.
  ASSERT_EQ(group["controls"].size(), 62u);
  EXPECT_EQ(group["controls"][61]["number"], 66);
  EXPECT_EQ(group["controls"][61]["lcd"], "Wobble");
  EXPECT_EQ(group["controls"][0]["record"].get<std::string>().size(), 64u);
  EXPECT_EQ(json["globals"].get<std::string>().size(), 84u);
  EXPECT_EQ(json["globals"].get<std::string>().substr(0, 4), "0F02");
  ASSERT_EQ(json["curves"].size(), 2u);
  EXPECT_EQ(json["curves"][1].size(), 128u);
  EXPECT_EQ(json["curves"][1][127], 3);
  EXPECT_EQ(json["curves"][0][100], 100);
}

}  // namespace
}  // namespace krv
