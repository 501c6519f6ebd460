// The MIDI devices chosen by name: kept wherever they are in the list, shown as missing
// (and refused) when they are not there, found again by a rescan, and devices alike told
// apart by their place and, once connected, by their serial.

#include <gtest/gtest.h>

#include "device/system_port.h"
#include "device/transfers.h"
#include "link_fixture.h"

namespace krv {
namespace {

// A port whose device list the test changes, as plugging devices in and out would; the
// list it reports changes only at a rescan, which it refuses while a stream is open.
class PluggablePort : public MidiPort {
 public:
  explicit PluggablePort(std::vector<MidiDeviceInfo> devices) : plugged(std::move(devices)) {
    listed_ = plugged;
  }
  int CountDevices() override { return static_cast<int>(listed_.size()); }
  MidiDeviceInfo DeviceInfo(int id) override { return listed_.at(static_cast<size_t>(id)); }
  int OpenInput(int id) override { return inOpen = true, openedIn = id, 0; }
  int OpenOutput(int id) override { return outOpen = true, openedOut = id, 0; }
  int SetInputFilter() override { return 0; }
  int CloseInput() override { return inOpen = false, 0; }
  int CloseOutput() override { return outOpen = false, 0; }
  int Poll() override { return 0; }
  int Read(MidiEvent&) override { return 0; }
  int WriteSysEx(int32_t, const std::vector<uint8_t>&) override { return 0; }
  std::string ErrorText(int) override { return "scripted error"; }
  int Rescan() override {
    if (inOpen || outOpen) return kRescanBusy;
    listed_ = plugged;
    return 0;
  }

  std::vector<MidiDeviceInfo> plugged;
  bool inOpen = false, outOpen = false;
  int openedIn = -1, openedOut = -1;

 private:
  std::vector<MidiDeviceInfo> listed_;
};

// A device that is both an input and an output, as a USB device is listed.
std::vector<MidiDeviceInfo> Both(const std::vector<std::string>& names) {
  std::vector<MidiDeviceInfo> list;
  for (const std::string& n : names) list.push_back({n, true, false});
  for (const std::string& n : names) list.push_back({n, false, true});
  return list;
}

struct ChoiceFixture : LinkFixture {
  explicit ChoiceFixture(std::vector<MidiDeviceInfo> devices)
      : port(std::move(devices)), choice{ws, state, port, clock, view, panel, settings, devices_} {}
  PluggablePort port;
  MidiDeviceList devices_;
  DeviceLink choice;
};

TEST(DeviceChoice, TheStoredNameWinsOverTheIndexWhereverTheDeviceNowIs) {
  const struct Case {
    const char* what;
    std::vector<std::string> names;  // the list at start-up
    const char* storedName;          // MidiInName and MidiOutName; null: none stored
    long storedIndex;
    int selection;        // what the selectors show, and a transfer opens
    const char* missing;  // the chosen device shown as "not connected"
  } cases[] = {
      {"moved down the list", {"Synth", "Piano", "Korvane"}, "Korvane", 0, 2, ""},
      {"moved up the list", {"Korvane", "Synth"}, "Korvane", 1, 0, ""},
      {"the second of two alike", {"Korvane", "Synth", "Korvane"}, "Korvane #2", 0, 2, ""},
      {"unplugged", {"Synth", "Piano"}, "Korvane", 1, -1, "Korvane"},
      {"no name: the index", {"Synth", "Piano", "Korvane"}, nullptr, 2, 2, ""},
      {"no name, an index past the list", {"Synth"}, nullptr, 1, 0, ""},
  };
  for (const Case& c : cases) {
    ChoiceFixture f(Both(c.names));
    if (c.storedName) {
      f.settings.WriteString("MidiInName", c.storedName);
      f.settings.WriteString("MidiOutName", c.storedName);
    }
    f.settings.WriteInt("MidiInDev", c.storedIndex);
    f.settings.WriteInt("MidiOutDev", c.storedIndex);
    f.reporter.messages.clear();
    ListMidiDevices(f.choice);
    for (const MidiDeviceTable* t : {&f.devices_.in, &f.devices_.out}) {
      EXPECT_EQ(t->EffectiveIndex(), c.selection) << c.what;
      EXPECT_EQ(t->missing, c.missing) << c.what;
    }
    int in = -1, out = -1;
    const bool usable = TransferDeviceIds(f.choice, in, out);
    EXPECT_EQ(usable, c.selection >= 0) << c.what;
    if (usable) {
      EXPECT_EQ(in, c.selection) << c.what;
      EXPECT_EQ(out, static_cast<int>(c.names.size()) + c.selection) << c.what;
      EXPECT_TRUE(f.reporter.messages.empty()) << c.what;
    } else {
      // One line, naming the device, and nothing opened.
      ASSERT_EQ(f.Texts(), std::vector<std::string>{NotConnectedText("In", c.missing)}) << c.what;
      EXPECT_EQ(f.reporter.messages[0].caption, "MIDI error");
      EXPECT_EQ(f.port.openedOut, -1);
    }
  }
}

TEST(DeviceChoice, AMissingDeviceIsShownAsSuchAndEveryTransferRefused) {
  ChoiceFixture f(Both({"Synth"}));
  f.settings.WriteString("MidiInName", "Korvane");
  f.settings.WriteString("MidiOutName", "Korvane");
  ListMidiDevices(f.choice);
  EXPECT_EQ(NotConnectedLabel("Korvane"), "(Korvane \u2014 not connected)");
  f.reporter.messages.clear();
  f.state.connected = true;
  const std::function<void(DeviceLink&)> transfers[] = {ConnectDevice, DownloadSelected,
                                                        UploadSelected, UploadAll, DownloadAll};
  for (const auto& transfer : transfers) {
    f.reporter.answers = {MessageAnswer::Yes};
    transfer(f.choice);
    ASSERT_EQ(f.reporter.messages.size(), 1u);
    EXPECT_EQ(f.reporter.messages[0].text,
              "MIDI In device Korvane is not connected: plug it in, or choose another device");
    f.reporter.messages.clear();
  }
  EXPECT_EQ(f.port.openedIn, -1);
  EXPECT_EQ(f.port.openedOut, -1);
  // Picking another device is the user's choice: by name and by index.
  ChooseMidiInDevice(f.choice, 0);
  EXPECT_EQ(f.settings.strings.at("MidiInName"), "Synth");
  EXPECT_EQ(f.settings.ints.at("MidiInDev"), 0);
  EXPECT_TRUE(f.devices_.in.missing.empty());
}

TEST(DeviceChoice, ARescanFindsADevicePluggedInAfterStartUp) {
  ChoiceFixture f({});
  f.settings.WriteString("MidiOutName", "Korvane");
  ListMidiDevices(f.choice);
  // Start-up without any device: the boxes, offline mode.
  EXPECT_EQ(f.reporter.messages.size(), 2u);
  EXPECT_TRUE(f.state.offline);
  f.reporter.messages.clear();
  f.state.offline = false;

  EXPECT_EQ(RescanMidiDevices(f.choice), RescanResult::Nothing);
  f.port.plugged = Both({"Synth", "Korvane"});
  EXPECT_EQ(RescanMidiDevices(f.choice), RescanResult::Found);
  EXPECT_TRUE(f.reporter.messages.empty());  // a rescan shows no box
  EXPECT_GE(f.panel.deviceListsShown, 2);
  EXPECT_EQ(f.devices_.in.names, (std::vector<std::string>{"Synth", "Korvane"}));
  EXPECT_EQ(f.devices_.out.ChosenName(), "Korvane");
  EXPECT_EQ(f.devices_.in.ChosenName(), "Korvane");  // no name stored: index 1

  // The choice stays on its device by name when the list changes again.
  f.port.plugged = Both({"Drums", "Korvane", "Synth"});
  RescanMidiDevices(f.choice);
  EXPECT_EQ(f.devices_.out.DeviceId(), 4);
  // While a stream is open the list stays as it was.
  f.port.OpenInput(0);
  f.port.plugged = {};
  EXPECT_EQ(RescanMidiDevices(f.choice), RescanResult::Busy);
  EXPECT_EQ(f.devices_.out.Count(), 3);
}

TEST(DeviceChoice, DevicesAlikeAreNumberedAndToldApartByTheirSerial) {
  EmulatorEnvironment env;
  env.setting = "1";
  env.ports = "MIDI Through,*,*";
  SystemMidiPort system(env, nullptr, nullptr);
  LinkFixture f;
  DeviceLink link{f.ws, f.state, system.Port(), f.clock, f.view, f.panel, f.settings, f.devices};
  ListMidiDevices(link);
  const std::vector<std::string> names = f.devices.in.names;
  ASSERT_GE(names.size(), 3u);
  const std::vector<std::string> tail(names.end() - 3, names.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"MIDI Through", "Korvane emulator", "Korvane emulator #2"}));
  const int first = f.devices.in.Count() - 2, second = first + 1;
  const std::vector<KorvaneEmulator*> units = system.Units();
  ASSERT_EQ(units.size(), 2u);

  // Connected through each, the entries show the serial that answered.
  const std::pair<int, std::string> connections[] = {{first, "0-1234"}, {second, "0-1235"}};
  for (const auto& [entry, serial] : connections) {
    ChooseMidiInDevice(link, entry);
    ChooseMidiOutDevice(link, f.devices.out.Count() - 2 + (entry - first));
    ConnectDevice(link);
    ASSERT_TRUE(f.state.connected);
    EXPECT_EQ(DeviceSerialText(f.state.deviceInfo), serial);
    EXPECT_EQ(f.panel.status.back(), "Connected to " + f.devices.in.ChosenName() + ", serial " +
                                         serial + " (firmware 1.8)");
  }
  EXPECT_EQ(f.devices.in.Label(first), "Korvane emulator (0-1234)");
  EXPECT_EQ(f.devices.in.Label(second), "Korvane emulator (0-1235)");
  EXPECT_TRUE(f.reporter.messages.empty());

  // The first unit unplugged: the second is now "Korvane emulator", and Connect says that
  // another unit answers there than before.
  units[0]->Unplug();
  ASSERT_EQ(RescanMidiDevices(link), RescanResult::Found);
  EXPECT_EQ(f.devices.in.missing, "Korvane emulator #2");
  ChooseMidiInDevice(link, f.devices.in.Count() - 1);
  ChooseMidiOutDevice(link, f.devices.out.Count() - 1);
  ConnectDevice(link);
  ASSERT_TRUE(f.state.connected);
  ASSERT_EQ(f.reporter.messages.size(), 1u);
  EXPECT_EQ(f.reporter.messages[0].text, AnotherUnitText("Korvane emulator", "0-1235", "0-1234"));
  EXPECT_EQ(f.reporter.messages[0].caption, "Info");
}

}  // namespace
}  // namespace krv
