// The emulator's memory kept in a file between runs and shared between two processes (the
// editor and the tool), bad memory files, the emulator's settings from the environment, and
// the editor's settings file read by the tool.

#include "device/emulator_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "device/system_port.h"
#include "device/transfers.h"
#include "file_test_support.h"
#include "files/library_file.h"
#include "link_fixture.h"
#include "model/settings_file.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

// One transfer's worth of port use: the memory is read at the first open and written at
// the last close.
void Touch(KorvaneEmulator& emu, const std::function<void()>& during = {}) {
  ASSERT_EQ(emu.OpenOutput(kEmulatorOutputId), 0);
  ASSERT_EQ(emu.OpenInput(kEmulatorInputId), 0);
  if (during) during();
  emu.CloseInput();
  emu.CloseOutput();
}

// Download All in one "process", then a second emulator on the same file holds the same
// device; what the second changes, the first sees at its next transfer.
TEST(EmulatorMemory, TwoEmulatorsShareOneDeviceThroughTheFile) {
  TempDir dir;
  const std::string path = dir.File("state/krv-editor/emulator-memory");  // folders made
  std::vector<std::string> warnings;
  const auto warn = [&warnings](const std::string& t) { warnings.push_back(t); };

  LinkFixture f;
  f.emu.KeepMemoryIn(path, warn);
  LoadDefault(f.lib, f.ed);
  f.ed.firmwareVersion = kLatestFirmware;
  f.ed.currentGroup = 6;
  DownloadAll(f.link);
  SelectDeviceGroup(f.link);
  ASSERT_EQ(f.emu.memory, AsOnDevice(f.lib));
  ASSERT_EQ(ReadBytes(path).size(), kEmulatorMemoryFileSize);

  KorvaneEmulator other;
  other.KeepMemoryIn(path, warn);
  EXPECT_NE(other.memory, f.emu.memory);  // read at the first open, not before
  Touch(other);
  EXPECT_EQ(other.memory, f.emu.memory);
  EXPECT_EQ(other.currentGroup, 6);

  // The other side writes: the first emulator takes it at its next open; its own memory
  // edits between transfers survive while the file does not change.
  Touch(other, [&] { RecordAt(other.memory, 3, 20).setMinValue(7); });
  Touch(f.emu);
  EXPECT_EQ(RecordAt(f.emu.memory, 3, 20).minValue(), 7);
  RecordAt(f.emu.memory, 4, 21).setMaxValue(9);
  Touch(f.emu);
  EXPECT_EQ(RecordAt(f.emu.memory, 4, 21).maxValue(), 9);
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

// A file that is no memory file gives a fresh device and one warning; a damaged file of
// ours is replaced at the next write, anything else is left as it is.
TEST(EmulatorMemory, BadFilesGiveAFreshDevice) {
  TempDir dir;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  std::vector<uint8_t> good = SerializeEmulatorMemory(AsOnDevice(lib), 3);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  std::vector<uint8_t> badGroup = good;
  badGroup[8] = 21;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string problem;
    bool replaced;
  } cases[] = {
      {"empty", {}, "not an emulator memory (0 bytes)", true},
      {"cut", cut, "not an emulator memory (100 bytes)", true},
      {"longer", longer, "not an emulator memory (more than 63290 bytes)", true},
      {"group 21", badGroup, "not an emulator memory (63290 bytes)", true},
      {"a library", SerializeLibrary(lib), "not an emulator memory (63281 bytes)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    WriteBytes(path, c.bytes);
    std::vector<std::string> warnings;
    KorvaneEmulator emu;
    emu.KeepMemoryIn(path, [&warnings](const std::string& t) { warnings.push_back(t); });
    RecordAt(emu.memory, 1, 9).setMinValue(5);  // nothing of this survives the bad file
    Touch(emu, [&emu] { RecordAt(emu.memory, 2, 9).setMaxValue(99); });
    KorvaneEmulator fresh;
    RecordAt(fresh.memory, 2, 9).setMaxValue(99);
    EXPECT_EQ(emu.memory, fresh.memory);
    EXPECT_EQ(warnings, std::vector<std::string>{
                            path + ": " + c.problem + "; the emulator starts as a fresh device" +
                            (c.replaced ? "" : " and leaves the file as it is")});
    if (c.replaced) {
      EXPECT_EQ(ReadBytes(path), SerializeEmulatorMemory(fresh.memory, 0));
    } else {
      EXPECT_EQ(ReadBytes(path), c.bytes);
    }
  }

  // Neither read through nor replaced, nor waited for: a link (even to a memory file) and a
  // pipe.
  WriteBytes(dir.File("real"), good);
  const struct {
    const char* name;
    std::function<int(const std::string&)> make;
    std::string problem;
  } places[] = {
      {"link",
       [&dir](const std::string& p) { return ::symlink(dir.File("real").c_str(), p.c_str()); },
       "a symbolic link, not a regular file"},
      {"pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); },
       "a pipe, not a regular file"},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    const std::string path = dir.File(place.name);
    ASSERT_EQ(place.make(path), 0);
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    std::vector<std::string> warnings;
    KorvaneEmulator emu;
    emu.KeepMemoryIn(path, [&warnings](const std::string& t) { warnings.push_back(t); });
    Touch(emu, [&emu] { RecordAt(emu.memory, 2, 9).setMaxValue(99); });
    Touch(emu, [&emu] { RecordAt(emu.memory, 2, 9).setMaxValue(98); });
    KorvaneEmulator fresh;
    RecordAt(fresh.memory, 2, 9).setMaxValue(98);
    EXPECT_EQ(emu.memory, fresh.memory);
    EXPECT_EQ(warnings, std::vector<std::string>{path + ": " + place.problem +
                                                 "; the emulator starts as a fresh device and "
                                                 "leaves the file as it is"});
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
  EXPECT_EQ(ReadBytes(dir.File("real")), good);

  // A file that cannot be written is said at the close; the device goes on in memory.
  std::vector<std::string> warnings;
  KorvaneEmulator emu;
  emu.KeepMemoryIn(dir.File("cut/emulator-memory"),
                   [&warnings](const std::string& t) { warnings.push_back(t); });
  Touch(emu, [&emu] { emu.currentGroup = 4; });
  EXPECT_EQ(warnings, std::vector<std::string>{"cannot write " + dir.File("cut/emulator-memory") +
                                               ": Not a directory; the emulator does not keep "
                                               "what it received"});
  EXPECT_EQ(emu.currentGroup, 4);
}

// Memory that cannot be kept: a failed write is told once however many transfers meet
// it, a file that is not ours was told of when it was read; either way the emulator says
// that what it received is not kept, until a write succeeds. A transfer that changes
// nothing loses nothing.
TEST(EmulatorMemory, MemoryThatCannotBeKeptIsToldOnce) {
  TempDir dir;
  WriteBytes(dir.File("plain"), {'x'});
  WriteBytes(dir.File("notes.txt"), {'n', 'o', 't', 'e', 's'});
  const std::string unwritable = dir.File("plain/emulator-memory");
  const struct {
    const char* name;
    std::string path;
    bool change;
    size_t warnings;
    bool kept;
  } cases[] = {
      {"a folder that is a file", unwritable, true, 1, false},
      {"a file that is not ours", dir.File("notes.txt"), true, 1, false},
      {"nothing changed", unwritable, false, 0, true},
      {"a file of ours", dir.File("emulator-memory"), true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> warnings;
    KorvaneEmulator emu;
    emu.KeepMemoryIn(c.path, [&warnings](const std::string& t) { warnings.push_back(t); });
    for (int group = 1; group <= 3; ++group)
      Touch(emu, [&] {
        if (c.change) emu.currentGroup = group;
      });
    EXPECT_EQ(warnings.size(), c.warnings);
    EXPECT_EQ(emu.MemoryNotKept(), !c.kept);
  }
  EXPECT_EQ(ReadBytes(dir.File("notes.txt")), (std::vector<uint8_t>{'n', 'o', 't', 'e', 's'}));

  // The folder comes free: the next change is written, and kept.
  std::vector<std::string> warnings;
  KorvaneEmulator emu;
  emu.KeepMemoryIn(unwritable, [&warnings](const std::string& t) { warnings.push_back(t); });
  Touch(emu, [&emu] { emu.currentGroup = 2; });
  EXPECT_EQ(warnings, std::vector<std::string>{"cannot write " + unwritable +
                                               ": Not a directory; the emulator does not keep "
                                               "what it received"});
  ASSERT_EQ(::unlink(dir.File("plain").c_str()), 0);
  Touch(emu, [&emu] { emu.currentGroup = 3; });
  EXPECT_FALSE(emu.MemoryNotKept());
  EXPECT_EQ(ReadBytes(unwritable).size(), kEmulatorMemoryFileSize);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(EmulatorMemory, SettingsFromTheEnvironment) {
  EXPECT_EQ(EmulatorMemoryPath("/x/mem", "/state", "/home/u"), "/x/mem");
  EXPECT_EQ(EmulatorMemoryPath("", "/state", "/home/u"), "/state/krv-editor/emulator-memory");
  EXPECT_EQ(EmulatorMemoryPath(nullptr, "rel", "/home/u"),
            "/home/u/.local/state/krv-editor/emulator-memory");
  EXPECT_EQ(EmulatorMemoryPath(nullptr, nullptr, nullptr), "");

  // Faults: of every frame, or of the Nth only; anything else changes nothing.
  KorvaneEmulator emu;
  EXPECT_TRUE(ParseEmulatorFault("silence", emu));
  EXPECT_EQ(emu.steadyFault, EmulatorFault::Silence);
  EXPECT_TRUE(ParseEmulatorFault("refuse@3", emu));
  EXPECT_EQ(emu.nextFaults, (std::deque<EmulatorFault>{EmulatorFault::None, EmulatorFault::None,
                                                       EmulatorFault::RefuseAck}));
  for (const char* bad : {"", "loud", "refuse@", "refuse@0", "refuse@x", "@2", "silence@-1"})
    EXPECT_FALSE(ParseEmulatorFault(bad, emu)) << bad;

  std::vector<std::string> warnings;
  EmulatorEnvironment env;
  env.setting = "1";
  env.pacing = "fast";
  env.fault = "loud";
  SystemMidiPort port(env, nullptr, [&warnings](const std::string& t) { warnings.push_back(t); });
  ASSERT_NE(port.Emulator(), nullptr);
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          "KRV_EMULATOR_PACING fast: not a byte rate (bytes per second, 0 for none); the "
          "emulator is unpaced",
          "KRV_EMULATOR_FAULT loud: not a fault (silence, refuse, checksum, nibble, "
          "foreign, flood, unplug, replug, each with an optional @N); the emulator has none"}));
}

// The tool reads the editor's stored devices from the toolkit's settings file.
TEST(SettingsFile, RootEntriesAsTheToolkitWritesThem) {
  MemorySettings store;
  ParseSettingsText(
      "; comment\n"
      "MidiInDev=2\n"
      "  MidiOutDev = 0 \n"
      "Offline_Fw_Version=1.7\n"
      "Quoted=\" a \\\"b\\\" \"\n"
      "[Recent]\n"
      "MidiInDev=9\n",
      store);
  EXPECT_EQ(store.ReadInt("MidiInDev", -1), 2);
  EXPECT_EQ(store.ReadInt("MidiOutDev", -1), 0);
  EXPECT_EQ(store.ReadString("Offline_Fw_Version", ""), "1.7");
  EXPECT_EQ(store.ReadInt("Offline_Fw_Version", -1), -1);
  EXPECT_EQ(store.ReadString("Quoted", ""), " a \"b\" ");
  EXPECT_EQ(SettingsFilePath("/home/u"), "/home/u/.krv_config_soft");
  EXPECT_FALSE(ReadSettingsFile("/nonexistent/.krv_config_soft", store));
  // A pipe (or a folder) in the store's place is no store, and never waited for.
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(ReadSettingsFile(dir.File("pipe"), store));
  EXPECT_FALSE(ReadSettingsFile(dir.Path(), store));
}

// What may stand where the settings store lies: a missing or regular file of a store's size
// is read (through a link too, as the toolkit reads it); anything else is named and never
// waited for, by the editor's check and the tool's reader alike.
TEST(SettingsFile, OnlyARegularFileOfAStoresSizeIsRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  {
    std::ofstream(dir.File("store")) << "MidiInDev=2\n";
    std::ofstream(dir.File("big")) << "MidiInDev=3\n";
  }
  ASSERT_EQ(::truncate(dir.File("big").c_str(), kMaxSettingsFileBytes + 1), 0);
  ASSERT_EQ(::symlink(dir.File("store").c_str(), dir.File("link").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.File("device").c_str()), 0);
  const struct {
    std::string path;
    const char* problem;
    bool read;
  } cases[] = {
      {dir.File("missing"), "", false},
      {dir.File("store"), "", true},
      {dir.File("link"), "", true},
      {dir.File("pipe"), "a pipe, not a regular file", false},
      {dir.File("device"), "a device, not a regular file", false},
      {dir.Path(), "a folder, not a file", false},
      {dir.File("big"), "larger than 1 MB, not a settings store", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SettingsFileProblem(c.path), c.problem);
    MemorySettings store;
    EXPECT_EQ(ReadSettingsFile(c.path, store), c.read);
    EXPECT_EQ(store.ReadInt("MidiInDev", -1), c.read ? 2 : -1);
  }
}

// A store the toolkit's parser would stop at (with an assertion box, or an error box at every
// start) is named with what is wrong in it, so that the editor starts with the defaults
// after one warning instead.
TEST(SettingsFile, ADamagedStoreIsNamedWithWhatIsWrong) {
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", ""},
      {"MidiInDev=2\n# a comment\n; another\n\n[Group]\nKey = \"a value\"\nOther=\n", ""},
      {"Name=Caf\xC3\xA9\r\n", ""},
      {"MidiInDev=2\n=1\n", "line 2: no name before '='"},
      {"  = 1\n", "line 1: no name before '='"},
      {"MidiInDev\n", "line 1: no '=' in a setting"},
      {"[Group\nA=1\n", "line 1: a group name without ']'"},
      {"[]\n", "line 1: a group without a name"},
      {"[G] x\n", "line 1: text after a group name"},
      {"A=1\nA=2\n", "line 2: the name 'A' a second time"},
      {"A=1\n[G]\nA=2\n", ""},
      {"a/b=1\n", "line 1: a '/' in the name 'a/b'"},
      {std::string("A=1\0\x01\n", 6), "not a text file (byte 0x00 at offset 3)"},
      {"A=\xFF\xFE\n", "not a text file (byte 0xFF at offset 2)"},
      {"A=\xC3\n", "not a text file (byte 0xC3 at offset 2)"},
      {"A=\xED\xA0\x80\n", "not a text file (byte 0xED at offset 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SettingsTextProblem(c.text), c.problem);
  }
}

// The store is replaced whole at every write; a link there stays a link, and the file it
// points to gets the new settings, keeping its mode.
TEST(SettingsFile, AWriteGoesThroughALink) {
  TempDir dir;
  ::mkdir(dir.File("elsewhere").c_str(), 0700);
  std::ofstream(dir.File("elsewhere/store")) << "MidiInDev=2\n";
  ASSERT_EQ(::chmod(dir.File("elsewhere/store").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("elsewhere/store", dir.File(".krv_config_soft").c_str()), 0);
  ASSERT_TRUE(WriteSettingsText(dir.File(".krv_config_soft"), "MidiInDev=5\n"));
  struct stat st;
  ASSERT_EQ(::lstat(dir.File(".krv_config_soft").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(dir.File("elsewhere/store").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string text;
  std::string problem;
  ASSERT_TRUE(ReadSettingsText(dir.File(".krv_config_soft"), text, problem)) << problem;
  EXPECT_EQ(text, "MidiInDev=5\n");
  EXPECT_TRUE(ReadSettingsText(dir.File("missing"), text, problem));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace krv
