// krvtool against the device emulator, one process per command as a script runs them:
// the emulator's memory file makes the runs one device. Round trips, a silent device, a
// refused frame, a library that fails the check, and Ctrl-C during a transfer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "device/device_lock.h"
#include "device/emulator_memory.h"
#include "file_test_support.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

// The emulator of every run below shares this folder's memory file; the editor's settings
// come from a home of its own.
class KrvtoolDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    memory = dir.File("emulator-memory");
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("KRV_EMULATOR", "1", 1);
    setenv("KRV_EMULATOR_MEMORY", memory.c_str(), 1);
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);  // the device images
    unsetenv("KRV_EMULATOR_PACING");
    unsetenv("KRV_EMULATOR_FAULT");
    unsetenv("KRV_EMULATOR_PLAY");
    unsetenv("KRV_EMULATOR_PORTS");
  }
  void TearDown() override {
    for (const char* v :
         {"KRV_EMULATOR", "KRV_EMULATOR_MEMORY", "KRV_EMULATOR_PACING", "KRV_EMULATOR_FAULT",
          "KRV_EMULATOR_PLAY", "KRV_EMULATOR_PORTS", "XDG_STATE_HOME"})
      unsetenv(v);
  }
  // A run on the emulator's ports, named by a part of their name.
  ToolRun Device(std::vector<std::string> args) {
    args.insert(args.end(), {"--in", "emulator", "--out=EMULATOR"});
    return RunKrvtool(args);
  }

  TempDir dir;
  std::string memory;
};

TEST_F(KrvtoolDevice, SendVerifyReceiveRoundTrip) {
  const ToolRun list = RunKrvtool({"device", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("\tin\tKorvane emulator"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\tout\tKorvane emulator"), std::string::npos) << list.out;
  const ToolRun info = Device({"device", "info"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("firmware\t1.8\nhardware\t2.0\ndate\t2009-06\nserial\t0-1234\n"),
            std::string::npos)
      << info.out;

  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "knob 0", "minValue=10", "lcd=Cutoff"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "20", "Slider 3", "midiString=B0 4A 00"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", lib, "tempo=60", "group-name=2:Drums"}).status, 0);

  // A fresh device differs; after send it holds the library, as the next run sees.
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 1);
  const ToolRun send = Device({"send", lib});
  ASSERT_EQ(send.status, 0) << send.err;
  // Not a terminal: progress as lines, one per phase (in the order they happen, each once)
  // and group.
  EXPECT_EQ(send.err.rfind("send: globals\nsend: controls\nsend: group 0\nsend: group 1\n", 0), 0u)
      << send.err;
  EXPECT_EQ(send.err.find("controls", send.err.find("controls") + 1), std::string::npos);
  EXPECT_NE(send.err.find("send: group 20\n"), std::string::npos);
  EXPECT_EQ(ReadBytes(memory).size(), kEmulatorMemoryFileSize);
  const ToolRun verify = Device({"verify", lib, "-q"});  // -q is --quiet
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_EQ(verify.out, "");
  EXPECT_EQ(verify.err, "");

  const ToolRun receive = Device({"receive", dir.File("back.krv"), "--quiet"});
  ASSERT_EQ(receive.status, 0) << receive.err;
  const ToolRun diff = RunKrvtool({"diff", lib, dir.File("back.krv")});
  EXPECT_EQ(diff.status, 0) << diff.out;

  // One field changed in the file: verify names exactly it; a range without it is equal.
  ASSERT_EQ(RunKrvtool({"set", lib, "7", "Knob 1", "maxValue=100"}).status, 0);
  const ToolRun changed = Device({"verify", lib, "--quiet"});
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.out, "group 7, Knob 1 (row 0 - col 1): maxValue: 100 -> 127\n");
  EXPECT_EQ(Device({"verify", lib, "--quiet", "--groups", "8-9"}).status, 0);
  EXPECT_EQ(Device({"verify", lib, "--quiet", "--ignore-midi"}).status, 0);

  // --no-globals leaves the device's tempo and group names alone; --groups alone does not.
  ASSERT_EQ(RunKrvtool({"set-global", lib, "tempo=70", "group-name=2:Keys"}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet", "--groups", "7-7", "--no-globals"}).status, 0);
  const ToolRun kept = Device({"verify", lib, "--quiet"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, "group 2: name: \"Keys\" -> \"Drums\"\nglobals: tempo: 70 -> 60\n");
  EXPECT_EQ(Device({"verify", lib, "--quiet", "--no-globals"}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet", "--groups", "7-7"}).status, 0);
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);
}

// A partial receive never becomes a whole library of empty controls (a later send would
// erase the device's other groups): it goes into the library OUT holds, and makes a new
// file only with --force.
TEST_F(KrvtoolDevice, PartialReceiveMergesIntoTheExistingLibrary) {
  const std::string lib = dir.File("my.krv"), part = dir.File("part.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "knob 0", "minValue=10"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "5", "knob 0", "minValue=20"}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);

  // No OUT yet: each kind of partial receive is refused, naming --force; nothing written.
  for (const std::vector<std::string>& partial : {std::vector<std::string>{"--groups", "0-0"},
                                                  {"--ignore-midi"},
                                                  {"--ignore-lcd"},
                                                  {"--no-globals"}}) {
    std::vector<std::string> args = {"receive", part, "--quiet"};
    args.insert(args.end(), partial.begin(), partial.end());
    const ToolRun refused = Device(args);
    EXPECT_EQ(refused.status, 1) << partial[0];
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_TRUE(ReadBytes(part).empty()) << partial[0];
  }
  // Standard output holds no library to merge into.
  const ToolRun toStdout = Device({"receive", "-", "--quiet", "--groups", "0-0"});
  EXPECT_EQ(toStdout.status, 1);
  EXPECT_EQ(toStdout.err.rfind("krvtool: receive: standard output holds no library: ", 0), 0u)
      << toStdout.err;
  EXPECT_TRUE(toStdout.out.empty());

  // An existing library takes group 0 from the device; its other groups stay as they were.
  ASSERT_EQ(RunKrvtool({"defaults", part}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", part, "0", "knob 0", "minValue=99"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", part, "5", "knob 0", "minValue=30"}).status, 0);
  const ToolRun merged = Device({"receive", part, "--quiet", "--groups", "0-0"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const ToolRun kept = RunKrvtool({"diff", lib, part});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, "group 5, Knob 0 (row 0 - col 0): minValue: 20 -> 30\n");

  // With --force a new file is made from the range alone.
  const std::string fresh = dir.File("fresh.krv");
  const ToolRun forced = Device({"receive", fresh, "--quiet", "--groups", "0-0", "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_FALSE(ReadBytes(fresh).empty());
}

// A library whose records carry bytes the device does not keep (past the MIDI string) goes
// round through the device, also as a .syx backup: diff and verify agree that nothing
// changed, --bytes shows the rest, and every reading command takes the .syx.
TEST_F(KrvtoolDevice, RoundTripsCompareWhatTheDeviceKeeps) {
  Library full;
  EditorState ed;
  LoadDefault(full, ed);
  RecordAt(full, 2, 9).midiString()[10] = 0x55;  // after the string's 3 bytes
  const std::string lib = dir.File("lib.krv"), syx = dir.File("back.syx");
  WriteBytes(lib, SerializeLibrary(full));
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(Device({"receive", dir.File("back.krv"), "--quiet"}).status, 0);
  const ToolRun received = Device({"receive", syx, "--quiet"});
  ASSERT_EQ(received.status, 0) << received.err;
  const auto frames = ReadBytes(syx);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), 0xF0);  // the form its name asks for
  EXPECT_EQ(frames.back(), 0xF7);

  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, dir.File("back.krv")}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, syx}).status, 0);
  const ToolRun bytes = RunKrvtool({"diff", "--bytes", lib, dir.File("back.krv")});
  EXPECT_EQ(bytes.status, 1);
  EXPECT_EQ(bytes.out.rfind("group 2, Knob 1 (row 0 - col 1): bytes: ", 0), 0u) << bytes.out;

  ASSERT_EQ(RunKrvtool({"convert", syx, dir.File("x.krv")}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, dir.File("x.krv")}).status, 0);
  EXPECT_EQ(RunKrvtool({"check", syx}).status, 0);
  EXPECT_EQ(RunKrvtool({"dump", syx}).status, 0);
  EXPECT_EQ(RunKrvtool({"export", syx, dir.File("x.txt")}).status, 0);
  EXPECT_EQ(Device({"verify", syx, "--quiet"}).status, 0);
  const ToolRun sent = Device({"send", syx, "--quiet"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  // An edit of the .syx writes a .syx again.
  ASSERT_EQ(RunKrvtool({"set", syx, "4", "Knob 0", "maxValue=100"}).status, 0);
  EXPECT_EQ(ReadBytes(syx).front(), 0xF0);
  const ToolRun edited = RunKrvtool({"diff", lib, syx});
  EXPECT_EQ(edited.status, 1);
  EXPECT_EQ(edited.out, "group 4, Knob 0 (row 0 - col 0): maxValue: 127 -> 100\n");
}

// send --changed sends what differs from the image the transfers keep; status counts it;
// every send keeps the image it replaces as a backup that restores the library it held.
TEST_F(KrvtoolDevice, SendChangedStatusAndBackups) {
  const std::string lib = dir.File("my.krv"), other = dir.File("other.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"new", other}).status, 0);
  const ToolRun none = Device({"status", lib});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("serial\t0-1234\n"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("image\tnone\nbackups\t0\nrecords\t1307\ntexts\t1302\nnames\t21\n"
                          "globals\t13\nunknown\t2643\n"),
            std::string::npos)
      << none.out;
  // No image yet: everything goes, after saying so.
  const ToolRun first = Device({"send", lib, "--changed", "--quiet"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("no image of what the device (serial 0-1234) holds yet"),
            std::string::npos);
  EXPECT_EQ(first.out, "sent everything (Download All)\n");

  for (const char* knob : {"Knob 0", "Knob 1", "Knob 2"})
    ASSERT_EQ(RunKrvtool({"set", lib, "3", knob, "maxValue=99"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "4", "Knob 0", "lcd=Reso"}).status, 0);
  const ToolRun status = Device({"status", lib});
  EXPECT_NE(status.out.find("known\t2643 of 2670 items: 27 items were never read or "
                            "written\nbackups\t0\nrecords\t3\ntexts\t1\n"
                            "names\t0\nglobals\t0\nunknown\t0\n"),
            std::string::npos)
      << status.out;
  const ToolRun changed = Device({"send", lib, "--changed", "--quiet"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.out, "sent records 3, texts 1, names 0, globals 0\n");
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);

  // Another library over it; the backup gives the first one back. A file of the user's
  // named as a backup is not one: not listed, not restored, left as it is.
  const std::string notes =
      dir.File("state/krv-editor/devices/0-1234/backups/2000-01-01_00-00-00.krv");
  WriteBytes(notes, std::vector<uint8_t>{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'});
  ASSERT_EQ(Device({"send", other, "--quiet"}).status, 0);
  const ToolRun list = RunKrvtool({"backups", "list"});
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
  EXPECT_EQ(list.out.find("2000-01-01"), std::string::npos) << list.out;
  EXPECT_EQ(
      RunKrvtool({"backups", "restore", "0-1234/2000-01-01_00-00-00", dir.File("n.krv")}).status,
      2);
  EXPECT_EQ(ReadBytes(notes), (std::vector<uint8_t>{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'}));
  const std::string back = dir.File("back.krv");
  ASSERT_EQ(RunKrvtool({"backups", "restore", "latest", back}).status, 0);
  EXPECT_EQ(RunKrvtool({"diff", lib, back}).status, 0);
  // Never over the backup itself.
  const std::string lastLine = list.out.substr(list.out.rfind('\n', list.out.size() - 2) + 1);
  const std::string latest =
      lastLine.substr(lastLine.find('\t') + 1, lastLine.size() - lastLine.find('\t') - 2);
  const auto kept = ReadBytes(latest);
  const ToolRun over = RunKrvtool({"backups", "restore", "latest", latest});
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.err, "krvtool: backups: " + latest + ": the same file as " + latest +
                          "; nothing written (see 'krvtool help backups')\n");
  EXPECT_EQ(ReadBytes(latest), kept);
  ASSERT_EQ(Device({"send", back, "--changed", "--quiet"}).status, 0);
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);

  // A damaged image is none: everything goes again.
  WriteBytes(dir.File("state/krv-editor/devices/0-1234.image"), std::vector<uint8_t>{'x'});
  const ToolRun damaged = Device({"send", lib, "--changed", "--quiet"});
  EXPECT_EQ(damaged.status, 0);
  EXPECT_NE(damaged.err.find("no image"), std::string::npos);
  EXPECT_EQ(RunKrvtool({"backups", "restore", "0-1234/nonesuch", back}).status, 2);
}

// The device answers no global write: one it did not keep (refused, or taken with a bad
// checksum or nibble) fails the send in one line, and stays unknown to the image, so that
// status counts it and send --changed sends it again.
TEST_F(KrvtoolDevice, AGlobalTheDeviceDidNotKeepFailsTheSend) {
  struct Case {
    const char* fault;
    bool changed;  // send --changed, else send
  };
  // Frames 1, 2 read the identity; a send's third is address 5, then the names: group 2's
  // is the sixth. A send of changes first reads the 13 global addresses and 5 records
  // (frames 3 to 20), then sends the name alone, 21st.
  const Case cases[] = {
      {"refuse@6", false}, {"checksum@6", false}, {"nibble@6", false}, {"refuse@21", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // A fresh device, with no image, for each.
    std::filesystem::remove_all(dir.File("state"));
    std::filesystem::remove(memory);
    const std::string a = dir.File("a.krv"), b = dir.File("b.krv");
    ASSERT_EQ(RunKrvtool({"defaults", a}).status, 0);
    ASSERT_EQ(RunKrvtool({"set-global", a, "group-name=2:Drums"}).status, 0);
    ASSERT_EQ(Device({"send", a, "--quiet"}).status, 0);
    WriteBytes(b, ReadBytes(a));
    ASSERT_EQ(RunKrvtool({"set-global", b, "group-name=2:Keys"}).status, 0);
    setenv("KRV_EMULATOR_FAULT", c.fault, 1);
    const ToolRun send =
        c.changed ? Device({"send", b, "--changed", "--quiet"}) : Device({"send", b, "--quiet"});
    unsetenv("KRV_EMULATOR_FAULT");
    EXPECT_EQ(send.status, 1);
    EXPECT_EQ(send.err,
              "krvtool: send: Korvane emulator: The KRV did not keep a global parameter sent to "
              "it: group 2: "
              "name: \"Keys\" -> \"Drums\"\n");
    const ToolRun status = Device({"status", b});
    EXPECT_NE(status.out.find("names\t1\nglobals\t0\nunknown\t1\n"), std::string::npos)
        << status.out;
    const ToolRun again = Device({"send", b, "--changed", "--quiet"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "sent records 0, texts 0, names 1, globals 0\n");
    EXPECT_EQ(Device({"verify", b, "--quiet"}).status, 0);
  }
}

// One program at a time: while another holds the device's lock (the editor, another
// krvtool), every transfer says the device is busy, exits 1 and sends nothing.
TEST_F(KrvtoolDevice, ABusyDeviceIsSaidAndLeftAlone) {
  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "3", "Knob 0", "maxValue=99"}).status, 0);
  const std::vector<uint8_t> device = ReadBytes(memory);
  krv::FileLock other;
  ASSERT_EQ(other.Take(dir.File("state/krv-editor/devices/0-1234.lock")), krv::LockResult::Held);
  const std::vector<std::vector<std::string>> runs = {
      {"send", lib, "--quiet"},
      {"send", lib, "--changed", "--quiet"},
      {"receive", dir.File("out.krv"), "--quiet"},
      {"verify", lib, "--quiet"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[2]);
    const ToolRun run = Device(args);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "krvtool: " + args[0] +
                           ": Korvane emulator: the device is busy (another "
                           "transfer)\n");
    EXPECT_EQ(ReadBytes(memory), device);
  }
  EXPECT_EQ(ReadBytes(dir.File("out.krv")), std::vector<uint8_t>{});
  other.Release();
  EXPECT_EQ(Device({"send", lib, "--changed", "--quiet"}).status, 0);
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);
}

// DEV is an index or a part of a name; without it the editor's stored choice, and where
// that names no device (or nothing is stored), the first device.
TEST_F(KrvtoolDevice, DevicesByIndexOrName) {
  WriteBytes(dir.File(".krv_config_soft"), std::vector<uint8_t>{'M', 'i', 'd', 'i', 'O', 'u', 't',
                                                                'D', 'e', 'v', '=', '5', '\n'});
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"device", "info"}, 0, ""},
      {{"device", "info", "--in", "0", "--out=korvane EMU"}, 0, ""},
      {{"device", "info", "--in", "nothing"},
       2,
       "krvtool: device: --in nothing: no MIDI In device with that name (devices: 0 Korvane "
       "emulator)\n"},
      {{"device", "info", "--out", "7"},
       2,
       "krvtool: device: --out 7: no MIDI Out device 7 (devices: 0 Korvane emulator)\n"},
      {{"device", "sideways"},
       2,
       "krvtool: device: sideways: not list or info (see 'krvtool help device')\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunKrvtool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back() << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status == 0) {
      EXPECT_NE(run.out.find("in\tKorvane emulator\nout\tKorvane emulator\n"), std::string::npos);
    }
  }
}

// A library that fails the check is not sent at all: Download All would stop half way.
TEST_F(KrvtoolDevice, SendChecksFirst) {
  Library broken;
  EditorState ed;
  LoadDefault(broken, ed);
  RecordAt(broken, 3, 9).setMaxValue(200);
  const std::string lib = dir.File("broken.krv");
  WriteBytes(lib, SerializeLibrary(broken));
  const ToolRun send = Device({"send", lib, "--quiet"});
  EXPECT_EQ(send.status, 3) << send.err;
  EXPECT_EQ(send.err,
            "krvtool: check failed: Group 3 - Control 9 (Knob 1 (row 0 - col 1)): Control Max "
            "value is out of range (0-127)\n");
  EXPECT_EQ(ReadBytes(memory), std::vector<uint8_t>{});  // nothing reached the device
}

// Failures of the link: said once in the editor's words, exit 1, the output not written.
TEST_F(KrvtoolDevice, SilentDeviceAndRefusedFrame) {
  const std::string lib = dir.File("my.krv"), out = dir.File("out.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);

  setenv("KRV_EMULATOR_FAULT", "silence", 1);
  const ToolRun silent = Device({"receive", out, "--quiet"});
  EXPECT_EQ(silent.status, 1);
  EXPECT_EQ(silent.err, "krvtool: receive: Korvane emulator: No answer received\n");
  EXPECT_EQ(ReadBytes(out), std::vector<uint8_t>{});
  // verify, as cmp(1): 2 when the device could not be compared at all.
  const ToolRun unverified = Device({"verify", lib, "--quiet"});
  EXPECT_EQ(unverified.status, 2);
  EXPECT_EQ(unverified.err, "krvtool: verify: Korvane emulator: No answer received\n");

  // Frames 1, 2 read the identity, 3..36 are the 34 global writes (no answer), 37..104
  // read them back (twice each), 105.. the records of the transport buttons: the fourth of
  // them (Stop) is refused, and the transfer stops.
  setenv("KRV_EMULATOR_FAULT", "refuse@108", 1);
  const ToolRun refused = Device({"send", lib, "--quiet"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "krvtool: send: Korvane emulator: Bad Acknoledge received\n");
  unsetenv("KRV_EMULATOR_FAULT");
  const ToolRun verify = Device({"verify", lib, "--quiet", "--groups", "0-0"});
  EXPECT_EQ(verify.status, 1);
  std::istringstream lines(verify.out);
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first.rfind("transport, Stop button: ", 0), 0u) << verify.out;
}

// One fault, one report: the first failure of a receive is said once and ends it (exit 1,
// OUT as it was). What the link can live with is no failure: stale events that the drain
// empties before each request, every answer having arrived; the checksum slot of a global
// answer, which is not read. Global answers are read twice (frames 1, 2 the device
// information; 3, 4 address 5; 47, 48 address 0), so one corrupted answer is caught
// whichever read it was.
TEST_F(KrvtoolDevice, ReceiveFaultsAreReportedOnceAndLeaveTheOutput) {
  const std::string lib = dir.File("my.krv"), out = dir.File("out.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  const struct {
    const char* fault;
    int status;
    const char* err;
  } cases[] = {
      {"flood", 0, ""},
      {"flood@5", 0, ""},
      {"checksum@2", 0, ""},
      {"nibble@2", 1, "krvtool: receive: Korvane emulator: Invalid answer received\n"},
      {"nibble@3", 1, "krvtool: receive: Korvane emulator: Invalid answer received\n"},
      {"nibble@48", 1, "krvtool: receive: Korvane emulator: Invalid answer received\n"},
      // A record or text that came damaged is no silence either.
      {"checksum@80", 1, "krvtool: receive: Korvane emulator: Invalid answer received\n"},
      {"nibble@100", 1, "krvtool: receive: Korvane emulator: Invalid answer received\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    WriteBytes(out, {'k', 'e', 'e', 'p'});
    setenv("KRV_EMULATOR_FAULT", c.fault, 1);
    const ToolRun run = Device({"receive", out, "--quiet"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (c.status == 0) {
      EXPECT_EQ(RunKrvtool({"diff", lib, out}).status, 0);
    } else {
      EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    }
  }
}

// An emulator memory that cannot be written: said once, and a command that changed the
// device (send) fails, for the next run finds the device without it; one that changed
// nothing succeeds.
TEST_F(KrvtoolDevice, MemoryThatCannotBeKeptFailsTheCommandThatChangedIt) {
  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  WriteBytes(dir.File("plain"), {'x'});
  const std::string unwritable = dir.File("plain/emulator-memory");
  setenv("KRV_EMULATOR_MEMORY", unwritable.c_str(), 1);
  const std::string told = "krvtool: cannot write " + unwritable +
                           ": Not a directory; the emulator does not keep what it received\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"send", lib, "--quiet"}, 1, told},
      {{"receive", dir.File("back.krv"), "--quiet"}, 0, ""},
      {{"device", "info"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ToolRun run = Device(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
}

// A link where the device's image lies is said once per command and left alone; the
// transfer itself succeeds.
TEST_F(KrvtoolDevice, ALinkAtTheImagesPlaceIsSaidAndLeftAlone) {
  const std::string lib = dir.File("my.krv"), user = dir.File("notes.txt");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  WriteBytes(user, {'n', 'o', 't', 'e', 's'});
  const std::string image = dir.File("state/krv-editor/devices/0-1234.krv");
  std::filesystem::create_directories(dir.File("state/krv-editor/devices"));
  std::filesystem::create_symlink(user, image);
  const std::string told =
      "krvtool: " + image + ": a symbolic link, not a regular file; left as it is\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"send", lib, "--quiet"},
                                               {"receive", dir.File("back.krv"), "--quiet"},
                                               {"send", lib, "--changed", "--quiet"}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = Device(args);
    EXPECT_EQ(run.status, 0);
    const size_t at = run.err.find(told);
    EXPECT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(told, at + 1), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(image));
  EXPECT_EQ(ReadBytes(user), (std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));
}

// An image that cannot be written is a failure that names its file and the reason.
TEST_F(KrvtoolDevice, AnImageThatCannotBeWrittenSaysWhy) {
  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  WriteBytes(dir.File("state"), {'x'});  // a file where the state folder goes
  const ToolRun run = Device({"send", lib, "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "krvtool: Unable to write " + dir.File("state/krv-editor/devices/0-1234.krv") +
                         ": Not a directory\n");
}

// Ctrl-C during a transfer ends it like Cancel: exit 130, the output file as it was, and the
// ports closed (the emulator writes its memory at the last close).
TEST_F(KrvtoolDevice, InterruptCancels) {
  setenv("KRV_EMULATOR_PACING", "3125", 1);  // a MIDI cable: some seconds per transfer
  const std::string lib = dir.File("my.krv"), out = dir.File("out.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  WriteBytes(out, {'k', 'e', 'e', 'p'});

  const ToolRun receive =
      RunKrvtool({"receive", out, "--in", "emulator", "--out", "emulator", "--quiet"}, "", 1500);
  EXPECT_EQ(receive.status, 130);
  EXPECT_EQ(receive.err, "krvtool: receive: cancelled\n");
  EXPECT_EQ(ReadBytes(out), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

  const ToolRun send =
      RunKrvtool({"send", lib, "--in", "emulator", "--out", "emulator", "--quiet"}, "", 1500);
  EXPECT_EQ(send.status, 130);
  EXPECT_EQ(send.err, "krvtool: send: cancelled\n");
  EXPECT_EQ(ReadBytes(memory).size(), kEmulatorMemoryFileSize);  // saved at the close
  unsetenv("KRV_EMULATOR_PACING");
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 1);  // part of it only
}

TEST_F(KrvtoolDevice, MonitorPrintsTheMovesTheEmulatorPlays) {
  // The device holds the defaults (Standard mode: each control its Control Change) with a
  // user-mode SysEx knob, in User mode.
  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 1", "midiString=F0431000002040F7", "channelPos=0",
                        "value1Pos=7"})
                .status,
            0);
  ASSERT_EQ(RunKrvtool({"set-global", lib, "operatingMode=3"}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  const std::string moves = dir.File("moves.txt");
  std::ofstream(moves) << "0 8 100 20\n0 'Knob 1' 64 20\n0 'Slider 0' 127 20\n";
  setenv("KRV_EMULATOR_PLAY", moves.c_str(), 1);

  const ToolRun run = RunKrvtool(
      {"monitor", "--in", "emulator", "--library", lib, "--count", "3", "--timeout", "20"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> rest;
  for (std::string line; std::getline(lines, line);) rest.push_back(line.substr(line.find('\t')));
  EXPECT_EQ(
      rest,
      (std::vector<std::string>{
          "\tB0 08 64\tControl change 8 = 100, channel 1\tgroup 0: Knob 0 (row 0 - col 0)",
          "\tF0 43 10 00 00 20 40 F7\tSystem exclusive, 8 bytes\tgroup 0: Knob 1 (row 0 - col 1)",
          "\tB0 28 7F\tControl change 40 = 127, channel 1\tgroup 0: Slider 0 (col 0)"}));

  // One object a line, with the message's parts beside its bytes.
  const ToolRun json =
      RunKrvtool({"monitor", "--in", "emulator", "--json", "--count", "2", "--library", lib});
  EXPECT_EQ(json.status, 0) << json.err;
  std::istringstream jsonLines(json.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(jsonLines, line);)
    objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 2u) << json.out;
  EXPECT_EQ(objects[0]["bytes"], "B00864");
  EXPECT_EQ(objects[0]["type"], "control-change");
  EXPECT_EQ(objects[0]["channel"], 1);
  EXPECT_EQ(objects[0]["number"], 8);
  EXPECT_EQ(objects[0]["value"], 100);
  EXPECT_EQ(objects[0]["controls"][0]["control"], 8);
  EXPECT_EQ(objects[1]["type"], "sysex");
  EXPECT_FALSE(objects[1].contains("number"));

  // The play ends before the count: the time-out ends the run as a failure.
  const ToolRun shortRun =
      RunKrvtool({"monitor", "--in", "emulator", "--count", "4", "--timeout", "1.5"});
  EXPECT_EQ(shortRun.status, 1);
  EXPECT_EQ(shortRun.err, "krvtool: monitor: 3 of 4 messages in 1.5 s\n");
  for (const char* timeout : {"0", "0.0001", "-1", "x", "1.2.3", "86401", ".1234567"}) {
    const ToolRun refused = RunKrvtool({"monitor", "--in", "emulator", "--timeout", timeout});
    EXPECT_EQ(refused.status, 2) << timeout;
    EXPECT_NE(refused.err.find("not a number of seconds (0.001 to 86400)"), std::string::npos)
        << refused.err;
  }

  // A play file with a bad line is told, and nothing is played.
  std::ofstream(moves) << "0 8 100\n0 99 1\n";
  const ToolRun bad = RunKrvtool({"monitor", "--in", "emulator", "--count", "1", "--timeout", "1"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("KRV_EMULATOR_PLAY " + moves +
                         ": line 2: '99' is not a control (0-66 or a name in quotes); the "
                         "emulator plays nothing\n"),
            std::string::npos)
      << bad.err;

  EXPECT_EQ(RunKrvtool({"monitor", "--group", "3"}).status, 2);
  EXPECT_EQ(RunKrvtool({"monitor", "--in", "nothing like it", "--count", "1"}).status, 2);
}

// What set writes is what the device then sends: cc= and note= in both operating modes,
// a fixed channel= only where the controls send their MIDI strings.
TEST_F(KrvtoolDevice, TheDeviceSendsWhatSetWrote) {
  const std::string lib = dir.File("live.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Knob 0", "cc=74", "channel=3"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "0", "Button 0", "note=60"}).status, 0);
  const std::string moves = dir.File("moves.txt");
  std::ofstream(moves) << "0 'Knob 0' 64 20\n0 'Button 0' 127 20\n";
  setenv("KRV_EMULATOR_PLAY", moves.c_str(), 1);
  const struct {
    const char* mode;
    std::vector<std::string> sent;
  } modes[] = {
      {"standard", {"B0 4A 40", "90 3C 7F"}},
      {"user", {"B2 4A 40", "90 3C 7F"}},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    ASSERT_EQ(RunKrvtool({"set-global", lib, std::string("operatingMode=") + m.mode}).status, 0);
    ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
    const ToolRun run =
        RunKrvtool({"monitor", "--in", "emulator", "--count", "2", "--timeout", "20"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> sent;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      const auto tab = line.find('\t');
      sent.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    EXPECT_EQ(sent, m.sent);
  }
}

// With devices alike and others around them: --in and --out take a number, a whole name
// (which wins over the parts of others) or a part that only one has; a part that several
// have lists them, a name that none has lists the devices.
TEST_F(KrvtoolDevice, DevicesByNameAmongOthersAndAlike) {
  setenv("KRV_EMULATOR_PORTS", "Synth A,*,Synth B,*", 1);
  const ToolRun list = RunKrvtool({"device", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "0\tin\tSynth A\tdefault\n1\tin\tKorvane emulator\n2\tin\tSynth B\n"
            "3\tin\tKorvane emulator #2\n"
            "0\tout\tSynth A\tdefault\n1\tout\tKorvane emulator\n2\tout\tSynth B\n"
            "3\tout\tKorvane emulator #2\n");
  const struct {
    std::vector<std::string> devices;
    int status;
    std::string out;  // the serial answering, or the message
  } cases[] = {
      {{"--in", "korvane emulator", "--out", "1"}, 0, "serial\t0-1234\n"},
      {{"--in", "#2", "--out", "Korvane Emulator #2"}, 0, "serial\t0-1235\n"},
      {{"--in", "3", "--out=3"}, 0, "serial\t0-1235\n"},
      {{"--in", "synth"},
       2,
       "krvtool: device: --in synth: names 2 MIDI In devices (0 Synth A, 2 Synth B); give more "
       "of the name or the number\n"},
      {{"--out", "emulator"},
       2,
       "krvtool: device: --out emulator: names 2 MIDI Out devices (1 Korvane emulator, 3 Korvane "
       "emulator #2); give more of the name or the number\n"},
      {{"--in", "piano"},
       2,
       "krvtool: device: --in piano: no MIDI In device with that name (devices: 0 Synth A, 1 "
       "Korvane "
       "emulator, 2 Synth B, 3 Korvane emulator #2)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"device", "info"};
    args.insert(args.end(), c.devices.begin(), c.devices.end());
    const ToolRun run = RunKrvtool(args);
    EXPECT_EQ(run.status, c.status) << c.devices[1] << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.err, c.out);
    }
  }

  // --identify: who answers where; a device that is no Korvane does not.
  setenv("KRV_EMULATOR_PORTS", "*,Synth,*", 1);
  const ToolRun identify = RunKrvtool({"device", "list", "--identify"});
  EXPECT_EQ(identify.status, 0) << identify.err;
  EXPECT_EQ(identify.out,
            "0\tin\tKorvane emulator\tfirmware 1.8\tserial 0-1234\tdefault\n"
            "1\tin\tSynth\tno answer\n"
            "2\tin\tKorvane emulator #2\tfirmware 1.8\tserial 0-1235\n"
            "0\tout\tKorvane emulator\tfirmware 1.8\tserial 0-1234\tdefault\n"
            "1\tout\tSynth\tno answer\n"
            "2\tout\tKorvane emulator #2\tfirmware 1.8\tserial 0-1235\n");
}

// The cable pulled half-way through a send: one line naming the device, exit 1; plugged in
// again, send --changed sends the rest, and what the device holds is the library.
TEST_F(KrvtoolDevice, UnpluggedHalfWaySendChangedCompletesTheDevice) {
  const std::string lib = dir.File("my.krv"), back = dir.File("back.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  setenv("KRV_EMULATOR_FAULT", "unplug@600", 1);
  const ToolRun cut = Device({"send", lib, "--quiet"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err,
            "krvtool: send: Korvane emulator: MIDI device Korvane emulator is gone (unplugged?): "
            "the transfer stopped "
            "there\n");
  unsetenv("KRV_EMULATOR_FAULT");
  const ToolRun rest = Device({"send", lib, "--changed", "--quiet"});
  EXPECT_EQ(rest.status, 0) << rest.err;
  ASSERT_EQ(Device({"receive", back, "--quiet"}).status, 0);
  const ToolRun diff = RunKrvtool({"diff", lib, back});
  EXPECT_EQ(diff.status, 0) << diff.out;
}

}  // namespace
}  // namespace krv

namespace krv {
namespace {

// The transfers and the monitor take a set of groups as set does: the groups named go, the
// others are left as the device holds them.
TEST_F(KrvtoolDevice, TransfersTakeASetOfGroups) {
  const std::string lib = dir.File("my.krv"), other = dir.File("other.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", other}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", other, "1,3,5", "Knob 0", "minValue=7"}).status, 0);

  const ToolRun sent = Device({"send", other, "--quiet", "--groups", "1,3", "--no-globals"});
  ASSERT_EQ(sent.status, 0) << sent.err;
  // Groups 1 and 3 went; 5 did not.
  EXPECT_EQ(Device({"verify", other, "--quiet", "--groups", "0-3"}).status, 0);
  const ToolRun rest = Device({"verify", other, "--quiet", "--groups", "3,5"});
  EXPECT_EQ(rest.status, 1);
  EXPECT_EQ(rest.out, "group 5, Knob 0 (row 0 - col 0): minValue: 7 -> 0\n");

  // A receive of a set takes those groups into the library and keeps the rest of it.
  const std::string part = dir.File("part.krv");
  ASSERT_EQ(RunKrvtool({"defaults", part}).status, 0);
  const ToolRun got = Device({"receive", part, "--quiet", "--groups", "3,5"});
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(RunKrvtool({"diff", lib, part}).out,
            "group 3, Knob 0 (row 0 - col 0): minValue: 0 -> 7\n");

  const ToolRun wrong = Device({"send", other, "--groups", "1,,3"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(
      wrong.err,
      "krvtool: send: --groups '1,,3': '': not a group (0 to 20) (see 'krvtool help send')\n");

  // The monitor names the controls of every group asked for that send the message.
  ASSERT_EQ(RunKrvtool({"set", lib, "2", "Knob 0", "cc=8"}).status, 0);
  const std::string moves = dir.File("moves.txt");
  std::ofstream(moves) << "0 8 100 20\n";
  setenv("KRV_EMULATOR_PLAY", moves.c_str(), 1);
  const ToolRun heard = RunKrvtool({"monitor", "--in", "emulator", "--library", lib, "--group",
                                    "0-3", "--count", "1", "--timeout", "20"});
  EXPECT_EQ(heard.status, 0) << heard.err;
  EXPECT_NE(heard.out.find("\tgroup 0: Knob 0 (row 0 - col 0); group 2: Knob 0 (row 0 - col 0)\n"),
            std::string::npos)
      << heard.out;
}

// send --changed trusts its image only after a look at the device: a dry run lists what
// would go, and a device another computer changed gets everything, said in one line.
TEST_F(KrvtoolDevice, SendChangedLooksAtTheDeviceFirst) {
  const std::string lib = dir.File("my.krv"), theirs = dir.File("theirs.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "3", "Knob 0", "maxValue=99"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "4", "Knob 1", "lcd=Reso"}).status, 0);

  const ToolRun dry = Device({"send", lib, "--changed", "--dry-run", "--quiet"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "record of group 3, Knob 0 (row 0 - col 0)\n"
            "LCD text of group 4, Knob 1 (row 0 - col 1)\n"
            "would send records 1, texts 1, names 0, globals 0\n");
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 1);  // nothing went
  EXPECT_EQ(Device({"send", lib, "--dry-run"}).status, 2);

  // Another computer, with its own image, changes the operating mode on the device.
  ASSERT_EQ(RunKrvtool({"defaults", theirs}).status, 0);
  ASSERT_EQ(RunKrvtool({"set-global", theirs, "operatingMode=user"}).status, 0);
  setenv("XDG_STATE_HOME", dir.File("their-state").c_str(), 1);
  ASSERT_EQ(Device({"send", theirs, "--quiet"}).status, 0);
  setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);

  const ToolRun dryAgain = Device({"send", lib, "--changed", "--dry-run", "--quiet"});
  EXPECT_EQ(dryAgain.out, "would send everything (Download All)\n");
  const ToolRun sent = Device({"send", lib, "--changed", "--quiet"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.err,
            "krvtool: send: the device (serial 0-1234) does not hold what its image says (global "
            "address 33 differs): sending everything\n");
  EXPECT_EQ(sent.out, "sent everything (Download All)\n");
  EXPECT_EQ(Device({"verify", lib, "--quiet"}).status, 0);
  // The image is right again: the next send of changes has nothing to send.
  const ToolRun none = Device({"send", lib, "--changed", "--quiet"});
  EXPECT_EQ(none.err, "");
  EXPECT_EQ(none.out, "sent records 0, texts 0, names 0, globals 0\n");
}

// What scripts read: status, device info and list, backups list and diff as JSON, numbers
// as numbers.
TEST_F(KrvtoolDevice, JsonForScripts) {
  const std::string lib = dir.File("my.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", lib, "3", "Knob 0", "maxValue=99"}).status, 0);

  const auto parsed = [](const ToolRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out);
  };
  const nlohmann::json status = parsed(Device({"status", lib, "--json"}));
  EXPECT_EQ(status["serial"], "0-1234");
  EXPECT_EQ(status["firmware"], "1.8");
  EXPECT_EQ(status["known"], 2643);
  EXPECT_EQ(status["items"], 2670);
  EXPECT_EQ(status["records"], 1);
  EXPECT_EQ(status["unknown"], 0);

  const nlohmann::json info = parsed(Device({"device", "info", "--json"}));
  EXPECT_EQ(info["serial"], "0-1234");
  EXPECT_EQ(info["date"], "2009-06");

  const nlohmann::json list = parsed(RunKrvtool({"device", "list", "--json", "--identify"}));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["direction"], "in");
  EXPECT_EQ(list[0]["name"], "Korvane emulator");
  EXPECT_EQ(list[0]["default"], true);
  EXPECT_EQ(list[1]["serial"], "0-1234");

  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  const nlohmann::json backups = parsed(RunKrvtool({"backups", "list", "--json"}));
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0]["serial"], "0-1234");
  EXPECT_EQ(
      RunKrvtool({"backups", "restore", backups[0]["name"].get<std::string>(), dir.File("b.krv")})
          .status,
      0);
  EXPECT_EQ(backups[0]["file"].get<std::string>().rfind(dir.File("state/"), 0), 0u);
}

// A backup by its date name alone, when the backups of one device only have it; an unknown
// one is a usage error, as an unknown device is.
TEST_F(KrvtoolDevice, BackupsByTheirDateName) {
  const std::string lib = dir.File("my.krv"), other = dir.File("other.krv");
  ASSERT_EQ(RunKrvtool({"defaults", lib}).status, 0);
  ASSERT_EQ(RunKrvtool({"defaults", other}).status, 0);
  ASSERT_EQ(RunKrvtool({"set", other, "0", "Knob 0", "lcd=Other"}).status, 0);
  ASSERT_EQ(Device({"send", lib, "--quiet"}).status, 0);
  ASSERT_EQ(Device({"send", other, "--quiet"}).status, 0);
  const ToolRun list = RunKrvtool({"backups", "list"});
  ASSERT_EQ(list.status, 0);
  const std::string last = list.out.substr(list.out.rfind('\n', list.out.size() - 2) + 1);
  const std::string name = last.substr(last.find('/') + 1, last.find('\t') - last.find('/') - 1);
  const std::string byDate = dir.File("by-date.krv"), bySerial = dir.File("by-serial.krv");
  ASSERT_EQ(RunKrvtool({"backups", "restore", name, byDate}).status, 0);
  ASSERT_EQ(RunKrvtool({"backups", "restore", "0-1234/" + name, bySerial}).status, 0);
  EXPECT_EQ(ReadBytes(byDate), ReadBytes(bySerial));
  // What the device held, with its texts as every library the tool writes holds them.
  EXPECT_EQ(RunKrvtool({"diff", lib, byDate, "--bytes"}).status, 0);
  EXPECT_EQ(ReadBytes(byDate), ReadBytes(lib));

  const ToolRun none = RunKrvtool({"backups", "restore", "1999-01-01_00-00-00", byDate});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err,
            "krvtool: backups: no backup 1999-01-01_00-00-00 (see 'krvtool backups "
            "list')\n");
}

}  // namespace
}  // namespace krv
