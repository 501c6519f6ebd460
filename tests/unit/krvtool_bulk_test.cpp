// krvtool's copy-to-groups and replace, run as a user runs them.

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

// Each test starts from a defaults library in which group 0's Knob 0 has LCD text Cutoff and
// maxValue 100, and Knob 1 has Cutoff 2, so copies and replacements have something that differs
// from the other groups.
struct KrvtoolBulk : testing::Test {
  TempDir dir;
  std::string lib = dir.File("b.krv");
  void SetUp() override {
    ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
    ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 0-1", "lcd=Cutoff", "maxValue=100"}).status, 0);
    ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 1", "lcd=Cutoff 2"}).status, 0);
  }
  // Returns only the tool's standard output: bare FIELD=VALUE lines for one group, prefixed by
  // group and control when GROUPS names several, as the two checks below show.
  std::string Get(const std::string& groups, const std::string& control, const std::string& field) {
    return RunKrvtool({"get", lib, groups, control, field}).out;
  }
};

TEST_F(KrvtoolBulk, CopyToGroupsCopiesRecordsAndTexts) {
  const auto before = ReadBytes(lib);
  const ToolRun dry = RunKrvtool({"copy-to-groups", lib, "0", "Knob 0-1", "1-5", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  // Two controls copied to the five groups 1 to 5 make 2 × 5 = 10 records and 10 LCD texts.
  EXPECT_NE(dry.err.find("10 records and 10 LCD texts would change"), std::string::npos) << dry.err;
  EXPECT_NE(dry.out.find("group 5, Knob 1 (row 0 - col 1): lcd: \"    CC # 049\" -> \"Cutoff 2\""),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(ReadBytes(lib), before);

  // Groups 1, 3 and 4 get group 0's texts; groups 2 and 5 keep their default texts, which the next
  // check shows.
  const ToolRun run = RunKrvtool({"copy-to-groups", lib, "0", "Knob 0-1", "1,3-4"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Get("0-5", "Knob 1", "lcd"),
            "0,Knob 1,lcd=Cutoff 2\n1,Knob 1,lcd=Cutoff 2\n2,Knob 1,lcd=    CC # 025\n"
            "3,Knob 1,lcd=Cutoff 2\n4,Knob 1,lcd=Cutoff 2\n5,Knob 1,lcd=    CC # 049\n");
  // The copy takes the whole record, not only the text: maxValue 100 reached group 3.
  EXPECT_EQ(Get("3", "Knob 0", "maxValue"), "maxValue=100\n");

  // The whole group; then again, which changes nothing and leaves the file alone.
  ASSERT_EQ(RunKrvtool({"copy-to-groups", lib, "0", "all", "all"}).status, 0);
  EXPECT_EQ(Get("20", "Slider 7", "cc"), "cc=47\n");
  const auto copied = ReadBytes(lib);
  // A second identical copy reports zero changes and must leave the bytes as they were.
  const ToolRun again = RunKrvtool({"copy-to-groups", lib, "0", "all", "all"});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.err.find("0 records and 0 LCD texts change"), std::string::npos) << again.err;
  EXPECT_EQ(ReadBytes(lib), copied);

  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"copy-to-groups", lib, "0-1", "all", "3"}, "GROUP 0-1: one group to copy from, not 2"},
      {{"copy-to-groups", lib, "0", "all", "0"}, "no other group to copy to"},
      {{"copy-to-groups", lib, "0", "all", "22"}, "TO-GROUPS"},
      {{"copy-to-groups", lib, "0", "Play button", "3"},
       "the transport buttons belong to every group"},
  };
  // Each refusal is a usage error, exit 2, with its reason in the error text; the check after the
  // loop shows that none of them wrote.
  for (const auto& r : refused) {
    const ToolRun bad = RunKrvtool(r.args);
    EXPECT_EQ(bad.status, 2) << r.err;
    EXPECT_NE(bad.err.find(r.err), std::string::npos) << bad.err;
  }
  EXPECT_EQ(ReadBytes(lib), copied);
}

TEST_F(KrvtoolBulk, ReplaceNamesEveryChangeAndRefusesTextsTooLong) {
  ASSERT_EQ(RunKrvtool({"set-global", lib, "group-name=2:Cutoff set"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "4", "Knob 0", "lcd=cutoffs"}).status, 0);
  // Matching ignores case (cutoff finds Cutoff), but --whole-words passes over cutoffs in group 4,
  // as the get below shows.
  const ToolRun run = RunKrvtool({"replace", lib, "cutoff", "Cut", "--whole-words"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "krvtool: group 0, Knob 0 (row 0 - col 0): lcd: \"Cutoff\" -> \"Cut\"\n"
            "krvtool: group 0, Knob 1 (row 0 - col 1): lcd: \"Cutoff 2\" -> \"Cut 2\"\n"
            "krvtool: group 2: name: \"Cutoff set\" -> \"Cut set\"\n");
  EXPECT_EQ(Get("4", "Knob 0", "lcd"), "lcd=cutoffs\n");

  // Only the names of groups 2 to 3, with the case as given.
  const ToolRun names =
      RunKrvtool({"replace", lib, "Cut", "Low", "--groups", "2-3", "--names-only", "--match-case"});
  // --names-only leaves group 0's LCD text Cut alone, and --match-case with the range 2-3 leaves
  // only group 2's name to change.
  ASSERT_EQ(names.status, 0) << names.err;
  EXPECT_EQ(names.err, "krvtool: group 2: name: \"Cut set\" -> \"Low set\"\n");

  // Too long for the device: nothing changes, every offender is named, exit 3.
  const auto before = ReadBytes(lib);
  // Without --whole-words, group 4's cutoffs becomes Filter cutoff plus offs, 13 + 4 = 17
  // characters, one over the 16 the device takes; the other matches fit (Cut gives 13, Cut 2 gives
  // 15), so exactly one offender is named and nothing is written.
  const ToolRun longer = RunKrvtool({"replace", lib, "Cut", "Filter cutoff"});
  EXPECT_EQ(longer.status, 3);
  EXPECT_EQ(longer.err,
            "krvtool: " + lib +
                ": 1 text would not fit the device; nothing was changed\n"
                "  group 4, Knob 0 (row 0 - col 0) LCD text \"Filter cutoffoffs\" has 17 "
                "characters, the device takes 16\n");
  EXPECT_EQ(ReadBytes(lib), before);

  const ToolRun dry = RunKrvtool({"replace", lib, "Cut", "Res", "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("group 0, Knob 0 (row 0 - col 0): lcd: \"Cut\" -> \"Res\""),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(ReadBytes(lib), before);

  // Each is refused as a usage error: an empty search text, a reversed group range, and the two
  // restricting options together.
  EXPECT_EQ(RunKrvtool({"replace", lib, "", "x"}).status, 2);
  EXPECT_EQ(RunKrvtool({"replace", lib, "a", "b", "--groups", "5-2"}).status, 2);
  EXPECT_EQ(RunKrvtool({"replace", lib, "a", "b", "--lcd-only", "--names-only"}).status, 2);
}

// channel= fixes the channel of a channel message only: a System Exclusive string has none.
TEST_F(KrvtoolBulk, ChannelIsRefusedOnSystemExclusive) {
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 2", "midiString=F0 41 10 F7"}).status, 0);
  const auto before = ReadBytes(lib);
  // Knob 2 now holds a System Exclusive string, so channel= has no channel to set and is refused
  // with exit 2.
  const ToolRun run = RunKrvtool({"set", lib, "0", "Knob 2", "channel=3"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("System Exclusive or System, not a channel message"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(lib), before);
}

}  // namespace
}  // namespace krv
