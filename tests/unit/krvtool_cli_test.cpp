// krvtool as a user drives it: its manners (help, version, errors, exit codes, "-"), its
// refusal of bad input, and the scripted edits with their diff and JSON round trip.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "file_test_support.h"
#include "files/library_file.h"
#include "model/control_message.h"
#include "model/defaults.h"
#include "model/hex_text.h"
#include "model/user_curves.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::ReadText;
using testing_files::TempDir;
using testing_files::WriteBytes;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

const std::string kData = KRV_TEST_DATA_DIR;

// A usage error as the tool prints it: the pointer to the command's help, unless the text
// has a hint of its own (one hint a message).
std::string UsageLine(const std::string& command, const std::string& text) {
  const bool hinted =
      text.find("did you mean") != std::string::npos || text.find("(see '") != std::string::npos;
  return "krvtool: " + command + ": " + text +
         (hinted ? "" : " (see 'krvtool help " + command + "')") + "\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(KrvtoolManners, VersionHelpAndUsage) {
  const ToolRun version = RunKrvtool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("krvtool ", 0), 0u) << version.out;

  EXPECT_EQ(RunKrvtool({"-V"}).out, version.out);  // the short forms
  EXPECT_EQ(RunKrvtool({"-h"}).out, RunKrvtool({"--help"}).out);
  EXPECT_EQ(RunKrvtool({"check", "-h"}).out, RunKrvtool({"help", "check"}).out);

  const ToolRun help = RunKrvtool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("3 the library fails the parameter check"), std::string::npos);
  std::vector<std::string> commands;
  for (const auto& line : Lines(help.out))
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != '-')
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_GE(commands.size(), 18u);
  EXPECT_TRUE(std::is_sorted(commands.begin(), commands.end()));
  for (const auto& line : Lines(help.out)) EXPECT_LE(line.size(), 100u) << line;
  // Every command has its usage with an example, the same from both spellings, to stdout,
  // in lines of at most 100 columns.
  for (const auto& c : commands) {
    SCOPED_TRACE(c);
    const ToolRun a = RunKrvtool({"help", c});
    const ToolRun b = RunKrvtool({c, "--help"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.out.rfind("usage: krvtool " + c + " ", 0), 0u);
    EXPECT_NE(a.out.find("\nexample:\n  krvtool " + c), std::string::npos);
    for (const auto& line : Lines(a.out)) EXPECT_LE(line.size(), 100u) << line;
  }

  const struct {
    std::vector<std::string> args;
    std::string err;
  } usage[] = {
      {{}, ""},
      {{"nope"}, "krvtool: unknown command 'nope' (see 'krvtool --help')\n"},
      {{"help", "set", "check"}, "krvtool: help: expects one COMMAND (see 'krvtool --help')\n"},
      {{"check"}, "krvtool: check: missing arguments (see 'krvtool help check')\n"},
      {{"check", "a.krv", "b.krv"},
       "krvtool: check: too many arguments (b.krv) (see 'krvtool help check')\n"},
      {{"check", "a.krv", "--firmware", "9.9"},
       "krvtool: check: --firmware 9.9: not a firmware version (1.0 to 1.8) (see 'krvtool help "
       "check')\n"},
      {{"check", "a.krv", "--firmware=0.9"},
       "krvtool: check: --firmware 0.9: not a firmware version (1.0 to 1.8) (see 'krvtool help "
       "check')\n"},
      {{"check", "a.krv", "--groups=5-3"},
       "krvtool: check: --groups 5-3: not a range (FIRST-LAST, FIRST not above LAST) (see "
       "'krvtool help check')\n"},
      {{"check", "a.krv", "--frimware", "1.8"},
       "krvtool: check: --frimware: unknown option; did you mean --firmware?\n"},
      {{"check", "a.krv", "--nosuch"},
       "krvtool: check: --nosuch: unknown option (see 'krvtool help check')\n"},
      {{"dump", "a.krv", "--decoded=yes"},
       "krvtool: dump: --decoded: takes no value (see 'krvtool help dump')\n"},
      {{"frame", "lcd-write", "0", "5", "SeventeenLetters!"},
       "krvtool: frame: TEXT 'SeventeenLetters!': longer than 16 characters (see 'krvtool help "
       "frame')\n"},
      {{"frame", "global-write", "40", "0", "414243444546474849505152535455"},
       "krvtool: frame: DATAHEX 414243444546474849505152535455: a group name longer than 14 "
       "characters (see 'krvtool help frame')\n"},
      {{"set", "a.krv", "21", "8", "minValue=1"},
       "krvtool: set: GROUP 21: not a group (0 to 20) (see 'krvtool help set')\n"},
  };
  for (const auto& c : usage) {
    const ToolRun run = RunKrvtool(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(run.out, "");
  }
}

// An error line stays one line, and nothing of a name or value reaches the terminal as a
// control: whatever the command, the argument shows escaped.
TEST(KrvtoolManners, ControlsInNamesAndValuesAreShownEscaped) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  WriteBytes(dir.File("good.krv"), SerializeLibrary(lib));
  const std::string good = dir.File("good.krv");
  const struct {
    std::vector<std::string> args;
    std::string shown;  // what the line shows of the bad argument
  } cases[] = {
      {{"check", "no\nsuch.krv"}, "no\\nsuch.krv"},
      {{"check", "\x1b[2J\x1b]0;title\x07.krv"}, "\\x1b[2J\\x1b]0;title\\x07.krv"},
      {{"dump", "x\ry.krv"}, "x\\ry.krv"},
      {{"frob\x1b[31m"}, "frob\\x1b[31m"},
      {{"help", "frob\n"}, "frob\\n"},
      {{"set", good, "0", "Knob\n0", "minValue=1"}, "Knob\\n0"},
      {{"set", good, "0", "Knob 0", "minValue=1\x1b"}, "1\\x1b"},
      {{"check", "--firmware", "1.\n8", good}, "1.\\n8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const ToolRun run = RunKrvtool(c.args);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end() - 1,
                            [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }),
              0)
        << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
  }
  EXPECT_EQ(RunKrvtool({"check", "no\nsuch.krv"}).err,
            "krvtool: cannot read no\\nsuch.krv: No such file or directory\n");
}

// Bad input is refused with one line naming the file and the reason, exit 1, for every
// command that reads a library; nothing is written.
TEST(KrvtoolManners, WhatIsNoLibraryIsRefusedByEveryCommand) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  auto image = SerializeLibrary(lib);
  WriteBytes(dir.File("good.krv"), image);
  WriteBytes(dir.File("text.txt"), {'h', 'e', 'l', 'l', 'o', '\n'});
  image.push_back(0);
  WriteBytes(dir.File("long.krv"), image);
  ::mkdir(dir.File("folder").c_str(), 0755);
  WriteBytes(dir.File("big.bin"), std::vector<uint8_t>(2000000));  // past any read bound
  const struct {
    std::string file;
    std::string reason;
  } inputs[] = {
      {dir.File("text.txt"), "not a Korvane library (6 bytes)"},
      {dir.File("long.krv"), "not a Korvane library (63282 bytes)"},
      {dir.File("big.bin"), "not a Korvane library (2000000 bytes)"},
      {dir.File("none.krv"), "No such file or directory"},
      {dir.File("folder"), "Is a directory"},
  };
  const std::string out = dir.File("out");
  for (const auto& in : inputs) {
    const std::vector<std::vector<std::string>> commands = {
        {"check", in.file},
        {"convert", in.file, out + ".krv"},
        {"dump", in.file},
        {"export", in.file, out + ".txt"},
        {"syx", in.file, out + ".syx"},
        {"diff", dir.File("good.krv"), in.file},
        {"set", in.file, "0", "8", "minValue=1"},
        {"set-global", in.file, "tempo=90"},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " " + in.file);
      const ToolRun run = RunKrvtool(args);
      // diff, as diff(1): 2 when the files could not be compared.
      EXPECT_EQ(run.status, args[0] == "diff" ? 2 : 1);
      EXPECT_EQ(run.err, "krvtool: cannot read " + in.file + ": " + in.reason + "\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(ReadBytes(dir.File("text.txt")).size(), 6u);
  for (const auto& name : dir.Entries()) EXPECT_EQ(name.rfind("out", 0), std::string::npos) << name;

  // Files that end in the names, globals or curves still read, as older files may.
  WriteBytes(dir.File("short.krv"),
             std::vector<uint8_t>(image.begin(), image.begin() + kRecordsEndWithSignature));
  EXPECT_EQ(RunKrvtool({"check", dir.File("short.krv")}).status, 0);
}

// Output that does not arrive (a full disk, here /dev/full) fails every command that prints,
// with one line, instead of exiting 0 with the output lost.
TEST(KrvtoolManners, StandardOutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  ASSERT_EQ(RunKrvtool({"defaults", dir.File("d.krv")}).status, 0);
  ASSERT_EQ(RunKrvtool({"new", dir.File("n.krv")}).status, 0);
  const std::string tool = KRVTOOL_PATH;
  const std::string presets = tool.substr(0, tool.rfind('/')) + "/qlnlib.xkr";
  const std::vector<std::vector<std::string>> commands = {
      {"dump", "--decoded", dir.File("d.krv")},
      {"diff", dir.File("d.krv"), dir.File("n.krv")},
      {"export", dir.File("d.krv"), "-"},
      {"syx", dir.File("d.krv"), "-"},
      {"convert", dir.File("d.krv"), "-"},
      {"template", "--find", "c"},
      {"presets", "list", presets},
      {"frame", "record-read", "2", "12"},
      {"help", "set"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = RunKrvtool(args, "", -1, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "krvtool: cannot write standard output: No space left on device\n");
  }
}

// Every file the tool writes replaces the old one only once it is complete: a write that
// fails half way (the disk full) leaves the old file whole and no piece of the new one.
TEST(KrvtoolManners, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  ASSERT_EQ(RunKrvtool({"defaults", dir.File("d.krv")}).status, 0);
  ASSERT_EQ(RunKrvtool({"syx", dir.File("d.krv"), dir.File("d.syx")}).status, 0);
  const std::string dumped = RunKrvtool({"dump", dir.File("d.krv")}).out;
  WriteBytes(dir.File("d.json"), std::vector<uint8_t>(dumped.begin(), dumped.end()));
  const std::string out = dir.File("out");
  const std::vector<std::vector<std::string>> commands = {
      {"new", out},
      {"defaults", out},
      {"convert", dir.File("d.syx"), out, "--force"},
      {"load", dir.File("d.json"), out},
      {"set", out, "0", "Knob 0", "minValue=1"},
      {"syx", dir.File("d.krv"), out},
      {"export", dir.File("d.krv"), out},
      {"import", kData + "/example.lrs", out},
      {"presets", "build", KRV_SOURCE_DIR "/presets/qlnlib.txt", out},
  };
  const std::vector<uint8_t> old = ReadBytes(dir.File("d.krv"));  // 63281 bytes
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    WriteBytes(out, old);
    const ToolRun run = RunKrvtool(args, "", -1, "", 4096);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "krvtool: cannot write " + out + ": File too large\n");
    EXPECT_EQ(ReadBytes(out), old);
    EXPECT_EQ(dir.Entries().size(), 4u);  // d.krv, d.syx, d.json, out: no temporary left
  }
}

TEST(KrvtoolManners, DashIsStandardInputAndOutput) {
  TempDir dir;
  ASSERT_EQ(RunKrvtool({"defaults", dir.File("d.krv")}).status, 0);
  const std::string bytes = ReadText(dir.File("d.krv"));
  const ToolRun toStdout = RunKrvtool({"convert", "-", "-"}, bytes);
  EXPECT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out, bytes);
  const ToolRun dumped = RunKrvtool({"dump", "-"}, bytes);
  EXPECT_EQ(dumped.status, 0);
  const ToolRun loaded = RunKrvtool({"load", "-", dir.File("l.krv")}, dumped.out);
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(ReadText(dir.File("l.krv")), bytes);
  EXPECT_EQ(RunKrvtool({"check", "-"}, "short").err,
            "krvtool: cannot read standard input: not a Korvane library (5 bytes)\n");
  EXPECT_EQ(RunKrvtool({"import", "-", dir.File("i.krv")}, "short").err,
            "krvtool: standard input: no library entry found; nothing written\n");
}

TEST(KrvtoolManners, ConvertAndImportRefuseToWriteWhatWasNotMeant) {
  TempDir dir;
  ASSERT_EQ(RunKrvtool({"defaults", dir.File("d.krv")}).status, 0);
  WriteBytes(dir.File("notes.txt"), {'k', 'e', 'e', 'p'});
  const ToolRun slip = RunKrvtool({"convert", dir.File("d.krv"), dir.File("notes.txt")});
  EXPECT_EQ(slip.status, 2);
  EXPECT_NE(slip.err.find("not a .krv or .syx name (--force writes it anyway)"), std::string::npos);
  EXPECT_EQ(ReadText(dir.File("notes.txt")), "keep");
  EXPECT_EQ(RunKrvtool({"convert", dir.File("d.krv"), dir.File("notes.txt"), "--force"}).status, 0);
  EXPECT_EQ(ReadBytes(dir.File("notes.txt")).size(), kLibraryFileSize);

  WriteBytes(dir.File("empty.lrs"), {'[', 'M', 'A', 'N', 'U', 'F', ']', '.', 'x', '.'});
  const ToolRun none = RunKrvtool({"import", dir.File("empty.lrs"), dir.File("i.krv")});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err,
            "krvtool: " + dir.File("empty.lrs") + ": no library entry found; nothing written\n");
  EXPECT_TRUE(ReadBytes(dir.File("i.krv")).empty());
}

// A library of the 1.4 layout converts with a notice; syx takes it like check and convert.
TEST(KrvtoolManners, AConversionNoticeIsNoFailure) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  const auto current = SerializeLibrary(lib);
  std::vector<uint8_t> old(current.begin() + 33, current.begin() + 62983 + 33);
  old.insert(old.end(), current.begin() + 62983 + 36, current.end());
  WriteBytes(dir.File("old.krv"), old);
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"check", dir.File("old.krv")},
                                             {"syx", dir.File("old.krv"), dir.File("o.syx")},
                                             {"convert", dir.File("old.krv"), dir.File("o.krv")}}) {
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, 0) << args[0] << run.err;
    EXPECT_EQ(run.err.rfind(
                  "krvtool: " + dir.File("old.krv") + ": The library file format has changed", 0),
              0u)
        << run.err;
  }
}

// The scripted edit of a new user: a library from new, three controls and a global set by
// name, checked, diffed against the defaults (exactly those fields), and round-tripped
// through dump --decoded and load byte for byte; a .syx converts back.
TEST(KrvtoolEdits, SetDiffDumpAndLoad) {
  TempDir dir;
  const std::string lib = dir.File("my.krv"), defaults = dir.File("defaults.krv");
  ASSERT_EQ(RunKrvtool({"defaults", defaults}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "knob 0", "minValue=10", "lcd=Cutoff"}).status, 0);
  ASSERT_EQ(
      RunKrvtool({"set", lib, "2", "Slider 3", "maxValue=0x64", "midiString=B0 4A 00"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Play button", "latchMode=false"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", lib, "tempo=60", "group-name=2:Drums"}).status, 0);
  EXPECT_EQ(RunKrvtool({"check", lib}).status, 0);

  const ToolRun diff = RunKrvtool({"diff", defaults, lib});
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out,
            "transport, Play button: latchMode: 1 -> 0\n"
            "group 0, Knob 0 (row 0 - col 0): minValue: 0 -> 10\n"
            "group 0, Knob 0 (row 0 - col 0): lcd: \"    CC # 008\" -> \"Cutoff\"\n"
            "group 2, Slider 3 (col 3): maxValue: 127 -> 100\n"
            "group 2, Slider 3 (col 3): midiString: B03B00 -> B04A00\n"
            "group 2: name: \"   Group 02\" -> \"Drums\"\n"
            "globals: tempo: 100 -> 60\n");
  const ToolRun json = RunKrvtool({"diff", defaults, lib, "--json"});
  EXPECT_EQ(json.status, 1);
  const auto items = nlohmann::json::parse(json.out);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[1]["control"], 8);
  EXPECT_EQ(items[1]["field"], "minValue");
  // Numbers as numbers, texts and hex as strings.
  EXPECT_EQ(items[1]["a"], 0);
  EXPECT_EQ(items[1]["b"], 10);
  EXPECT_EQ(items[2]["b"], "Cutoff");
  EXPECT_EQ(items[4]["b"], "B04A00");
  EXPECT_EQ(items[6]["b"], 60);
  EXPECT_EQ(RunKrvtool({"diff", lib, lib}).status, 0);
  // A curve's point by its index.
  {
    auto dump = nlohmann::json::parse(RunKrvtool({"dump", lib}).out);
    dump["curves"][1][5] = 77;
    const std::string edited = dir.File("edited.json"), curved = dir.File("curved.krv");
    const std::string text = dump.dump();
    WriteBytes(edited, std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(RunKrvtool({"load", edited, curved}).status, 0);
    const auto curve = nlohmann::json::parse(RunKrvtool({"diff", lib, curved, "--json"}).out);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0]["kind"], "curve");
    EXPECT_EQ(curve[0]["curve"], 2);
    EXPECT_EQ(curve[0]["field"], "value");
    EXPECT_EQ(curve[0]["index"], 5);
    EXPECT_EQ(curve[0]["b"], 77);
  }

  // An edit that fails the check leaves the file and names rule, group and control.
  const auto before = ReadBytes(lib);
  const ToolRun bad = RunKrvtool({"set", lib, "4", "Knob 1", "minValue=120", "maxValue=100"});
  EXPECT_EQ(bad.status, 3);
  EXPECT_EQ(bad.err,
            "krvtool: check failed: Group 4 - Control 9 (Knob 1 (row 0 - col 1)): Control Min "
            "value is higher than control Max value\n");
  EXPECT_EQ(ReadBytes(lib), before);
  EXPECT_EQ(RunKrvtool({"set", lib, "0", "8", "lcd=Seventeen letters"}).status, 2);
  EXPECT_EQ(RunKrvtool({"set", lib, "0", "8", "curve=8"}).status, 2);
  EXPECT_EQ(RunKrvtool({"set", lib, "0", "8", "colour=1"}).status, 2);
  // Numbers are digits, as --firmware takes them: no sign, no blank, nothing after.
  for (const std::string number : {"+5", " 5", "5 ", "", "-5", "5x", "0x+5", "0x 5"}) {
    SCOPED_TRACE("'" + number + "'");
    const ToolRun set = RunKrvtool({"set", lib, "0", "8", "maxValue=" + number});
    EXPECT_EQ(set.status, 2);
    EXPECT_EQ(set.err, "krvtool: set: maxValue=" + number +
                           ": not a value 0 to 255 (see 'krvtool help set')\n");
    EXPECT_EQ(RunKrvtool({"set-global", lib, "tempo=" + number}).status, 2);
    EXPECT_EQ(RunKrvtool({"set", lib, number, "8", "maxValue=5"}).status, 2);
    EXPECT_EQ(RunKrvtool({"classify", std::string(64, '0'), number}).status, 2);
  }
  EXPECT_EQ(ReadBytes(lib), before);

  // A group name of bytes that are not ASCII (read from a file) is dumped as the characters
  // U+0000 to U+00FF; the device takes no such name, so load refuses it.
  Library accented;
  EditorState ed;
  LoadDefault(accented, ed);
  accented.groupNames[5] = "Caf\xe9 \xc3\xa9\xff";
  WriteBytes(dir.File("accent.krv"), SerializeLibrary(accented));
  for (const auto& library : {lib, defaults, dir.File("new.krv"), dir.File("accent.krv")}) {
    if (library == dir.File("new.krv")) {
      ASSERT_EQ(RunKrvtool({"new", library}).status, 0);
    }
    const ToolRun dumped = RunKrvtool({"dump", "--decoded", library});
    ASSERT_EQ(dumped.status, 0);
    const auto decoded = nlohmann::json::parse(dumped.out);
    if (library == lib) {
      EXPECT_EQ(decoded["groups"][0]["controls"][3]["name"], "Knob 0 (row 0 - col 0)");
      EXPECT_EQ(decoded["groups"][0]["controls"][3]["fields"]["minValue"], 10);
      EXPECT_EQ(decoded["groups"][2]["controls"][38]["fields"]["midiString"], "B04A00");
      EXPECT_EQ(decoded["groups"][3]["label"], "Group 03");
      EXPECT_EQ(decoded["globalFields"]["tempo"], 60);
    }
    if (library == dir.File("accent.krv")) {
      EXPECT_EQ(decoded["groups"][5]["label"], "Caf\u00e9 \u00c3\u00a9\u00ff");
      const auto differences =
          nlohmann::json::parse(RunKrvtool({"diff", defaults, library, "--json"}).out);
      const auto name = std::find_if(differences.begin(), differences.end(),
                                     [](const auto& d) { return d["kind"] == "groupName"; });
      ASSERT_NE(name, differences.end());
      EXPECT_EQ((*name)["b"], decoded["groups"][5]["name"]);
    }
    WriteBytes(dir.File("d.json"), std::vector<uint8_t>(dumped.out.begin(), dumped.out.end()));
    if (library == dir.File("accent.krv")) {
      // Dumped as it is, but the device takes no such name: refused as set-global does.
      EXPECT_NE(RunKrvtool({"load", dir.File("d.json"), dir.File("back.krv")}).status, 0);
      continue;
    }
    ASSERT_EQ(RunKrvtool({"load", dir.File("d.json"), dir.File("back.krv")}).status, 0);
    EXPECT_EQ(ReadBytes(dir.File("back.krv")), ReadBytes(library)) << library;
  }

  // A named field edited in the JSON wins over the record's hex.
  auto edited = nlohmann::json::parse(RunKrvtool({"dump", "--decoded", lib}).out);
  edited["groups"][1]["controls"][0]["fields"]["maxValue"] = 99;
  const std::string text = edited.dump();
  ASSERT_EQ(RunKrvtool({"load", "-", dir.File("e.krv")}, text).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, dir.File("e.krv")}).out,
            "group 1, Ribbon controller: maxValue: 127 -> 99\n");
  edited["groups"][2]["name"] = "\u03a9";  // no byte holds it
  const ToolRun notAByte = RunKrvtool({"load", "-", dir.File("f.krv")}, edited.dump());
  EXPECT_EQ(notAByte.status, 1);
  EXPECT_EQ(notAByte.err,
            "krvtool: cannot read standard input: groups[2].name: not a text of at most 14 "
            "characters (U+0000 to U+00FF)\n");
  edited["groups"][2]["name"] = "Drums";
  edited["groups"][1]["controls"][0]["fields"]["maxValue"] = 300;
  const ToolRun refused = RunKrvtool({"load", "-", dir.File("f.krv")}, edited.dump());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "krvtool: cannot read standard input: groups[1].controls[0].fields.maxValue 300: out "
            "of range (0 to 255)\n");

  // The .syx of Download All converts back and equals the library.
  ASSERT_EQ(RunKrvtool({"syx", lib, dir.File("my.syx")}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, dir.File("my.syx")}).status, 0);
  ASSERT_EQ(RunKrvtool({"convert", dir.File("my.syx"), dir.File("s.krv")}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, dir.File("s.krv"), "--groups", "0-20"}).status, 0);
}

// A preset parameter lands on the control as `presets lookup` shows it; what the preset
// library lacks, or a file that is none, is an error naming that file, the library untouched.
TEST(KrvtoolEdits, ApplyPreset) {
  TempDir dir;
  const std::string lib = dir.File("p.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  const std::string tool = KRVTOOL_PATH;
  const std::string presets = tool.substr(0, tool.rfind('/')) + "/qlnlib.xkr";
  const std::string preset = "MIDI 1.0 Control Changes", parameter = "Breath Controller";
  const ToolRun lookup = RunKrvtool({"presets", "lookup", presets, preset, parameter});
  ASSERT_EQ(lookup.status, 0) << lookup.err;
  const auto lines = Lines(lookup.out);
  ASSERT_EQ(lines.size(), 2u);

  const ToolRun applied = RunKrvtool({"apply-preset", lib, "1", "Knob 3", preset, parameter});
  ASSERT_EQ(applied.status, 0) << applied.err;
  const auto d = nlohmann::json::parse(RunKrvtool({"dump", lib}).out);
  EXPECT_EQ(d["groups"][1]["controls"][11 - 5]["record"], lines[0]);
  EXPECT_EQ(d["groups"][1]["controls"][11 - 5]["lcd"], lines[1]);

  const auto before = ReadBytes(lib);
  const ToolRun missing = RunKrvtool({"apply-preset", lib, "1", "Knob 3", preset, "Nothing"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "krvtool: " + presets + ": Control not found\n");
  const ToolRun notPresets =
      RunKrvtool({"apply-preset", lib, "1", "Knob 3", preset, parameter, "--presets", lib});
  EXPECT_EQ(notPresets.status, 1);
  EXPECT_EQ(notPresets.err, "krvtool: cannot read " + lib + ": not a preset library\n");
  EXPECT_EQ(ReadBytes(lib), before);
}

TEST(KrvtoolEdits, TemplatesAndCheckAll) {
  TempDir dir;
  const std::string lib = dir.File("t.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  const ToolRun found = RunKrvtool({"template", "--find", "volume"});
  EXPECT_EQ(found.status, 0);
  EXPECT_NE(found.out.find("12\tCC#7 : Volume\n"), std::string::npos) << found.out;
  EXPECT_EQ(RunKrvtool({"template", "--find", "no such thing"}).status, 1);
  ASSERT_EQ(RunKrvtool({"apply-template", lib, "1", "Slider 0", "cc#7 : volume"}).status, 0);
  ASSERT_EQ(RunKrvtool({"apply-template", lib, "1", "Slider 1", "12"}).status, 0);
  const ToolRun diff = RunKrvtool({"diff", lib, lib});
  EXPECT_EQ(diff.status, 0);
  const auto d = nlohmann::json::parse(RunKrvtool({"dump", "--decoded", lib}).out);
  EXPECT_EQ(d["groups"][1]["controls"][35]["lcd"], "CC#7 : Volume");
  EXPECT_EQ(d["groups"][1]["controls"][36]["lcd"], "CC#7 : Volume");
  EXPECT_EQ(RunKrvtool({"apply-template", lib, "1", "Slider 0", "CC#"}).status, 2);

  ASSERT_EQ(RunKrvtool({"set", lib, "3", "9", "maxValue=200", "--firmware=1.5"}).status, 3);
  // Two problems written past the check: check reports the first, --all both, as its
  // output (one line each, naming the file), --json as a list.
  Library broken;
  EditorState ed;
  LoadDefault(broken, ed);
  RecordAt(broken, 3, 9).setMaxValue(200);
  LcdTextAt(broken, 7, 20) = "\x01";
  WriteBytes(lib, SerializeLibrary(broken));
  const ToolRun first = RunKrvtool({"check", lib});
  EXPECT_EQ(first.status, 3);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(Lines(first.out).size(), 1u);
  const ToolRun all = RunKrvtool({"check", lib, "--all"});
  EXPECT_EQ(all.status, 3);
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(all.out, lib +
                         ": group 3, Knob 1 (row 0 - col 1): Control Max value is out of range "
                         "(0-127)\n" +
                         lib +
                         ": group 7, Knob 12 (row 1 - col 4): LCD string contains un-allowed "
                         "(non ascii) caracter(s)\n");
  EXPECT_EQ(RunKrvtool({"check", lib, "-a"}).out, all.out);  // -a is --all
  const ToolRun json = RunKrvtool({"check", lib, "--all", "--json"});
  EXPECT_EQ(json.status, 3);
  const auto problems = nlohmann::json::parse(json.out);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0]["file"], lib);
  EXPECT_EQ(problems[0]["group"], 3);
  EXPECT_EQ(problems[0]["control"], 9);
  EXPECT_EQ(problems[1]["name"], "Knob 12 (row 1 - col 4)");
  EXPECT_EQ(nlohmann::json::parse(RunKrvtool({"check", lib, "--json", "--groups", "0-2"}).out),
            nlohmann::json::array());

  // Edits of a library with problems: refused only when they bring in a new one.
  const struct {
    std::vector<std::string> edit;
    int status;
    std::string err;
  } edits[] = {
      // the other bad control stays as it was: written, with a note
      {{"set", lib, "3", "9", "maxValue=100"},
       0,
       "krvtool: " + lib + ": written with 1 problem it had before (see 'krvtool check " + lib +
           " --all')\n"},
      // a control that was bad may stay bad
      {{"set", lib, "7", "20", "lcd=ok", "maxValue=300"}, 2, ""},
      {{"set", lib, "7", "Knob 12", "maxValue=220"},
       0,
       "krvtool: " + lib + ": written with 1 problem it had before (see 'krvtool check " + lib +
           " --all')\n"},
      // a new problem elsewhere is refused
      {{"set", lib, "5", "Knob 0", "minValue=120", "maxValue=100"},
       3,
       "krvtool: check failed: Group 5 - Control 8 (Knob 0 (row 0 - col 0)): Control Min value is "
       "higher than control Max value\n"},
      {{"set-global", lib, "tempo=90"},
       0,
       "krvtool: " + lib + ": written with 1 problem it had before (see 'krvtool check " + lib +
           " --all')\n"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.edit[2] + " " + e.edit.back());
    const auto before = ReadBytes(lib);
    const ToolRun run = RunKrvtool(e.edit);
    EXPECT_EQ(run.status, e.status);
    if (e.status != 2) {
      EXPECT_EQ(run.err, e.err);
    }
    if (e.status != 0) {
      EXPECT_EQ(ReadBytes(lib), before);
    }
  }
  EXPECT_EQ(Lines(RunKrvtool({"check", lib, "--all"}).out).size(), 1u);
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// The fields as a musician names them: set writes them into the stored fields, get shows
// them back as set takes them, and a wrong value or an ambiguous name is one line, exit 2.
TEST(KrvtoolMusicianFields, SetAndGet) {
  TempDir dir;
  const std::string lib = dir.File("m.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  const auto get = [&](const std::string& control, const std::vector<std::string>& fields) {
    std::vector<std::string> args = {"get", lib, "0", control};
    args.insert(args.end(), fields.begin(), fields.end());
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  // The order given does not matter: cc= makes the string, channel= then sets it.
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Slider 3", "channel=2", "cc=73"}).status, 0);
  EXPECT_EQ(get("Slider 3",
                {"channel", "cc", "midiString", "channelPos", "value1Pos", "maxValue", "toUsbOut"}),
            "channel=2\ncc=73\nmidiString=B14900\nchannelPos=0\nvalue1Pos=3\nmaxValue=127\n"
            "toUsbOut=1\n");
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Slider 3", "channel=device"}).status, 0);
  EXPECT_EQ(get("Slider 3", {"channel", "channelPos"}), "channel=device\nchannelPos=1\n");
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Button 0", "note=60"}).status, 0);
  EXPECT_EQ(get("Button 0", {"note", "midiString", "stdNumber", "stdIsNote"}),
            "note=60\nmidiString=903C00\nstdNumber=60\nstdIsNote=1\n");
  const auto json = nlohmann::json::parse(
      RunKrvtool({"get", lib, "0", "Slider 3", "cc", "midiString", "--json"}).out);
  EXPECT_EQ(json, nlohmann::json({{"cc", 73}, {"midiString", "B14900"}}));
  // What get prints, set takes back unchanged.
  std::vector<std::string> again = {"set", lib, "0", "Slider 3"};
  for (const auto& line : Lines(get("Slider 3", {}))) again.push_back(line);
  const auto before = ReadBytes(lib);
  ASSERT_EQ(RunKrvtool(again).status, 0);
  EXPECT_EQ(ReadBytes(lib), before);
  // As many FIELD=VALUEs as the shell passes, applied in order.
  std::vector<std::string> many = {"set", lib, "0", "Slider 3"};
  for (int i = 0; i < 100; ++i) many.push_back("maxValue=" + std::to_string(i));
  const ToolRun manyRun = RunKrvtool(many);
  EXPECT_EQ(manyRun.status, 0) << manyRun.err;
  EXPECT_EQ(get("Slider 3", {"maxValue"}), "maxValue=99\n");
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Slider 3", "maxValue=127"}).status, 0);

  ASSERT_EQ(RunKrvtool({"set-global", lib, "bpm=120", "operatingMode=user"}).status, 0);
  const auto d = nlohmann::json::parse(RunKrvtool({"dump", "--decoded", lib}).out);
  EXPECT_EQ(d["globalFields"]["tempo"], 90);
  EXPECT_EQ(d["globalFields"]["operatingMode"], 3);
  ASSERT_EQ(RunKrvtool({"set-global", lib, "operatingMode=Reason 3"}).status, 0);
  EXPECT_EQ(nlohmann::json::parse(
                RunKrvtool({"dump", "--decoded", lib}).out)["globalFields"]["operatingMode"],
            1);

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"set", lib, "0", "Slider 3", "channel=17"},
       "set: channel=17: not a channel (1 to 16, or device)"},
      {{"set", lib, "0", "Knob 0", "channel=2"},
       "set: channel=2: the control's MIDI string has no status byte (set midiString= or cc= "
       "first)"},
      {{"set", lib, "0", "Knob 0", "cc=128"}, "set: cc=128: not a controller number (0 to 127)"},
      {{"set", lib, "0", "Knob 0", "note=x"}, "set: note=x: not a note number (0 to 127)"},
      {{"set", lib, "0", "Button 0", "cc=20", "note=60"},
       "set: cc= and note=: a control sends one message (cc= a control change, note= a note)"},
      {{"set-global", lib, "bpm=20"}, "set-global: bpm=20: not a tempo (30 to 255 BPM)"},
      {{"set", lib, "0", "crossfader", "cc=1"},
       "set: CONTROL 'crossfader' is Crossfader L or Crossfader R"},
      {{"get", lib, "0", "Knob 0", "tempo"}, "get: tempo: no such field (see 'krvtool fields')"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.args[r.args.size() - 1]);
    const auto unchanged = ReadBytes(lib);
    const ToolRun run = RunKrvtool(r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, UsageLine(r.args[0], r.err.substr(r.args[0].size() + 2)));
    EXPECT_EQ(ReadBytes(lib), unchanged);
  }

  // The listings: every control by number, every field that set and set-global take.
  const auto controls = Lines(RunKrvtool({"controls"}).out);
  ASSERT_EQ(controls.size(), 67u);
  EXPECT_EQ(controls[66], "66\tLFO");
  const std::string fields = RunKrvtool({"fields"}).out;
  for (const char* name :
       {"  channel ", "  cc ", "  note ", "  bpm ", "  maxValue ", "  operatingMode "})
    EXPECT_NE(fields.find(name), std::string::npos) << name;
  EXPECT_NE(fields.find("Standard, Reason 3, Mackie, User, Logic"), std::string::npos);
}

// cc= and note= make the control send that message in every operating mode; a field the
// library's mode leaves out, on a control whose two assignments differ, is one warning
// line after a successful write (exit 0), and check says the same of the whole library.
TEST(KrvtoolMusicianFields, WhatIsSetIsWhatTheDeviceSends) {
  const struct {
    const char* mode;  // operatingMode set first, "" for the new library's Standard
    const char* control;
    std::vector<std::string> edits;
    const char* standard;  // what the control at position 127 sends in each mode
    const char* user;
    const char* warning;  // a part of the warning line, "" for none
  } cases[] = {
      {"", "Knob 0", {"cc=74"}, "B04A7F", "B04A7F", ""},
      {"", "Button 0", {"note=60"}, "903C7F", "903C7F", ""},
      {"", "Knob 0", {"cc=74", "channel=device"}, "B04A7F", "B04A7F", ""},
      // The standard event has no channel of its own: a fixed one only the string sends.
      {"",
       "Knob 0",
       {"cc=74", "channel=3"},
       "B04A7F",
       "B24A7F",
       "in the Standard operating mode, group 0, Knob 0 (row 0 - col 0) sends its standard "
       "event, Control Change 74 on the device's channel, not its MIDI string B24A00; "
       "set-global operatingMode=user sends the strings"},
      {"",
       "Slider 1",
       {"cc=7", "midiString=B00800"},
       "B0077F",
       "B0087F",
       "not its MIDI string B00800"},
      {"Reason 3", "Slider 1", {"cc=7", "channel=2"}, "B0077F", "B1077F", "Reason 3"},
      {"user", "Knob 0", {"cc=1", "channel=5", "note=61"}, "", "", "cc= and note="},
      {"user", "Knob 0", {"channel=device", "note=61"}, "903D7F", "903D7F", ""},
      {"user", "Knob 0", {"cc=1", "channel=5"}, "B0017F", "B4017F", ""},
      {"user",
       "Knob 0",
       {"cc=1", "stdNumber=9"},
       "B0097F",
       "B0017F",
       "in the User operating mode, group 0, Knob 0 (row 0 - col 0) sends its MIDI string "
       "B00100, not its standard event, Control Change 9"},
  };
  for (const auto& c : cases) {
    std::string trace = c.mode;
    for (const auto& e : c.edits) trace += " " + e;
    SCOPED_TRACE(trace);
    TempDir dir;
    const std::string lib = dir.File("live.krv");
    ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
    if (*c.mode) {
      ASSERT_EQ(RunKrvtool({"set-global", lib, std::string("operatingMode=") + c.mode}).status, 0);
    }
    std::vector<std::string> args = {"set", lib, "0", c.control};
    args.insert(args.end(), c.edits.begin(), c.edits.end());
    const ToolRun run = RunKrvtool(args);
    if (!*c.standard) {  // refused
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    if (*c.warning) {
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_EQ(run.err.rfind("krvtool: " + lib + ": warning: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
    Library l;
    const auto bytes = ReadBytes(lib);
    ParseLibraryImage(bytes.data(), bytes.size(), l);
    const int control = c.control[0] == 'K' ? 8 : c.control[0] == 'S' ? 41 : 58;
    std::string sent[2];
    for (int user = 0; user < 2; ++user) {
      l.globals.setOperatingMode(user ? 3 : 0);
      for (uint8_t b : RenderMessage(RecordAt(l, 0, control), l, Version{1, 8}, 127))
        sent[user] += FormatHex(&b, 1);
    }
    EXPECT_EQ(sent[0], c.standard);
    EXPECT_EQ(sent[1], c.user);
    // check says the same of the library, only in a mode that sends standard events.
    const ToolRun check = RunKrvtool({"check", lib});
    const bool standard = !*c.mode || std::string(c.mode) == "Reason 3";
    EXPECT_EQ(check.err.find("warning: ") != std::string::npos, standard && *c.warning)
        << check.err;
  }
}

// A text padded with spaces (the device's form) and one ended by zeros (a file's) are the
// same text: the tool shows them trimmed, compares them so, and writes one form whichever
// way the library came, so that the same library is the same bytes.
TEST(KrvtoolTexts, PaddingIsNoDifference) {
  TempDir dir;
  const std::string made = dir.File("made.krv");
  ASSERT_EQ(RunKrvtool({"new", made}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", made, "0", "Knob 0", "cc=74", "lcd=Juno Chorus"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", made, "group-name=2:Keys"}).status, 0);
  // The same library as the device holds it: every text padded with spaces.
  Library padded;
  {
    const auto bytes = ReadBytes(made);
    ParseLibraryImage(bytes.data(), bytes.size(), padded);
  }
  for (auto& group : padded.lcdText)
    for (std::string& text : group) text.resize(16, ' ');
  for (std::string& name : padded.groupNames) name.resize(14, ' ');
  WriteBytes(dir.File("padded.krv"), SerializeLibrary(padded));

  // Every path that writes a library writes the same bytes.
  ASSERT_EQ(RunKrvtool({"convert", dir.File("padded.krv"), dir.File("out.syx")}).status, 0);
  const std::vector<std::vector<std::string>> writes = {
      {"convert", dir.File("padded.krv"), dir.File("converted.krv")},
      {"convert", dir.File("out.syx"), dir.File("from-syx.krv")},
      {"convert", dir.File("out.syx"), "-"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w[2]);
    const ToolRun run = RunKrvtool(w);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(w[2] == "-" ? std::vector<uint8_t>(run.out.begin(), run.out.end()) : ReadBytes(w[2]),
              ReadBytes(made));
  }
  const ToolRun loaded = RunKrvtool({"dump", "--decoded", dir.File("padded.krv")});
  WriteBytes(dir.File("d.json"), std::vector<uint8_t>(loaded.out.begin(), loaded.out.end()));
  ASSERT_EQ(RunKrvtool({"load", dir.File("d.json"), dir.File("loaded.krv")}).status, 0);
  EXPECT_EQ(ReadBytes(dir.File("loaded.krv")), ReadBytes(made));

  // Shown trimmed: get, diff.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } shown[] = {
      {{"get", dir.File("padded.krv"), "0", "Knob 0", "lcd"}, "lcd=Juno Chorus\n"},
      {{"get", dir.File("padded.krv"), "0", "Knob 1", "lcd"}, "lcd=\n"},
      {{"diff", made, dir.File("padded.krv")}, ""},
  };
  for (const auto& s : shown) {
    const ToolRun run = RunKrvtool(s.args);
    EXPECT_EQ(run.out, s.out) << s.args[0];
  }
  ASSERT_EQ(RunKrvtool({"set", dir.File("padded.krv"), "0", "Knob 0", "lcd=Juno-X K3"}).status, 0);
  const ToolRun diff = RunKrvtool({"diff", made, dir.File("padded.krv")});
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out, "group 0, Knob 0 (row 0 - col 0): lcd: \"Juno Chorus\" -> \"Juno-X K3\"\n");
}

// An edit that changes nothing leaves the file as it was, its time too; diff -q only
// answers by its exit status.
TEST(KrvtoolEdits, NothingChangedNothingWritten) {
  TempDir dir;
  const std::string lib = dir.File("same.krv"), other = dir.File("other.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", other}).status, 0);
  const auto mtime = [](const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  };
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  const std::vector<std::vector<std::string>> unchanged = {
      {"set", lib, "0", "Knob 0", "maxValue=127"},
      {"set", lib, "0", "Knob 0", "cc=8"},
      {"set-global", lib, "bpm=130"},
      {"apply", dir.File("same.csv"), lib},
  };
  const std::string row = "0,1,cc=1\n";
  WriteBytes(dir.File("same.csv"), std::vector<uint8_t>(row.begin(), row.end()));
  for (const auto& args : unchanged) {
    SCOPED_TRACE(args[0] + " " + args.back());
    ASSERT_EQ(utimensat(AT_FDCWD, lib.c_str(), past, 0), 0);
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mtime(lib), 1000000000LL * 1000000000LL);
  }
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 0", "maxValue=100"}).status, 0);
  EXPECT_NE(mtime(lib), 1000000000LL * 1000000000LL);

  const struct {
    std::vector<std::string> args;
    int status;
  } quiet[] = {
      {{"diff", "-q", lib, other}, 1},
      {{"diff", "--quiet", other, other}, 0},
      {{"diff", "--quiet", lib, dir.File("missing.krv")}, 2},
  };
  for (const auto& q : quiet) {
    const ToolRun run = RunKrvtool(q.args);
    EXPECT_EQ(run.status, q.status) << q.args[2];
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(RunKrvtool({"diff", "-q", "--json", lib, other}).status, 2);
}

// get-global prints what set-global takes: set-global takes it back unchanged, --json
// types the values, --value prints them bare; get GROUP name the group names.
TEST(KrvtoolMusicianFields, EveryWriteHasItsRead) {
  TempDir dir;
  const std::string lib = dir.File("g.krv"), copy = dir.File("copy.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", lib, "bpm=96", "operatingMode=user", "lfoWave=square",
                        "group-name=2:Drums", "curve2=expo", "analogMode=hook"})
                .status,
            0);
  const ToolRun all = RunKrvtool({"get-global", lib});
  ASSERT_EQ(all.status, 0) << all.err;
  const auto lines = Lines(all.out);
  for (const char* line : {"bpm=96", "tempo=66", "operatingMode=User", "lfoWave=Square",
                           "group-name=2:Drums", "group-name=0:   Group 00", "analogMode=Hook"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  // Back through set-global onto a new library: the same globals and names.
  ASSERT_EQ(RunKrvtool({"new", copy}).status, 0);
  std::vector<std::string> again = {"set-global", copy};
  again.insert(again.end(), lines.begin(), lines.end());
  const ToolRun back = RunKrvtool(again);
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(RunKrvtool({"get-global", copy}).out, all.out);

  const struct {
    std::vector<std::string> args;
    std::string out;
  } reads[] = {
      {{"get-global", lib, "bpm", "OperatingMode"}, "bpm=96\noperatingMode=User\n"},
      {{"get-global", lib, "bpm", "operatingMode", "--value"}, "96\nUser\n"},
      {{"get", lib, "2", "name"}, "group-name=2:Drums\n"},
      {{"get", lib, "1-2", "name", "--value"}, "   Group 01\nDrums\n"},
      {{"get", lib, "0", "Knob 0", "cc", "maxValue", "--value"}, "8\n127\n"},
  };
  for (const auto& r : reads) {
    const ToolRun run = RunKrvtool(r.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, r.out) << r.args[0] << " " << r.args[2];
  }
  const auto json = nlohmann::json::parse(RunKrvtool({"get-global", lib, "--json"}).out);
  EXPECT_EQ(json["bpm"], 96);
  EXPECT_EQ(json["operatingMode"], "User");
  EXPECT_EQ(json["groupNames"].size(), 21u);
  EXPECT_EQ(json["groupNames"][2], "Drums");
  EXPECT_EQ(nlohmann::json::parse(RunKrvtool({"get", lib, "2", "name", "--json"}).out),
            nlohmann::json({{"group", 2}, {"name", "Drums"}}));

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"get-global", lib, "tempi"},
       "get-global: tempi: no such global field; did you mean tempo?"},
      {{"get-global", lib, "--json", "--value"},
       "get-global: --json and --value: one or the other"},
      {{"get", lib, "21", "name"}, "get: GROUP '21': 21: not a group (0 to 20)"},
  };
  for (const auto& r : refused) {
    const ToolRun run = RunKrvtool(r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, UsageLine(r.args[0], r.err.substr(r.args[0].size() + 2)));
  }
}

// The user curves: set as their 128 values or as a shape of the curves dialog by name, read
// back as the values whatever they hold (and the shape's name beside them in JSON); a wrong
// count or value is a usage error that leaves the file as it was.
TEST(KrvtoolMusicianFields, UserCurvesAsValuesOrShapes) {
  TempDir dir;
  const std::string lib = dir.File("c.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  const auto shape = [](const char* name) {
    Curve c{};
    EXPECT_TRUE(GenerateCurveModel(name, c)) << name;
    std::string text;
    for (size_t i = 0; i < c.size(); ++i) text += (i ? "," : "") + std::to_string(c[i]);
    return text;
  };
  std::string descending;    // 127, 126, ..., 0: Inv Linear given as numbers
  std::string uneven = "5";  // 5,9,9,...: no shape
  for (int i = 127; i >= 0; --i) descending += std::to_string(i) + (i ? ", " : "");
  for (int i = 1; i < 128; ++i) uneven += ",9";
  const struct {
    const char* field;
    std::string value;
    std::string values;  // what get-global --value prints
    const char* named;   // the shape --json names, or nullptr
  } sets[] = {
      {"curve1", "log", shape("Log"), "Log"},
      {"CURVE2", "Inv Log", shape("Inv Log"), "Inv Log"},
      {"curve1", "inv-expo", shape("Inv Expo"), "Inv Expo"},
      {"curve2", "zeros", shape("Zeros"), "Zeros"},
      {"curve1", descending, shape("Inv Linear"), "Inv Linear"},
      {"curve2", uneven, uneven, nullptr},
  };
  for (const auto& c : sets) {
    SCOPED_TRACE(c.value.substr(0, 20));
    const ToolRun set = RunKrvtool({"set-global", lib, std::string(c.field) + "=" + c.value});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string field = c.field[0] == 'C' ? "curve2" : c.field;
    EXPECT_EQ(RunKrvtool({"get-global", lib, c.field, "--value"}).out, c.values + "\n");
    EXPECT_EQ(RunKrvtool({"get-global", lib, c.field}).out, field + "=" + c.values + "\n");
    const auto json = nlohmann::json::parse(RunKrvtool({"get-global", lib, "--json"}).out);
    ASSERT_TRUE(json[field].is_array());
    EXPECT_EQ(json[field].size(), 128u);
    EXPECT_EQ(json[field][1], std::stoi(c.values.substr(c.values.find(',') + 1)));
    if (c.named)
      EXPECT_EQ(json[field + "Shape"], c.named);
    else
      EXPECT_TRUE(json[field + "Shape"].is_null());
  }

  const std::vector<uint8_t> before = ReadBytes(lib);
  std::string tooMany = shape("Linear") + ",5";
  std::string tooHigh = shape("Linear");
  tooHigh.replace(tooHigh.rfind(',') + 1, std::string::npos, "128");
  const std::string shapes = "(Zeros, Linear, Inv Linear, Log, Inv Log, Expo, Inv Expo, Random)";
  const struct {
    std::string assignment;
    std::string err;
  } refused[] = {
      {"curve1=1,2,3", "curve1: 3 values; a curve takes 128, each 0 to 127, or a shape " + shapes},
      {"curve1=" + tooMany,
       "curve1: 129 values; a curve takes 128, each 0 to 127, or a shape " + shapes},
      {"curve2=" + tooHigh, "curve2: value 128 ('128') is not 0 to 127"},
      {"curve2=" + shape("Linear").replace(0, 1, "x"), "curve2: value 1 ('x') is not 0 to 127"},
      {"curve1=", "curve1: no such shape " + shapes},
      {"curve1=lgo", "curve1: no such shape " + shapes + "; did you mean Log?"},
      {"curve3=log", "curve3: no such global field; did you mean curve1?"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.assignment.substr(0, 20));
    const ToolRun run = RunKrvtool({"set-global", lib, "bpm=100", r.assignment});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, UsageLine("set-global", r.err));
    EXPECT_EQ(ReadBytes(lib), before);
  }

  // fields lists the shapes as completion offers them.
  const auto listed = Lines(RunKrvtool({"fields", "curve2"}).out);
  ASSERT_EQ(listed.size(), 9u);
  EXPECT_EQ(listed[4], "    shape\tLog");
}

// Every stored field whose values have names takes the name (any case; blanks, dashes and
// dots left out), as the editor names the value; latchMode by the kind of control.
TEST(KrvtoolMusicianFields, NamedValues) {
  TempDir dir;
  const std::string lib = dir.File("n.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 0,Button 0", "cc=1"}).status, 0);
  const struct {
    const char* control;
    const char* assignment;
    const char* stored;  // as get prints it
  } records[] = {
      {"Knob 0", "curve=log", "curve=2"},
      {"Knob 0", "curve=Inv Log.", "curve=3"},
      {"Knob 0", "curve=user2", "curve=6"},
      {"Knob 0", "midiDelay=60 ms", "midiDelay=2"},
      {"Knob 0", "latchMode=hook", "latchMode=1"},
      {"Button 0", "latchMode=Toggle", "latchMode=1"},
      {"Button 0", "stdIsNote=note on", "stdIsNote=1"},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.assignment);
    ASSERT_EQ(RunKrvtool({"set", lib, "0", r.control, r.assignment}).status, 0);
    const std::string field = std::string(r.stored).substr(0, std::string(r.stored).find('='));
    EXPECT_EQ(RunKrvtool({"get", lib, "0", r.control, field}).out, std::string(r.stored) + "\n");
  }
  ASSERT_EQ(RunKrvtool({"set-global", lib, "analogMode=hook", "lfoWave=square",
                        "smpteRate=30 fps dr.", "extSyncFromUsb=usb in"})
                .status,
            0);
  const auto g = nlohmann::json::parse(RunKrvtool({"dump", "--decoded", lib}).out)["globalFields"];
  EXPECT_EQ(g["analogHookOld"], 1);
  EXPECT_EQ(g["lfoWave"], 2);
  EXPECT_EQ(g["smpteRate"], 2);
  EXPECT_EQ(g["extSyncFromUsb"], 1);

  // A name the control's field does not have is refused with the names it has.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"set", lib, "0", "Button 0", "latchMode=hook"},
       "set: latchMode=hook: not a value 0 or 1 (Push, Toggle)"},
      {{"set", lib, "0", "Knob 0", "curve=exp"},
       "set: curve=exp: not a value 0 to 7 (Linear, Inv linear, Log., Inv log., Random, User 1, "
       "User 2)"},
      {{"set-global", lib, "analogMode=soft"},
       "set-global: analogMode=soft: not an analog mode (jump or hook)"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.err);
    const ToolRun run = RunKrvtool(r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krvtool: " + r.err + " (see 'krvtool help " + r.args[0] + "')\n");
  }

  // One field: its line, then its named values as completion offers them.
  EXPECT_EQ(Lines(RunKrvtool({"fields", "LATCHMODE"}).out),
            (std::vector<std::string>{
                "  latchMode              0 or 1: buttons: push or toggle; analog controls "
                "(firmware 1.8): jump or hook",
                "    0\tPush", "    1\tToggle", "    0\tJump", "    1\tHook"}));
  EXPECT_EQ(RunKrvtool({"fields", "wheel"}).status, 2);

  // fields says what every stored field means.
  for (const std::string& line : Lines(RunKrvtool({"fields"}).out)) {
    if (line.rfind("  ", 0) != 0) continue;
    SCOPED_TRACE(line);
    const auto colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos);
    EXPECT_GT(line.size(), colon + 4);  // a meaning after the range
  }
}

// Edits in bulk: ranges and lists of groups and controls, a number counted over them, and
// --dry-run, which shows the edit and leaves the file alone.
TEST(KrvtoolBulkEdits, RangesListsAndDryRun) {
  TempDir dir;
  const std::string lib = dir.File("b.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  const auto empty = ReadBytes(lib);

  // One command for the eight sliders: CC 70 to 77 on channel 2, shown first, then made.
  const ToolRun dry =
      RunKrvtool({"set", lib, "0", "slider 0-7", "cc=70-77", "channel=2", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(ReadBytes(lib), empty);
  EXPECT_NE(dry.out.find("group 0, Slider 0 (col 0): midiString:  -> B14600\n"), std::string::npos);
  EXPECT_NE(dry.out.find("group 0, Slider 7 (col 7): midiString:  -> B14D00\n"), std::string::npos);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "slider 0-7", "cc=70-77", "channel=2"}).status, 0);
  const ToolRun rows = RunKrvtool({"get", lib, "0", "40-47", "channel", "cc"});
  ASSERT_EQ(rows.status, 0) << rows.err;
  std::string want;
  for (int i = 0; i < 8; ++i)
    want += "0,Slider " + std::to_string(i) + ",channel=2,cc=" + std::to_string(70 + i) + "\n";
  EXPECT_EQ(rows.out, want);

  // Groups: a list and 'all'; every group named gets the edit, the others none.
  ASSERT_EQ(RunKrvtool({"set", lib, "1,3-4", "Knob 0,LFO", "lcd=Bulk"}).status, 0);
  const auto lcds = Lines(RunKrvtool({"get", lib, "all", "Knob 0", "lcd"}).out);
  ASSERT_EQ(lcds.size(), 21u);
  for (int g = 0; g < 21; ++g)
    EXPECT_EQ(lcds[g],
              std::to_string(g) + ",Knob 0,lcd=" + (g == 1 || g == 3 || g == 4 ? "Bulk" : ""));
  const auto json =
      nlohmann::json::parse(RunKrvtool({"get", lib, "3", "LFO,Knob 0", "lcd", "--json"}).out);
  EXPECT_EQ(json, nlohmann::json::parse(R"j([{"group":3,"control":66,"name":"LFO","lcd":"Bulk"},
                                            {"group":3,"control":8,"name":"Knob 0 (row 0 - col 0)","lcd":"Bulk"}])j"));
  ASSERT_EQ(RunKrvtool({"set-global", lib, "group-name=all:Live", "group-name=20:Last"}).status, 0);
  const auto names = nlohmann::json::parse(RunKrvtool({"dump", "--decoded", lib}).out)["groups"];
  EXPECT_EQ(names[0]["label"], "Live");
  EXPECT_EQ(names[20]["label"], "Last");

  // --dry-run on every edit: the differences it would make on stdout, the file untouched.
  WriteBytes(dir.File("t.csv"), {'0', ',', 'L', 'F', 'O', ',', 'c', 'c', '=', '9'});
  const struct {
    std::vector<std::string> args;
    std::string line;  // a line of the differences
  } dryRuns[] = {
      {{"set", lib, "2", "Knob 1", "cc=9"},
       "group 2, Knob 1 (row 0 - col 1): midiString:  -> B00900"},
      {{"set-global", lib, "bpm=120"}, "globals: tempo: 0 -> 90"},
      {{"apply-template", lib, "5", "Knob 2,Knob 3", "CC#1 :Modulation"},
       "group 5, Knob 3 (row 0 - col 3): midiString:  -> B00100"},
      {{"apply-preset", lib, "1", "Knob 3", "General MIDI Level 2", "Brightness / Cutoff"},
       "group 1, Knob 3 (row 0 - col 3): midiString:  -> B04A00"},
      {{"apply", dir.File("t.csv"), lib}, "group 0, LFO: midiString:  -> B00900"},
  };
  for (const auto& d : dryRuns) {
    SCOPED_TRACE(d.args[0]);
    const auto before = ReadBytes(lib);
    std::vector<std::string> args = d.args;
    args.push_back("--dry-run");
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(d.line + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadBytes(lib), before);
  }
  // A dry run of an edit the check refuses says so as the edit would, and prints nothing.
  const ToolRun refusedDry =
      RunKrvtool({"set", lib, "0", "Slider 0", "minValue=100", "maxValue=10", "--dry-run"});
  EXPECT_EQ(refusedDry.status, 3);
  EXPECT_EQ(refusedDry.out, "");

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"set", lib, "0", "slider 0-7", "cc=70-76"}, "set: cc=70-76: 7 values for 8 controls"},
      {{"set", lib, "0-21", "LFO", "cc=1"}, "set: GROUP '0-21': 21: not a group (0 to 20)"},
      {{"set", lib, "0", "slider 0-8", "cc=1"},
       "set: CONTROL 'slider 0-8': 'slider 8': no such control (0 to 66 or a name)"},
      {{"set", lib, "0", "Rec button,Knob 0", "lcd=x"},
       "set: transport, Rec button: lcd: the transport buttons have no LCD text"},
      {{"get", lib, "0", "knob 1,cross", "lcd"},
       "get: CONTROL 'knob 1,cross': 'cross' is Crossfader L or Crossfader R"},
      {{"apply-template", lib, "0", "LFO", "off"},
       "apply-template: 'off' is 'CC#120 : Snd Off', 'CC#123 :Note Off' or 'CC#124 :Omni Off'"},
      {{"apply-template", lib, "0", "LFO", "Note 12"},
       "apply-template: 'Note 12' matches 9 templates: 'Note 12 :C0', 'Note 120 :C9', 'Note 121 "
       ":C#9', 'Note 122 :D9', 'Note 123 :D#9', 'Note 124 :E9', ..."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.err);
    const auto before = ReadBytes(lib);
    const ToolRun run = RunKrvtool(r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, UsageLine(r.args[0], r.err.substr(r.args[0].size() + 2)));
    EXPECT_EQ(ReadBytes(lib), before);
  }
}

// apply: a table of edits is every row or none; its two forms give what the same set
// commands give, and what get prints for several controls applies back unchanged.
TEST(KrvtoolBulkEdits, ApplyATable) {
  TempDir dir;
  const std::string bySet = dir.File("set.krv"), byTable = dir.File("table.krv");
  ASSERT_EQ(RunKrvtool({"new", bySet}).status, 0);
  ASSERT_EQ(RunKrvtool({"new", byTable}).status, 0);
  const std::vector<std::vector<std::string>> sets = {
      {"0", "slider 0-7", "cc=70-77", "channel=2"},
      {"0", "Joystick X", "midiString=E00000", "value1Pos=2", "value2Pos=3", "channelPos=1",
       "maxValue=127", "toMidiOut1=true"},
      {"0", "Joystick Y", "cc=1", "channel=device"},
      {"2-3", "Knob 0", "cc=74", "lcd=Cut, \"off\""},
      {"1", "Button 0", "cc=20", "maxValue=100", "lcd=Go"},
  };
  for (auto args : sets) {
    args.insert(args.begin(), {"set", bySet});
    ASSERT_EQ(RunKrvtool(args).status, 0) << args[3];
  }
  const std::string table =
      "# the live set\n"
      "0,slider 0-7,cc=70-77,channel=2\n"
      "0,Joystick X,midiString=E00000,value1Pos=2,value2Pos=3,channelPos=1,maxValue=127,"
      "toMidiOut1=true\n"
      "\r\n"
      "0,Joystick Y,cc=1,channel=device\n"
      "2-3,Knob 0,cc=74,\"lcd=Cut, \"\"off\"\"\"\n";
  const std::string header =
      "group,control,midiString,value1Pos,channelPos,toUsbOut,toMidiOut1,maxValue,lcd,stdNumber\n"
      "1,Button 0,B01400,3,1,true,true,100,Go,20\n"
      "1,Button 0,,,,,,,,\n";  // empty cells: nothing changes
  WriteBytes(dir.File("rows.csv"), std::vector<uint8_t>(table.begin(), table.end()));
  ASSERT_EQ(RunKrvtool({"apply", dir.File("rows.csv"), byTable}).status, 0);
  const ToolRun fromStdin = RunKrvtool({"apply", "-", byTable}, header);
  ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(ReadBytes(byTable), ReadBytes(bySet));

  // What get prints for a whole group goes back through apply unchanged.
  const ToolRun group = RunKrvtool({"get", bySet, "0", "all"});
  ASSERT_EQ(group.status, 0) << group.err;
  const std::string copy = dir.File("copy.krv");
  ASSERT_EQ(RunKrvtool({"new", copy}).status, 0);
  const ToolRun back = RunKrvtool({"apply", "-", copy}, group.out);
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(RunKrvtool({"diff", bySet, copy, "--groups", "0-0", "--bytes"}).out, "");

  // A wrong row or a failed check: one line naming the row, and the library untouched. A
  // table that would edit more than a million controls is refused at the row that goes past.
  std::string tooMany;
  for (int row = 0; row < 766; ++row) tooMany += "all,all,toUsbOut=1\n";  // 1307 each
  const struct {
    std::string table;
    int status;
    std::string err;  // after "krvtool: t.csv "
  } faults[] = {
      {tooMany, 1,
       "line 766: more than 1000000 control edits in the table (a row's controls times its "
       "fields); nothing written"},
      {std::string("0,LFO,cc=1\n0,LFO,lcd=ab\0cd\n", 27), 2,
       "line 2: lcd=ab\\x00cd: not an LCD text (at most 16 characters from space to ~)"},
      {"0,LFO,cc=1\n0,Knob 99,cc=1\n", 2,
       "line 2: CONTROL 'Knob 99': no such control (0 to 66 or a name)"},
      {"0,LFO,cc=1\n\n0,LFO,curve=9\n", 2,
       "line 3: curve=9: not a value 0 to 7 (Linear, Inv linear, Log., Inv log., Random, User 1, "
       "User 2)"},
      {"0,LFO,cc=1\n0,LFO\n", 2,
       "line 2: not GROUP,CONTROL,FIELD=VALUE... (2 cells separated by ',')"},
      {"0,slider 0-3,cc=1-3\n", 2, "line 1: cc=1-3: 3 values for 4 controls"},
      {"group,control,cc,wheel\n", 2, "line 1: column wheel: no such field (see 'krvtool fields')"},
      {"group,control,cc,chanel\n", 2,
       "line 1: column chanel: no such field; did you mean channel?"},
      {"group,control,cc\n0,LFO,1,2\n", 2,
       "line 2: more cells than the first line names (4 cells separated by ',')"},
      {"0,LFO,\"cc=1\n", 2, "line 1: a quoted cell is not closed"},
      {"0;LFO\n", 2, "line 1: not GROUP,CONTROL,FIELD=VALUE... (2 cells separated by ';')"},
      {"0,LFO,cc=1\n0,Knob 1,cc=2\n4,Knob 1,maxValue=10,minValue=20\n0,LFO,cc=3\n", 3,
       "line 3: check failed: Group 4 - Control 9 (Knob 1 (row 0 - col 1)): Control Min value "
       "is higher than control Max value"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.table);
    const std::string csv = dir.File("t.csv");
    WriteBytes(csv, std::vector<uint8_t>(f.table.begin(), f.table.end()));
    const auto before = ReadBytes(byTable);
    const ToolRun run = RunKrvtool({"apply", csv, byTable});
    EXPECT_EQ(run.status, f.status);
    EXPECT_EQ(run.err, "krvtool: " + csv + " " + f.err + "\n");
    EXPECT_EQ(ReadBytes(byTable), before);
  }
}

}  // namespace
}  // namespace krv
