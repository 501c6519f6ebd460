/*
 * Tests the layer between the editor and MIDI ports: listing a port's devices into separate input
 * and output name lists, turning the stored or chosen list index into a port device id, falling
 * back to offline mode when a direction has no device, routing through a composite port that adds
 * an emulator, and cleaning up after failed opens and floods of stale input. Most tests wrap a
 * port in PortFixture, which binds a DeviceLink to the LinkFixture's recording seams.
 * ListMidiDevices runs first because selection, connection and transfer calls resolve indexes
 * against the lists it fills. The offline tests drive SetOfflineMode and the version choosers on
 * the plain fixture link.
 */
#include <gtest/gtest.h>

#include "device/composite_port.h"
#include "device/offline_mode.h"
#include "device/portmidi_port.h"
#include "device/system_port.h"
#include "device/transfers.h"
#include "link_fixture.h"

// PortMidi keeps the default device names it allocates on initialisation until
// Pm_Terminate, which the program never calls: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook at startup and treats each returned line as a suppression. This
  // one drops leak reports whose stack passes through the PortMidi shared library.
  return "leak:libportmidi.so\n";
}

namespace krv {
namespace {

// A port with a scripted device list; opening always succeeds, nothing is ever waiting.
class ListedPort : public MidiPort {
 public:
  // Device ids seen by the layer are indexes into this vector, inputs and outputs mixed.
  // DeviceInfo uses at(), so an id outside the list throws std::out_of_range.
  explicit ListedPort(std::vector<MidiDeviceInfo> devices) : devices_(std::move(devices)) {}
  int CountDevices() override { return static_cast<int>(devices_.size()); }
  MidiDeviceInfo DeviceInfo(int id) override { return devices_.at(id); }
  // The comma operator stores the id and then yields 0, so every open succeeds while the test can
  // still check which system id was opened.
  int OpenInput(int id) override { return openedIn = id, 0; }
  int OpenOutput(int id) override { return openedOut = id, 0; }
  int SetInputFilter() override { return 0; }
  int CloseInput() override { return 0; }
  int CloseOutput() override { return 0; }
  int Poll() override { return 0; }
  int Read(MidiEvent&) override { return 0; }
  int WriteSysEx(int32_t, const std::vector<uint8_t>&) override { return 0; }
  std::string ErrorText(int) override { return "scripted error"; }

  // Both stay -1 until the matching open is called, which lets tests prove that a path never
  // opened a system device.
  int openedIn = -1, openedOut = -1;

 private:
  std::vector<MidiDeviceInfo> devices_;
};

// Input-only entry. The tests expect names built here in the input list only, and names built by
// Out in the output list only.
MidiDeviceInfo In(const std::string& n) {
  return {n, true, false};
}
MidiDeviceInfo Out(const std::string& n) {
  return {n, false, true};
}

// The fixture's seams around any port.
struct PortFixture : LinkFixture {
  // The base LinkFixture is constructed before portLink, so the members passed by reference
  // already exist when the link binds to them.
  explicit PortFixture(MidiPort& port)
      : portLink{ws, state, port, clock, view, panel, settings, devices} {}
  DeviceLink portLink;
};

const std::string kNoIn = "No MIDI In device detected\nAuto selecting offline mode";
const std::string kNoOut = "No MIDI Out device detected\nAuto selecting offline mode";

// Port ids are positions in the mixed list: A in 0, B out 1, C in 2, D out 3, E out 4. The default
// index 1 picks the second entry of each list, C in (id 2) and D out (id 3). Choosing output index
// 2 then selects E out, id 4, and stores 2 under "MidiOutDev".
TEST(PortLayer, ListsEachDirectionAndRemembersTheChoice) {
  ListedPort port({In("A in"), Out("B out"), In("C in"), Out("D out"), Out("E out")});
  PortFixture f(port);
  f.reporter.messages.clear();
  ListMidiDevices(f.portLink);
  EXPECT_EQ(f.devices.in.names, (std::vector<std::string>{"A in", "C in"}));
  EXPECT_EQ(f.devices.out.names, (std::vector<std::string>{"B out", "D out", "E out"}));
  // With both directions present, listing shows no message and does not go offline.
  EXPECT_TRUE(f.reporter.messages.empty());
  EXPECT_FALSE(f.state.offline);
  // Default index 1 is the second entry of each list; listing writes no key.
  EXPECT_EQ(f.devices.in.selection, 1);
  EXPECT_TRUE(f.settings.ints.empty());
  int in = -1, out = -1;
  // TransferDeviceIds maps each list's selected index back to the port's own device id and reports
  // success through its return value.
  ASSERT_TRUE(TransferDeviceIds(f.portLink, in, out));
  EXPECT_EQ(in, 2);
  EXPECT_EQ(out, 3);

  ChooseMidiOutDevice(f.portLink, 2);
  EXPECT_EQ(f.settings.ints.at("MidiOutDev"), 2);
  ASSERT_TRUE(TransferDeviceIds(f.portLink, in, out));
  EXPECT_EQ(out, 4);
}

// The lone output takes port id 0, so input list index i has port id i + 1. The input list stops
// at kMaxMidiDevices, which the test expects to be 32, since "in 31" is the last name.
TEST(PortLayer, SelectionNamingNoEntryUsesTheFirstDevice) {
  // One device per direction: the default index 1 names nothing; so do stale and
  // negative indexes. The 33rd and later inputs are not listed.
  std::vector<MidiDeviceInfo> list{Out("only out")};
  for (int i = 0; i < 40; ++i) list.push_back(In("in " + std::to_string(i)));
  ListedPort port(list);
  // The port is shared, but each stored value gets a fresh fixture, so settings and lists from one
  // case never reach the next.
  for (const long stored : {1L, 32L, 99L, -3L}) {
    PortFixture f(port);
    f.settings.WriteInt("MidiInDev", stored);
    f.settings.WriteInt("MidiOutDev", stored);
    ListMidiDevices(f.portLink);
    EXPECT_EQ(f.devices.in.Count(), kMaxMidiDevices);
    EXPECT_EQ(f.devices.in.names.back(), "in 31");
    int in = -1, out = -1;
    ASSERT_TRUE(TransferDeviceIds(f.portLink, in, out)) << stored;
    EXPECT_EQ(out, 0) << stored;
    // Worked cases: stored 1 selects "in 1", id 2. Stored 32, 99 or -3 lies outside the 32-entry
    // list and falls back to the first input, id 1. The output always resolves to id 0, because
    // index 1 is beyond a one-entry list.
    EXPECT_EQ(in, stored >= 0 && stored < 32 ? stored + 1 : 1) << stored;
  }
}

// Each missing direction adds one "MIDI error" message, with the input message before the output
// message. Each case then checks the offline state and that transfers with an empty list are
// refused.
TEST(PortLayer, MissingDirectionGoesOffline) {
  const struct {
    std::vector<MidiDeviceInfo> devices;
    std::vector<std::string> messages;
  } cases[] = {
      {{}, {kNoIn, kNoOut}},
      {{Out("out")}, {kNoIn}},
      {{In("in")}, {kNoOut}},
  };
  for (const auto& c : cases) {
    ListedPort port(c.devices);
    PortFixture f(port);
    f.reporter.messages.clear();
    // Going offline parses these strings into the editor's firmware and hardware versions, so they
    // have to be set before listing.
    f.ed.inputs.offlineFirmware = "1.8";
    f.ed.inputs.offlineHardware = "1.0";
    ListMidiDevices(f.portLink);
    EXPECT_EQ(f.Texts(), c.messages);
    for (const auto& m : f.reporter.messages) {
      EXPECT_EQ(m.caption, "MIDI error");
      EXPECT_EQ(m.kind, MessageKind::MidiFailure);
    }
    EXPECT_TRUE(f.panel.offlineChecked);
    EXPECT_TRUE(f.state.offline);
    EXPECT_FALSE(f.state.connected);
    EXPECT_EQ(f.ed.firmwareVersion, (Version{1, 8}));
    EXPECT_EQ(f.ed.hardwareVersion, (Version{1, 0}));

    // A transfer with an empty list is refused with a message, before any busy state.
    f.reporter.messages.clear();
    // No output was ever opened (openedOut stays -1) and the busy view got no update, so the
    // refusal comes before any open or busy state.
    DownloadSelected(f.portLink);
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    EXPECT_EQ(f.reporter.messages[0].caption, "MIDI error");
    EXPECT_EQ(f.view.busyUpdates, 0);
    EXPECT_EQ(port.openedOut, -1);
    f.reporter.messages.clear();
    DownloadAll(f.portLink);  // refused once, before the question about the globals
    EXPECT_EQ(f.reporter.messages.size(), 1u);
    // No group warning was shown, so DownloadAll refuses before it asks about the globals.
    EXPECT_EQ(f.view.groupWarnings, 0);
  }
}

// On these machines PortMidi finds no device at all.
TEST(PortLayer, PortMidiWithoutDevicesGoesOffline) {
  // This uses the real PortMidi port. The test runs only where PortMidi reports no devices and is
  // skipped everywhere else.
  PortMidiPort port;
  if (port.CountDevices() != 0) GTEST_SKIP() << "this machine has MIDI devices";
  PortFixture f(port);
  f.reporter.messages.clear();
  ListMidiDevices(f.portLink);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{kNoIn, kNoOut}));
  EXPECT_TRUE(f.state.offline);
  // PortMidi's own error text reaches the "MIDI Error... !" box.
  f.reporter.messages.clear();
  // Opening device 0 with no devices fails inside PortMidi. The call returns true here, and the
  // single message carries PortMidi's own error text.
  EXPECT_TRUE(OpenMidiOut(f.portLink, 0));
  ASSERT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_EQ(f.reporter.messages[0].caption, "MIDI Error... !");
  EXPECT_EQ(f.reporter.messages[0].text, "PortMidi: `Invalid device ID'");
}

// The composite lists the system devices first and then the emulator in each direction. Here A in
// is system id 0, B out is system id 1, and the emulator sits at list index 1 in both lists.
TEST(PortLayer, CompositeListsTheEmulatorAfterTheSystemDevices) {
  ListedPort system({In("A in"), Out("B out")});
  KorvaneEmulator emu;
  CompositeMidiPort port(system, emu);
  PortFixture f(port);
  ListMidiDevices(f.portLink);
  EXPECT_EQ(f.devices.in.names, (std::vector<std::string>{"A in", "Korvane emulator"}));
  EXPECT_EQ(f.devices.out.names, (std::vector<std::string>{"B out", "Korvane emulator"}));
  // Default index 1: the emulator both ways. The device answers through the composite.
  ConnectDevice(f.portLink);
  // The connection succeeds through the emulator. The system input was never opened, and the
  // emulator's ports are closed again once ConnectDevice returns.
  EXPECT_TRUE(f.state.connected);
  EXPECT_EQ(system.openedIn, -1);
  EXPECT_FALSE(emu.inputOpen());
  EXPECT_FALSE(emu.outputOpen());
  // The system devices still go to the system port.
  ChooseMidiInDevice(f.portLink, 0);
  ChooseMidiOutDevice(f.portLink, 0);
  ConnectDevice(f.portLink);
  // Index 0 in each list maps to the system port's own ids: A in is 0 and B out is 1.
  EXPECT_EQ(system.openedIn, 0);
  EXPECT_EQ(system.openedOut, 1);
}

// A null, empty or non-numeric setting offers no emulator. "1" offers it with firmware 1.8, and
// "1.7,1.2" offers it with firmware 1.7, as checked after connecting.
TEST(PortLayer, EmulatorSettingOffersTheEmulator) {
  const struct {
    const char* setting;
    bool offered;
    Version firmware;
  } cases[] = {{nullptr, false, {}},
               {"", false, {}},
               {"yes", false, {}},
               {"1", true, {1, 8}},
               {"1.7,1.2", true, {1, 7}}};
  for (const auto& c : cases) {
    SystemMidiPort system(c.setting);
    ASSERT_EQ(system.Emulator() != nullptr, c.offered);
    if (!c.offered) continue;
    // The fixture wraps the port the SystemMidiPort exposes. In the offered cases that port lists
    // the emulator as the last entry of each list.
    PortFixture f(system.Port());
    ListMidiDevices(f.portLink);
    EXPECT_EQ(f.devices.in.names.back(), "Korvane emulator");
    EXPECT_EQ(f.devices.out.names.back(), "Korvane emulator");
    // Count() - 1 is the last entry, which is where the emulator is listed.
    ChooseMidiInDevice(f.portLink, f.devices.in.Count() - 1);
    ChooseMidiOutDevice(f.portLink, f.devices.out.Count() - 1);
    f.reporter.messages.clear();
    ConnectDevice(f.portLink);
    EXPECT_TRUE(f.state.connected);
    EXPECT_EQ(f.ed.firmwareVersion, c.firmware);
  }
}

// Each pass makes exactly one of the two opens fail. Either way the download reports one error,
// sends nothing, closes every port it opened (opens equal closes), and clears the busy state. The
// two busy updates are its set and its clear.
TEST(PortLayer, FailedOpensCloseWhatWasOpened) {
  for (const bool failInput : {false, true}) {
    LinkFixture f;
    f.emu.failOpenInput = failInput;
    f.emu.failOpenOutput = !failInput;
    // This gives the download data and a selected control, so it gets as far as opening the ports.
    f.lib.lcdText[0][0] = "text";
    f.ed.selection = {5};
    DownloadSelected(f.link);
    ASSERT_EQ(f.reporter.messages.size(), 1u) << failInput;
    EXPECT_EQ(f.reporter.messages[0].caption, "MIDI Error... !");
    EXPECT_FALSE(f.reporter.messages[0].text.empty());
    EXPECT_TRUE(f.emu.received.empty());
    EXPECT_TRUE(f.PortsClosed());
    EXPECT_EQ(f.emu.opens, f.emu.closes);
    EXPECT_FALSE(f.state.transferBusy);
    EXPECT_EQ(f.view.busyUpdates, 2);
  }
}

// A port that keeps announcing an event it cannot deliver: opening the input drains
// what waits, and a failed Read ends the drain instead of spinning on Poll.
TEST(PortLayer, OpeningTheInputStopsDrainingOnAFailedRead) {
  // Poll always reports a waiting event and Read always fails with -9999. The 100000 cap only ends
  // an otherwise endless loop.
  class StuckPort : public ListedPort {
   public:
    StuckPort() : ListedPort({In("in"), Out("out")}) {}
    int Poll() override { return reads < 100000 ? 1 : 0; }  // 0 only to end a broken run
    int Read(MidiEvent&) override { return ++reads, -9999; }
    int reads = 0;
  };
  StuckPort port;
  PortFixture f(port);
  EXPECT_FALSE(OpenMidiIn(f.portLink, 0));
  // A single read shows that the drain stopped at the first failed Read instead of polling again.
  EXPECT_EQ(port.reads, 1);
}

// Stale events after an answer: a backlog the drain empties costs nothing (every answer
// arrived); an input that keeps filling faster than it is drained is one report, and the
// transfer ends before its next frame.
TEST(PortLayer, StaleFloodEndsTheTransferOnlyWhenTheDrainCannotEmptyTheInput) {
  // Floods up to kFlushLimit are drained silently, and all four frames (record and LCD for
  // controls 5 and 6) are sent. One event more, or many more, gives exactly one report. The
  // transfer then stops after its first frame, marks the state failed, and leaves control 6's
  // record unsent.
  const struct {
    int floodSize;
    std::vector<std::string> reports;
    size_t framesSent;
  } cases[] = {
      {1200, {}, 4u},  // record and LCD of both controls
      {kFlushLimit, {}, 4u},
      {kFlushLimit + 1, {"There are still data into the input buffer"}, 1u},
      {20000, {"There are still data into the input buffer"}, 1u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.floodSize);
    LinkFixture f;
    // LoadDefault fills the library, so both selected controls have a record and LCD text to send.
    LoadDefault(f.lib, f.ed);
    f.ed.selection = {5, 6};
    f.emu.staleFloodSize = c.floodSize;
    f.emu.steadyFault = EmulatorFault::StaleFlood;
    DownloadSelected(f.link);
    EXPECT_EQ(f.Texts(), c.reports);
    if (!c.reports.empty()) {
      EXPECT_EQ(f.reporter.messages[0].caption, "MIDI error");
    }
    EXPECT_EQ(f.emu.received.size(), c.framesSent);
    EXPECT_EQ(f.state.failed, !c.reports.empty());
    // The emulator's memory matches the library for control 6 of group 0 only when the transfer
    // ran to the end.
    EXPECT_EQ(RecordAt(f.emu.memory, 0, 6) == RecordAt(f.lib, 0, 6), c.reports.empty());
    EXPECT_TRUE(f.PortsClosed());
  }
}

// Switching on disconnects and enables the version choices. The panel shows the offline versions
// followed by three dashes, and the parsed versions go into the editor. No settings string is
// written.
TEST(OfflineMode, SwitchingOnAndOff) {
  LinkFixture f;
  f.state.connected = true;
  f.ed.inputs.offlineFirmware = "1.8";
  f.ed.inputs.offlineHardware = "1.0";
  const int shows = f.fields.shows;
  SetOfflineMode(f.link, true);
  EXPECT_TRUE(f.state.offline);
  EXPECT_FALSE(f.state.connected);
  EXPECT_TRUE(f.panel.choicesEnabled);
  EXPECT_EQ(f.panel.fields, (std::array<std::string, 5>{"1.8", "1.0", "-", "-", "-"}));
  EXPECT_EQ(f.ed.firmwareVersion, (Version{1, 8}));
  EXPECT_EQ(f.ed.hardwareVersion, (Version{1, 0}));
  // The firmware's two parts, 1 and 8, land in the first two deviceInfo slots, and slot 3 is 0.
  EXPECT_EQ(f.state.deviceInfo[0], 1);
  EXPECT_EQ(f.state.deviceInfo[1], 8);
  EXPECT_EQ(f.state.deviceInfo[3], 0);
  EXPECT_EQ(f.fields.shows, shows + 1);
  EXPECT_TRUE(f.settings.strings.empty());

  // Switching off resets the panel fields to dashes and disables the choices, but the editor keeps
  // the versions parsed while offline.
  SetOfflineMode(f.link, false);
  EXPECT_FALSE(f.state.offline);
  EXPECT_FALSE(f.panel.choicesEnabled);
  EXPECT_EQ(f.panel.Field(DeviceField::Firmware), "-");
  EXPECT_EQ(f.panel.Field(DeviceField::Hardware), "-");
  EXPECT_EQ(f.ed.firmwareVersion, (Version{1, 8}));
  EXPECT_EQ(f.ed.hardwareVersion, (Version{1, 0}));
  EXPECT_TRUE(f.reporter.messages.empty());
}

// Firmware choices below 1.8 show an information notice, while 1.8 shows none. Every choice is
// stored under "Offline_Fw_Version" and shown in the firmware field.
TEST(OfflineMode, ChoosingVersions) {
  const struct {
    const char* firmware;
    bool notice;
  } cases[] = {{"1.7", true}, {"1.0", true}, {"1.8", false}};
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps one case's notice out of the next case's count.
    LinkFixture f;
    f.reporter.messages.clear();
    ChooseOfflineFirmware(f.link, c.firmware);
    EXPECT_EQ(f.ed.inputs.offlineFirmware, c.firmware);
    EXPECT_EQ(f.settings.strings.at("Offline_Fw_Version"), c.firmware);
    EXPECT_EQ(f.panel.Field(DeviceField::Firmware), c.firmware);
    ASSERT_EQ(f.reporter.messages.size(), c.notice ? 1u : 0u) << c.firmware;
    if (c.notice) {
      EXPECT_EQ(f.reporter.messages[0].text,
                "A new Korvane firmware is available, please visit\n"
                "https://www.quillane.example/firmware");
      EXPECT_EQ(f.reporter.messages[0].caption, "Info");
      EXPECT_EQ(f.reporter.messages[0].icon, MessageIcon::Information);
    }
  }
  LinkFixture f;
  // Choosing a hardware version stores it, parses it into the editor, and applies the design and
  // the device state once each.
  ChooseOfflineHardware(f.link, "1.2");
  EXPECT_EQ(f.settings.strings.at("Offline_Hw_Version"), "1.2");
  EXPECT_EQ(f.ed.hardwareVersion, (Version{1, 2}));
  EXPECT_EQ(f.panel.designApplied, 1);
  EXPECT_EQ(f.panel.deviceStateApplied, 1);
}

}  // namespace
}  // namespace krv
