// krvtool's names and group sets as a user types them: any case, a slip of the fingers
// answered with the name meant, tables as spreadsheets save them, one syntax of groups for
// every command, and a bad value as a usage error wherever it is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(KrvtoolNames, AWrongNameSuggestsTheNearestWithOneHint) {
  TempDir dir;
  const std::string lib = dir.File("a.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  const auto before = ReadBytes(lib);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"set", lib, "0", "Knob 0", "chanel=2"},
       "krvtool: set: chanel: no such field; did you mean channel?\n"},
      {{"set", lib, "0", "sldier 3", "cc=2"},
       "krvtool: set: CONTROL 'sldier 3': no such control (0 to 66 or a name); did you mean "
       "Slider 3?\n"},
      {{"set-global", lib, "operatingMode=mackey"},
       "krvtool: set-global: operatingMode=mackey: not allowed (firmware 1.8 takes 0 to 4 "
       "(Standard, Reason 3, Mackie, User, Logic)); did you mean Mackie?\n"},
      {{"set-global", lib, "opratingMode=user"},
       "krvtool: set-global: opratingMode: no such global field; did you mean operatingMode?\n"},
      {{"set", lib, "0", "Knob 0", "curve=lgo"},
       "krvtool: set: curve=lgo: not a value 0 to 7 (Linear, Inv linear, Log., Inv log., "
       "Random, User 1, User 2); did you mean Log.?\n"},
      {{"get", lib, "0", "Knob 0", "minvalu"},
       "krvtool: get: minvalu: no such field; did you mean minValue?\n"},
      {{"get-global", lib, "tmepo"},
       "krvtool: get-global: tmepo: no such global field; did you mean tempo?\n"},
      {{"fields", "bmp"}, "krvtool: fields: bmp: no such field; did you mean bpm?\n"},
      {{"chekc", lib}, "krvtool: unknown command 'chekc' (did you mean check?)\n"},
      {{"check", lib, "--frimware", "1.8"},
       "krvtool: check: --frimware: unknown option; did you mean --firmware?\n"},
      // Nothing near: the one pointer to where the names are listed.
      {{"set", lib, "0", "Knob 0", "wheel=2"},
       "krvtool: set: wheel: no such field (see 'krvtool fields')\n"},
      // The right word with a number out of range is no slip of the fingers.
      {{"set", lib, "0", "slider 8", "cc=2"},
       "krvtool: set: CONTROL 'slider 8': no such control (0 to 66 or a name) (see 'krvtool "
       "help set')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolRun run = RunKrvtool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(Count(run.err, "(see '") + Count(run.err, "did you mean"), 1u) << run.err;
    EXPECT_EQ(ReadBytes(lib), before);
  }
}

// Field names, control names, named values and the header of a table, in any case, make
// the same library as the names as the fields list them.
TEST(KrvtoolNames, NamesInAnyCase) {
  TempDir dir;
  const std::string plain = dir.File("plain.krv");
  ASSERT_EQ(RunKrvtool({"defaults", plain}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", plain, "0", "Knob 0", "cc=11", "lcd=Cutoff", "minValue=3"}).status,
            0);
  ASSERT_EQ(RunKrvtool({"set", plain, "1", "Slider 2", "channel=device", "curve=Log."}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", plain, "operatingMode=user", "bpm=120"}).status, 0);
  const std::string spelt = dir.File("spelt.krv"), misspelt = dir.File("misspelt.krv");
  ASSERT_EQ(RunKrvtool({"defaults", spelt}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", misspelt}).status, 0);

  const std::string shouted = dir.File("shouted.krv");
  ASSERT_EQ(RunKrvtool({"defaults", shouted}).status, 0);
  ToolRun run = RunKrvtool({"set", shouted, "0", "KNOB 0", "CC=11", "LCD=Cutoff", "MINVALUE=3"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunKrvtool({"set", shouted, "1", "slider 2", "Channel=DEVICE", "CURVE=log"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunKrvtool({"set-global", shouted, "OperatingMode=USER", "BPM=120"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(shouted), ReadBytes(plain));

  // The editor's names that misspell a word are found by either spelling.
  ASSERT_EQ(RunKrvtool({"set-global", misspelt, "currentAutomation=Arppeggio"}).status, 0);
  ASSERT_EQ(RunKrvtool({"apply-template", misspelt, "0", "Knob 1", "CC#74:Brigthness"}).status, 0);
  run = RunKrvtool({"set-global", spelt, "CurrentAutomation=arpeggio"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunKrvtool({"apply-template", spelt, "0", "Knob 1", "brightness"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(spelt), ReadBytes(misspelt));
  EXPECT_EQ(RunKrvtool({"template", "--find", "Bright"}).out, "79\tCC#74:Brigthness\n");

  // The same edits from tables as spreadsheets save them: a header in any case, cells
  // separated by commas, semicolons or tabs (found, or given).
  const struct {
    std::string table;
    std::vector<std::string> options;
  } tables[] = {
      {"Group,Control,CC,LCD,MinValue\n0,knob 0,11,Cutoff,3\n", {}},
      {"GROUP;CONTROL;cc;lcd;MINVALUE\r\n0;Knob 0;11;Cutoff;3\r\n", {}},
      {"group\tcontrol\tCc\tLcd\tminvalue\n0\tKnob 0\t11\tCutoff\t3\n", {}},
      {"\xEF\xBB\xBFgroup;control;cc;lcd;minValue\n0;Knob 0;11;Cutoff;3\n", {"--delimiter", ";"}},
      // One cell of the header has a comma: given, the separator wins over what is found.
      {"group;control;lcd;\"cc\";minValue\n0;Knob 0;Cutoff;11;3\n", {"--delimiter=semicolon"}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    const std::string lib = dir.File("t.krv"), csv = dir.File("t.csv");
    ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
    ASSERT_EQ(RunKrvtool({"set", lib, "1", "Slider 2", "channel=device", "curve=Log."}).status, 0);
    ASSERT_EQ(RunKrvtool({"set-global", lib, "operatingMode=user", "bpm=120"}).status, 0);
    WriteBytes(csv, std::vector<uint8_t>(t.table.begin(), t.table.end()));
    std::vector<std::string> args = {"apply", csv, lib};
    args.insert(args.end(), t.options.begin(), t.options.end());
    run = RunKrvtool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(lib), ReadBytes(plain));
  }
  // What the separator was read as shows in a row's error.
  const std::string csv = dir.File("c.csv");
  const std::string table = "group;control;cc\n0;Knob 0;11\n";
  WriteBytes(csv, std::vector<uint8_t>(table.begin(), table.end()));
  run = RunKrvtool({"apply", csv, plain, "--delimiter", "tab"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "krvtool: " + csv +
                         " line 1: not GROUP,CONTROL,FIELD=VALUE... (1 cell separated by tab)\n");
  EXPECT_EQ(RunKrvtool({"apply", csv, plain, "--delimiter", "|"}).status, 2);
}

// --groups of diff, syx and check as set and get take GROUP: a group, a list with ranges,
// all. diff leaves the globals out of a --groups comparison unless they are asked for.
TEST(KrvtoolGroups, OneSyntaxOfGroups) {
  TempDir dir;
  const std::string a = dir.File("a.krv"), b = dir.File("b.krv");
  ASSERT_EQ(RunKrvtool({"defaults", a}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", b}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", b, "2,4,5", "Knob 0", "minValue=9"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", b, "bpm=100", "group-name=5:Keys"}).status, 0);

  const struct {
    std::vector<std::string> options;
    std::string out;
  } diffs[] = {
      {{"--groups", "0-3,5"},
       "group 2, Knob 0 (row 0 - col 0): minValue: 0 -> 9\n"
       "group 5, Knob 0 (row 0 - col 0): minValue: 0 -> 9\n"
       "group 5: name: \"   Group 05\" -> \"Keys\"\n"},
      {{"--groups", "4"}, "group 4, Knob 0 (row 0 - col 0): minValue: 0 -> 9\n"},
      {{"--groups", "4", "--globals"},
       "group 4, Knob 0 (row 0 - col 0): minValue: 0 -> 9\nglobals: tempo: 100 -> 70\n"},
      {{"--groups=6-20"}, ""},
  };
  for (const auto& d : diffs) {
    SCOPED_TRACE(d.options[0] + " " + d.options.back());
    std::vector<std::string> args = {"diff", a, b};
    args.insert(args.end(), d.options.begin(), d.options.end());
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, d.out.empty() ? 0 : 1) << run.err;
    EXPECT_EQ(run.out, d.out);
  }
  // Without --groups, everything.
  EXPECT_NE(RunKrvtool({"diff", a, b}).out.find("globals: tempo"), std::string::npos);

  // The frames of a set of groups are those of each run of it, in order.
  const auto frames = [&](const std::string& groups) {
    const std::string out = dir.File("g" + groups + ".syx");
    const ToolRun run = RunKrvtool({"syx", b, out, "--no-globals", "--groups", groups});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadBytes(out);
  };
  std::vector<uint8_t> apart = frames("1");
  const std::vector<uint8_t> three = frames("3");
  apart.insert(apart.end(), three.begin(), three.end());
  EXPECT_EQ(frames("3,1"), apart);
  EXPECT_GT(frames("all").size(), apart.size());

  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"diff", a, b, "--groups", "21"},
        {"diff", a, b, "--groups", "3-1"},
        {"syx", a, dir.File("x.syx"), "--groups", "x"},
        {"check", a, "--groups", ""}}) {
    const ToolRun run = RunKrvtool(wrong);
    EXPECT_EQ(run.status, 2) << wrong.back();
    EXPECT_NE(run.err.find(": --groups "), std::string::npos) << run.err;
  }
  EXPECT_EQ(RunKrvtool({"diff", a, b, "--groups", "21"}).err,
            "krvtool: diff: --groups 21: not a group (0 to 20) (see 'krvtool help diff')\n");
}

// A bad value is a usage error (2) whichever command it is given to.
TEST(KrvtoolExitCodes, ABadValueIsAUsageError) {
  TempDir dir;
  const std::string lib = dir.File("a.krv"), csv = dir.File("t.csv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  const auto table = [&](const std::string& text) {
    WriteBytes(csv, std::vector<uint8_t>(text.begin(), text.end()));
    return csv;
  };
  const auto before = ReadBytes(lib);
  const std::vector<std::vector<std::string>> bad = {
      {"set", lib, "0", "Knob 0", "minValue=300"},
      {"set", lib, "0", "Knob 0", "channel=17"},
      {"set-global", lib, "bpm=10"},
      {"set-global", lib, "operatingMode=nine"},
      {"apply", table("0,Knob 0,minValue=300\n"), lib},
      {"apply", table("group,control,channel\n0,Knob 0,17\n"), lib},
      {"apply", table("0,Knob 0,nosuch=1\n"), lib},
      {"diff", lib, lib, "--groups", "99"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + " " + args.back());
    EXPECT_EQ(RunKrvtool(args).status, 2);
    EXPECT_EQ(ReadBytes(lib), before);
  }
}

}  // namespace
}  // namespace krv
