// The device unplugged in the middle of a transfer or while the program listens: one
// message naming it, the library as it was, the image of the device true to what it
// took, and after the replug the next Download changes completes the device.

#include <gtest/gtest.h>

#include <functional>

#include "device/device_image.h"
#include "device/listening_port.h"
#include "device/transfers.h"
#include "file_test_support.h"
#include "link_fixture.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_files::TempDir;

struct UnplugFixture : LinkFixture {
  TempDir dir;

  UnplugFixture() {
    state.image.stateFolder = dir.Path();
    ConnectDevice(link);
    LoadDefault(lib, ed);
    reporter.messages.clear();
  }
  // The cable comes out after `frames` more frames reach the device.
  void UnplugAfter(size_t frames) {
    emu.plugSteps = {{true, static_cast<int64_t>(emu.received.size() + frames)}};
  }
  // What was said, the questions left out.
  std::vector<Message> Said() const {
    std::vector<Message> said;
    for (const Message& m : reporter.messages)
      if (m.kind != MessageKind::Question) said.push_back(m);
    return said;
  }
  // Download All with the globals, not reading the device first.
  void DownloadEverything() {
    reporter.answers = {MessageAnswer::Yes, MessageAnswer::No};
    DownloadAll(link);
    reporter.answers.clear();
  }
};

const std::string kGone =
    "MIDI device Korvane emulator is gone (unplugged?): the transfer stopped there";

TEST(Unplug, ATransferStopsWithOneMessageAndDownloadChangesCompletesAfterTheReplug) {
  const struct Case {
    const char* what;
    std::function<void(UnplugFixture&)> before;  // the state the transfer starts from
    std::function<void(UnplugFixture&)> transfer;
    size_t unplugAfter;  // frames
  } cases[] = {
      {"Download All, in the globals", nullptr, [](UnplugFixture& f) { f.DownloadEverything(); },
       10},
      {"Download All, in the controls", nullptr, [](UnplugFixture& f) { f.DownloadEverything(); },
       900},
      {"Upload All", [](UnplugFixture& f) { f.DownloadEverything(); },
       [](UnplugFixture& f) {
         f.reporter.answers = {MessageAnswer::Yes};
         UploadAll(f.link);
       },
       300},
      {"Download changes",
       [](UnplugFixture& f) {
         f.DownloadEverything();
         for (int c = kFirstGroupControl; c <= kLastControl; ++c)
           RecordAt(f.lib, 4, c).setMaxValue(100);
       },
       [](UnplugFixture& f) { DownloadChanges(f.link); }, 20},
  };
  for (const Case& c : cases) {
    UnplugFixture f;
    if (c.before) c.before(f);
    f.reporter.messages.clear();
    const Library library = f.lib;
    const bool modified = f.ed.Modified();
    f.UnplugAfter(c.unplugAfter);
    c.transfer(f);

    // One message, naming the device; the ports closed; the library as it was.
    const std::vector<Message> said = f.Said();
    ASSERT_EQ(said.size(), 1u) << c.what;
    EXPECT_EQ(said[0].text, kGone) << c.what;
    EXPECT_EQ(said[0].caption, "KRV MIDI Error") << c.what;
    EXPECT_TRUE(f.state.deviceGone) << c.what;
    EXPECT_FALSE(f.emu.inputOpen() || f.emu.outputOpen()) << c.what;
    EXPECT_TRUE(f.lib == library) << c.what;
    EXPECT_EQ(f.ed.Modified(), modified) << c.what;
    // The selectors show the device as missing; a transfer now says so and sends nothing.
    EXPECT_EQ(f.devices.out.missing, "Korvane emulator") << c.what;
    f.reporter.messages.clear();
    const size_t frames = f.emu.received.size();
    DownloadChanges(f.link);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{NotConnectedText("In", "Korvane emulator")})
        << c.what;
    EXPECT_EQ(f.emu.received.size(), frames) << c.what;

    // Plugged in again: found by the transfer itself, which sends what is missing.
    f.emu.Replug();
    f.reporter.messages.clear();
    f.reporter.answers = {MessageAnswer::Yes};
    DownloadChanges(f.link);
    EXPECT_FALSE(f.state.failed) << c.what << ": " << f.Texts().at(0);
    EXPECT_TRUE(f.devices.out.missing.empty()) << c.what;
    EXPECT_TRUE(f.emu.memory == AsOnDevice(f.lib)) << c.what;
    // And then there is nothing left to send.
    f.reporter.messages.clear();
    DownloadChanges(f.link);
    EXPECT_EQ(f.Texts(), std::vector<std::string>{kNothingChangedText}) << c.what;
  }
}

TEST(Unplug, ListeningSaysDeviceGoneOnceAndResumesWhenTheDeviceIsBack) {
  LinkFixture f;
  ListeningPort port{f.emu, f.clock};
  DeviceLink link{f.ws, f.state, port, f.clock, f.view, f.panel, f.settings, f.devices};
  ASSERT_EQ(port.StartListening(f.devices.in.DeviceId()), 0);
  std::vector<ReceivedMessage> heard;
  f.emu.QueueInput({0xB0, 0x07, 0x10});
  EXPECT_EQ(port.ReadMessages(heard), 1u);

  f.emu.Unplug();
  EXPECT_EQ(port.ReadMessages(heard), 0u);
  EXPECT_TRUE(port.Gone());
  EXPECT_FALSE(f.emu.inputOpen());  // closed: a rescan can look for the device
  EXPECT_TRUE(port.TakeGoneNews());
  EXPECT_FALSE(port.TakeGoneNews());  // told once
  EXPECT_FALSE(ResumeWhenBack(link, port));
  EXPECT_EQ(f.devices.in.missing, "Korvane emulator");
  // A transfer meanwhile is refused and leaves the listening as it is.
  ConnectDevice(link);
  EXPECT_TRUE(port.Gone());

  f.emu.Replug();
  EXPECT_TRUE(ResumeWhenBack(link, port));
  EXPECT_FALSE(port.Gone());
  EXPECT_TRUE(port.Hearing());
  f.emu.QueueInput({0xB0, 0x07, 0x20});
  heard.clear();
  ASSERT_EQ(port.ReadMessages(heard), 1u);
  EXPECT_EQ(heard[0].bytes, (std::vector<uint8_t>{0xB0, 0x07, 0x20}));
}

TEST(Unplug, TheEmulatorsCableFollowsItsFaultSetting) {
  const struct Case {
    const char* setting;
    bool ok;
  } cases[] = {{"unplug@0", true}, {"unplug@3,replug@500", true}, {"silence@2,unplug@5", true},
               {"unplug", false},  {"replug@x", false},           {"unplug@2,bogus", false}};
  for (const Case& c : cases) {
    KorvaneEmulator emu;
    EXPECT_EQ(ParseEmulatorFault(c.setting, emu), c.ok) << c.setting;
    if (!c.ok) {
      EXPECT_TRUE(emu.plugSteps.empty()) << c.setting;
    }
  }

  // Plugged out from the start and in again after half a second: listed only then; the
  // memory is the device's throughout.
  VirtualLinkClock clock;
  KorvaneEmulator emu(&clock);
  ASSERT_TRUE(ParseEmulatorFault("unplug@0,replug@500,unplug@2", emu));
  LcdTextAt(emu.memory, 3, 9) = "kept";
  EXPECT_EQ(emu.CountDevices(), 0);
  clock.nowUs += 499000;
  emu.Rescan();
  EXPECT_EQ(emu.CountDevices(), 0);
  clock.nowUs += 1000;
  emu.Rescan();
  EXPECT_EQ(emu.CountDevices(), 2);
  EXPECT_EQ(LcdTextAt(emu.memory, 3, 9), "kept");
  // Two frames go through, the third finds the cable out; the stream stays dead after it.
  ASSERT_EQ(emu.OpenOutput(kEmulatorOutputId), 0);
  const std::vector<uint8_t> frame{0xF0, 0x7D, 0xF7};
  EXPECT_EQ(emu.WriteSysEx(0, frame), 0);
  EXPECT_EQ(emu.WriteSysEx(0, frame), 0);
  EXPECT_LT(emu.WriteSysEx(0, frame), 0);
  emu.Replug();
  EXPECT_LT(emu.WriteSysEx(0, frame), 0);
  EXPECT_EQ(emu.CloseOutput(), 0);
  EXPECT_EQ(emu.OpenOutput(kEmulatorOutputId), 0);
  EXPECT_EQ(emu.WriteSysEx(0, frame), 0);
}

}  // namespace
}  // namespace krv
