// What krvtool may write: never over a file the command reads (under any name), never a file
// whose name says it is another kind of file, unless --force says so.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include "file_test_support.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

std::map<std::string, std::vector<uint8_t>> Snapshot(const TempDir& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const std::string& name : dir.Entries()) files[name] = ReadBytes(dir.File(name));
  return files;
}

class KrvtoolOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);  // no backups there
    ASSERT_EQ(RunKrvtool({"defaults", F("my.krv")}).status, 0);
    ASSERT_EQ(RunKrvtool({"syx", F("my.krv"), F("my.syx")}).status, 0);
    const std::string json = RunKrvtool({"dump", F("my.krv")}).out;
    WriteBytes(F("my.json"), std::vector<uint8_t>(json.begin(), json.end()));
    WriteBytes(F("my.lrs"), ReadBytes(KRV_TEST_DATA_DIR "/example.lrs"));
    WriteBytes(F("src.txt"), ReadBytes(KRV_SOURCE_DIR "/presets/qlnlib.txt"));
    ASSERT_EQ(RunKrvtool({"presets", "build", F("src.txt"), F("p.xkr")}).status, 0);
    const std::string table = "0,LFO,cc=1\n";
    WriteBytes(F("t.csv"), std::vector<uint8_t>(table.begin(), table.end()));
    ASSERT_EQ(::link(F("my.krv").c_str(), F("hard.krv").c_str()), 0);
    ASSERT_EQ(::symlink("my.krv", F("link.txt").c_str()), 0);
  }
  void TearDown() override { unsetenv("XDG_STATE_HOME"); }
  std::string F(const std::string& name) const { return dir.File(name); }

  TempDir dir;
};

TEST_F(KrvtoolOutputs, EveryWritingCommandRefusesItsInputAndAnotherKindOfFile) {
  const struct {
    std::vector<std::string> args;
    std::string why;  // after "krvtool: COMMAND: OUT: "
  } cases[] = {
      // The output is one of the inputs: by its name, another name of it, a link to it.
      {{"export", F("my.krv"), F("my.krv")}, "the same file as " + F("my.krv")},
      {{"export", F("my.krv"), F("hard.krv")}, "the same file as " + F("my.krv")},
      {{"export", F("my.krv"), F("link.txt")}, "the same file as " + F("my.krv")},
      {{"syx", F("my.syx"), F("my.syx")}, "the same file as " + F("my.syx")},
      {{"load", F("my.json"), F("my.json")}, "the same file as " + F("my.json")},
      {{"import", F("my.lrs"), F("my.lrs")}, "the same file as " + F("my.lrs")},
      {{"convert", F("hard.krv"), F("my.krv")}, "the same file as " + F("hard.krv")},
      {{"presets", "build", F("src.txt"), F("src.txt")}, "the same file as " + F("src.txt")},
      {{"apply", F("t.csv"), F("t.csv")}, "the same file as " + F("t.csv")},
      // The name says another kind of file than the command writes.
      {{"new", F("x.json")}, "a .json name, not .krv or .syx"},
      {{"defaults", F("x.TXT")}, "a .txt name, not .krv or .syx"},
      {{"import", F("my.lrs"), F("x.csv")}, "a .csv name, not .krv or .syx"},
      {{"load", F("my.json"), F("x.lrs")}, "a .lrs name, not .krv or .syx"},
      {{"receive", F("x.json")}, "a .json name, not .krv or .syx"},
      {{"backups", "restore", "latest", F("x.syx")}, "a .syx name, not .krv"},
      {{"syx", F("my.krv"), F("x.krv")}, "a .krv name, not .syx"},
      {{"export", F("my.krv"), F("x.krv")}, "a .krv name, not .txt"},
      {{"presets", "build", F("src.txt"), F("x.krv")}, "a .krv name, not .xkr"},
  };
  const auto before = Snapshot(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
    const ToolRun run = RunKrvtool(c.args);
    EXPECT_EQ(run.status, 2);
    const std::string command = c.args[0] == "presets" ? "presets" : c.args[0];
    const std::string out = c.args[0] == "apply"     ? c.args[2]
                            : c.args[0] == "backups" ? c.args[3]
                            : c.args[0] == "presets" ? c.args[3]
                                                     : c.args.back();
    const bool named = c.why.rfind("a .", 0) == 0;
    const char* after = !named                 ? "; nothing written"
                        : command == "receive" ? ""  // its --force is for a partial receive
                                               : " (--force writes it anyway)";
    EXPECT_EQ(run.err, "krvtool: " + command + ": " + out + ": " + c.why + after +
                           " (see 'krvtool help " + command + "')\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Snapshot(dir), before);

  // --force writes a name of another kind; a name of no kind the program knows, or a new
  // file, needs none.
  const std::vector<std::vector<std::string>> written = {
      {"export", F("my.krv"), F("x.krv"), "--force"},
      {"new", F("x.json"), "--force"},
      {"syx", F("my.krv"), F("frames.bak")},
      {"export", F("my.krv"), F("summary")},
  };
  for (const auto& args : written) {
    SCOPED_TRACE(args[2]);
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(ReadBytes(args[args[0] == "new" ? 1 : 2]).empty());
  }
}

// A pipe named as a file to read is read as it stands, and one no program writes to is
// empty: no command waits for ever for a writer.
TEST_F(KrvtoolOutputs, NoReaderWaitsForAPipe) {
  const std::string pipe = F("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string err;
    int status = 1;
  } cases[] = {
      {{"check", pipe}, "krvtool: cannot read " + pipe + ": not a Korvane library (0 bytes)\n"},
      {{"syx", pipe, F("out.syx")},
       "krvtool: cannot read " + pipe + ": not a Korvane library (0 bytes)\n"},
      {{"load", pipe, F("out.krv")}, ""},
      {{"import", pipe, F("out.krv")},
       "krvtool: " + pipe + ": no library entry found; nothing written\n"},
      {{"apply", pipe, F("my.krv")}, "", 0},  // no edits
      {{"presets", "list", pipe}, "krvtool: cannot read " + pipe + ": not a preset library\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    testing_files::PipeWriter writer(pipe);
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = RunKrvtool(c.args);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(run.status, c.status);
  }
}

}  // namespace
}  // namespace krv
