// One program at a time talks to a device: a transfer holds the device's lock, and a
// transfer of another program meanwhile does nothing but say that the device is busy.
// Another program is played here by a lock taken on the same file (flock locks belong to
// an open file, so a second open in this process is another holder). Also: emulators of
// several programs on one memory file keep each other's writes.

#include "device/device_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "device/emulator_memory.h"
#include "device/transfers.h"
#include "file_test_support.h"
#include "link_fixture.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;

struct LockFixture : LinkFixture {
  TempDir dir;
  LockFixture() {
    state.image.stateFolder = dir.Path();
    ed.firmwareVersion = kLatestFirmware;
    ConnectDevice(link);
    LoadDefault(lib, ed);
    reporter.answers = {MessageAnswer::Yes, MessageAnswer::No};  // globals; no reading
    DownloadAll(link);
    reporter.answers.clear();
    reporter.messages.clear();
  }
  std::string SerialLock() const {
    return DeviceLockPath(dir.Path(), DeviceSerialText(state.deviceInfo));
  }
};

TEST(DeviceLock, ATransferOfAnotherProgramFindsTheDeviceBusy) {
  struct Case {
    const char* what;
    bool byPort;  // the lock of the port (connecting), else of the serial
    std::function<void(LockFixture&)> transfer;
  };
  const Case cases[] = {
      {"Download All", false,
       [](LockFixture& f) {
         f.reporter.answers = {MessageAnswer::Yes};
         DownloadAll(f.link);
       }},
      {"Download changes", false, [](LockFixture& f) { DownloadChanges(f.link); }},
      {"Download selected", false,
       [](LockFixture& f) {
         f.ed.selection = {5, 6};
         DownloadSelected(f.link);
       }},
      {"Download selected, globals", false,
       [](LockFixture& f) {
         f.ed.inputs.page = PageKind::Globals;
         DownloadSelected(f.link);
       }},
      {"Upload All", false,
       [](LockFixture& f) {
         f.reporter.answers = {MessageAnswer::Yes};
         UploadAll(f.link);
       }},
      {"Upload selected", false,
       [](LockFixture& f) {
         f.ed.selection = {5};
         UploadSelected(f.link);
       }},
      {"the device's group", false, [](LockFixture& f) { SelectDeviceGroup(f.link); }},
      {"Connect", true, [](LockFixture& f) { ConnectDevice(f.link); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockFixture f;
    RecordAt(f.lib, 3, 9).setMaxValue(7);  // something for the downloads to send
    const Library device = f.emu.memory;
    const Library library = f.lib;
    FileLock other;
    const std::string port = f.emu.DeviceInfo(kEmulatorOutputId).name;
    const std::string path = c.byPort ? PortLockPath(f.dir.Path(), port) : f.SerialLock();
    ASSERT_EQ(other.Take(path), LockResult::Held);
    const size_t frames = f.emu.received.size();
    c.transfer(f);
    EXPECT_EQ(f.emu.received.size(), frames);  // not one frame
    EXPECT_EQ(f.emu.opens, f.emu.closes);
    std::vector<std::string> said;
    for (const Message& m : f.reporter.messages)
      if (m.kind != MessageKind::Question) said.push_back(m.text);
    EXPECT_EQ(said, std::vector<std::string>{kDeviceBusyText});
    EXPECT_EQ(f.reporter.messages.back().caption, "KRV MIDI Error");
    EXPECT_TRUE(f.state.failed);
    EXPECT_FALSE(f.state.transferBusy);
    EXPECT_EQ(f.emu.memory, device);
    EXPECT_EQ(f.lib, library);

    // Once the other program is done, the same transfer goes through, and ends with the
    // lock free for the next program.
    other.Release();
    f.reporter.messages.clear();
    f.reporter.answers.clear();
    f.ed.inputs.page = PageKind::Assignments;
    c.transfer(f);
    said.clear();
    for (const Message& m : f.reporter.messages)
      if (m.kind != MessageKind::Question) said.push_back(m.text);
    EXPECT_EQ(said, std::vector<std::string>{});
    EXPECT_GT(f.emu.received.size(), frames);
    EXPECT_EQ(other.Take(path), LockResult::Held);
  }
}

// The lock is held for the whole operation, the device's reading first and both parts of
// Download All included, and only while it runs.
TEST(DeviceLock, HeldFromTheFirstFrameToTheLast) {
  LockFixture f;
  std::filesystem::remove(DeviceImagePath(f.dir.Path(), "0-1234"));  // so that it reads first
  f.emu.SetPacing(kDinBytesPerSecond);  // the waits yield, where the other program looks
  int looks = 0, busy = 0;
  f.clock.onYield = [&] {
    FileLock other;
    ++looks;
    if (other.Take(f.SerialLock()) == LockResult::Busy) ++busy;
  };
  f.reporter.answers = {MessageAnswer::Yes, MessageAnswer::Yes};  // globals; read first
  DownloadAll(f.link);
  f.clock.onYield = nullptr;
  EXPECT_EQ(f.Texts().size(), 2u);  // the two questions, nothing else
  EXPECT_GT(looks, 2000);
  EXPECT_EQ(busy, looks);
  FileLock after;
  EXPECT_EQ(after.Take(f.SerialLock()), LockResult::Held);
}

TEST(DeviceLock, LockFiles) {
  TempDir dir;
  // Any port name gives one file of the devices folder.
  EXPECT_EQ(PortLockPath("/s", "Korvane emulator"), "/s/devices/port-Korvane%20emulator.lock");
  EXPECT_EQ(PortLockPath("/s", "../x/y"), "/s/devices/port-%2E%2E%2Fx%2Fy.lock");
  EXPECT_EQ(DeviceLockPath("/s", "0-1234"), "/s/devices/0-1234.lock");
  // Made with its folders; a second holder is refused at once; a release frees it.
  const std::string path = DeviceLockPath(dir.Path() + "/state", "0-1234");
  FileLock a, b;
  EXPECT_EQ(a.Take(path), LockResult::Held);
  EXPECT_EQ(b.Take(path), LockResult::Busy);
  FileLock moved = std::move(a);
  EXPECT_FALSE(a.Held());
  EXPECT_EQ(b.Take(path), LockResult::Busy);
  moved.Release();
  EXPECT_EQ(b.Take(path), LockResult::Held);
  // A link or a pipe in its place is not followed nor opened as a lock.
  const std::string user = dir.File("notes.txt"), linked = dir.File("link.lock");
  WriteBytes(user, {'n'});
  std::filesystem::create_symlink(user, linked);
  FileLock c;
  EXPECT_EQ(c.Take(linked), LockResult::Failed);
  const std::string pipe = dir.File("pipe.lock");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(c.Take(pipe), LockResult::Failed);
  EXPECT_EQ(ReadBytes(user), std::vector<uint8_t>{'n'});
}

// Two programs' emulators on one memory file, both open at once (a monitor in one, a
// transfer in the other): each keeps what the other wrote, and what both changed ends
// as the later one wrote it.
TEST(DeviceLock, EmulatorsOnOneMemoryFileKeepEachOthersWrites) {
  TempDir dir;
  const std::string path = dir.File("emulator-memory");
  KorvaneEmulator a, b, later;
  a.KeepMemoryIn(path, nullptr);
  b.KeepMemoryIn(path, nullptr);
  later.KeepMemoryIn(path, nullptr);
  const auto open = [](KorvaneEmulator& e) {
    ASSERT_EQ(e.OpenOutput(kEmulatorOutputId), 0);
    ASSERT_EQ(e.OpenInput(kEmulatorInputId), 0);
  };
  const auto close = [](KorvaneEmulator& e) {
    e.CloseInput();
    e.CloseOutput();
  };
  open(a);
  open(b);
  RecordAt(a.memory, 3, 20).setMinValue(7);
  a.memory.groupNames[1] = "From A        ";
  b.memory.groupNames[2] = "From B        ";
  b.memory.groupNames[1] = "B wins        ";
  b.currentGroup = 9;
  close(a);
  close(b);
  open(later);
  EXPECT_EQ(RecordAt(later.memory, 3, 20).minValue(), 7);
  EXPECT_EQ(later.memory.groupNames[2], "From B        ");
  EXPECT_EQ(later.memory.groupNames[1], "B wins        ");
  EXPECT_EQ(later.currentGroup, 9);
  close(later);
  // The emulator that merged holds the merge.
  EXPECT_EQ(b.memory, later.memory);
  EXPECT_FALSE(a.MemoryNotKept());
  EXPECT_FALSE(b.MemoryNotKept());
}

}  // namespace
}  // namespace krv
