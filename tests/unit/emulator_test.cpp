#include "device/emulator.h"

#include <gtest/gtest.h>
#include <portmidi.h>

#include <cstring>

#include "link_test_util.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_util::Bytes;
using testing_util::EmulatorRig;
using testing_util::SampleRecord;

// Builds and sends a frame, then awaits the answer.
LinkResult Exchange(EmulatorRig& rig, const SysExFrame& frame, WaitKind kind,
                    const AnswerDestination& dest, int address, int group) {
  EXPECT_GT(frame.length, 0);
  rig.Send(frame);
  return rig.Await(kind, dest, address, group);
}

TEST(Emulator, RecordAndLcdRoundTrips) {
  EmulatorRig rig;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  SysExFrame f;
  // A transport button and group controls at both ends of the range.
  const int controls[][2] = {{0, 0}, {0, 4}, {0, 5}, {7, 30}, {20, 66}};
  for (const auto& gc : controls) {
    const int g = gc[0], c = gc[1];
    BuildRecordWrite(f, c, g, RecordAt(lib, g, c));
    EXPECT_EQ(Exchange(rig, f, WaitKind::RecordWriteAck, {}, c, g), LinkResult::Accepted);
    if (IsGroupControl(c)) {
      BuildLcdWrite(f, c, g, LcdTextAt(lib, g, c));
      EXPECT_EQ(Exchange(rig, f, WaitKind::LcdWriteAck, {}, c, g), LinkResult::Accepted);
    }
  }
  Library back;
  for (const auto& gc : controls) {
    const int g = gc[0], c = gc[1];
    EXPECT_EQ(RecordAt(rig.device.memory, g, c), RecordAt(lib, g, c)) << g << "/" << c;
    BuildRecordRead(f, c, g);
    const int length = 12 + 22 + 2 * RecordAt(lib, g, c).midiLength();
    EXPECT_EQ(Code(Exchange(rig, f, WaitKind::RecordData, {&back, nullptr, 0}, c, g)), length);
    EXPECT_EQ(RecordAt(back, g, c), RecordAt(lib, g, c)) << g << "/" << c;
    if (IsGroupControl(c)) {
      BuildLcdRead(f, c, g);
      EXPECT_EQ(Code(Exchange(rig, f, WaitKind::LcdData, {&back, nullptr, 0}, c, g)), 44);
      std::string padded = LcdTextAt(lib, g, c);
      padded.resize(16, ' ');
      EXPECT_EQ(LcdTextAt(back, g, c), padded);
    }
  }
  // What the device does not have: an LCD text of a transport button.
  SysExFrame lcd3;
  BuildLcdRead(lcd3, 3, 0);
  rig.Send(lcd3);
  EXPECT_EQ(rig.Await(WaitKind::LcdData, {&back, nullptr, 0}, 3, 0), LinkResult::NoAnswer);
}

TEST(Emulator, GlobalRoundTripsForEveryAddress) {
  EmulatorRig rig;
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  lib.globals.setTempo(225);
  for (int i = 0; i < kCurveLength; ++i) lib.userCurves[0][i] = static_cast<uint8_t>(i ^ 0x55);
  lib.groupNames[6] = "Strings";
  SysExFrame f;
  const uint8_t group = 5;
  for (int a = 0; a <= 40; ++a) {
    if (a == kAddressGroupSelect) {
      BuildGlobalWrite(f, a, &group, 1, group);
    } else if (a == kAddressGroupName) {
      const std::string& n = lib.groupNames[6];
      BuildGlobalWrite(f, a, reinterpret_cast<const uint8_t*>(n.data()), n.size(), 6);
    } else if (a >= 36) {
      const uint8_t* half = lib.userCurves[(a - 36) / 2].data() + ((a - 36) % 2) * 64;
      BuildGlobalWrite(f, a, half, 64, 0);
    } else {
      lib.globals.bytes[a] = static_cast<uint8_t>(a == 32 ? lib.globals.bytes[a] : a + 60);
      BuildGlobalWrite(f, a, &lib.globals.bytes[a], 1, 0);
    }
    ASSERT_GT(f.length, 0) << a;
    rig.Send(f);
  }
  // Global writes are not answered.
  EXPECT_EQ(rig.device.pendingEvents(), 0u);
  EXPECT_EQ(rig.device.currentGroup, 5);
  EXPECT_EQ(rig.device.memory.userCurves[0], lib.userCurves[0]);
  EXPECT_EQ(rig.device.memory.groupNames[6], "Strings       ");

  Library back;
  for (int a = 0; a <= 40; ++a) {
    const int g = a == kAddressGroupName ? 6 : 0;
    BuildGlobalRead(f, a, g);
    uint8_t data[64] = {};
    const int size = GlobalDataSize(a);
    EXPECT_EQ(Code(Exchange(rig, f, WaitKind::GlobalData, {nullptr, data, sizeof data}, a, g)),
              GlobalPayloadSize(a) + 12)
        << a;
    if (a == kAddressGroupSelect)
      EXPECT_EQ(data[0], 5);
    else if (a == kAddressGroupName)
      EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 14), "Strings       ");
    else if (a >= 36)
      EXPECT_EQ(0,
                std::memcmp(data, lib.userCurves[(a - 36) / 2].data() + ((a - 36) % 2) * 64, size))
          << a;
    else
      EXPECT_EQ(data[0], lib.globals.bytes[a]) << a;
  }
  // Refused writes change nothing: address 7 beyond group 20, and address 127 (read
  // only), even in a frame whose type admits that address.
  const Library memory = rig.device.memory;
  for (const char* bad : {"F0 00 20 4F 00 01 00 01 07 00 15 F7",
                          "F0 00 20 4F 00 01 20 0B 7F 00 11 22 33 44 55 66 77 01 02 03 04 00 F7"})
    rig.device.WriteSysEx(0, Bytes(bad));
  EXPECT_EQ(rig.device.currentGroup, 5);
  EXPECT_TRUE(rig.device.memory == memory);
  EXPECT_EQ(rig.device.pendingEvents(), 0u);
}

TEST(Emulator, DeviceInformationFromTheConfiguredIdentity) {
  EmulatorRig rig;
  ASSERT_TRUE(ParseEmulatorSetting("1.7,1.2", rig.device.identity));
  rig.device.identity.year = 2011;
  rig.device.identity.month = 11;
  SysExFrame f;
  BuildDeviceInfoRead(f);
  uint8_t info[11] = {};
  EXPECT_EQ(Code(Exchange(rig, f, WaitKind::DeviceInfo, {nullptr, info, sizeof info}, 127, 0)), 23);
  EXPECT_EQ(std::vector<uint8_t>(info, info + 11), Bytes("01 07 01 02 0B 0B 00 01 02 03 04"));
  EmulatorIdentity id;
  EXPECT_TRUE(ParseEmulatorSetting("1", id));
  EXPECT_EQ(id.firmware, (Version{1, 8}));
  for (const char* bad : {"", "0", "1.7", "1.7;1.2", "17,12", "1.7,"})
    EXPECT_FALSE(ParseEmulatorSetting(bad, id)) << bad;
}

TEST(Emulator, RefusesWritesThatBreakItsRules) {
  EmulatorRig rig;
  SysExFrame f;
  BuildRecordWrite(f, 9, 3, SampleRecord());
  auto ackOf = [&](std::vector<uint8_t> frame) {
    rig.device.WriteSysEx(0, frame);
    MidiEvent e;
    std::vector<uint8_t> bytes;
    while (rig.device.Read(e) == 1)
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(e.message >> (8 * i)));
    return bytes.size() > 6 ? bytes[6] : 0;
  };
  std::vector<uint8_t> frame = f.Data();
  EXPECT_EQ(ackOf(frame), 0x5B);
  std::vector<uint8_t> badSum = frame;
  badSum[38] = static_cast<uint8_t>((badSum[38] + 1) % 128);
  std::vector<uint8_t> badNibble = frame;
  badNibble[10] = 0x10;
  std::vector<uint8_t> transportInGroup = frame;
  transportInGroup[8] = 2;
  std::vector<uint8_t> group21 = frame;
  group21[9] = 21;
  std::vector<uint8_t> wrongCount = frame;
  wrongCount[7] = 0x1E;
  for (const auto* bad : {&badSum, &badNibble, &transportInGroup, &group21, &wrongCount})
    EXPECT_EQ(ackOf(*bad), 0x4B);
  BuildLcdWrite(f, 3, 0, "Play");
  EXPECT_EQ(ackOf(f.Data()), 0x49);  // transport buttons have no LCD text
  EXPECT_EQ(RecordAt(rig.device.memory, 3, 9), SampleRecord());
  EXPECT_TRUE(RecordAt(rig.device.memory, 3, 2).IsUndefined());
  // A record read answers its request's type plus 0x40.
  BuildRecordRead(f, 9, 3);
  EXPECT_EQ(ackOf(f.Data()), 0x73);
}

TEST(Emulator, DeliversLikePortMidi) {
  KorvaneEmulator device;
  EXPECT_EQ(device.CountDevices(), 2);
  EXPECT_TRUE(device.DeviceInfo(kEmulatorInputId).input);
  EXPECT_TRUE(device.DeviceInfo(kEmulatorOutputId).output);
  EXPECT_EQ(device.DeviceInfo(kEmulatorOutputId).name, "Korvane emulator");
  EXPECT_LT(device.Poll(), 0);  // not open
  EXPECT_LT(device.WriteSysEx(0, Bytes("F0 F7")), 0);
  EXPECT_EQ(device.OpenInput(kEmulatorOutputId), pmInvalidDeviceId);
  ASSERT_EQ(device.OpenOutput(kEmulatorOutputId), 0);
  ASSERT_EQ(device.OpenInput(kEmulatorInputId), 0);
  EXPECT_EQ(device.SetInputFilter(), 0);
  SysExFrame f;
  BuildRecordRead(f, 12, 2);
  device.WriteSysEx(20, f.Data());
  // The 34-byte answer of an undefined record: nine events, the last with F7 and one
  // byte before it.
  std::vector<uint32_t> words;
  MidiEvent e;
  while (device.Poll() == 1 && device.Read(e) == 1) words.push_back(e.message);
  ASSERT_EQ(words.size(), 9u);
  EXPECT_EQ(words[0], 0x4F2000F0u);
  EXPECT_EQ(words[1], 0x16730100u);  // 00 01, type 73, count 22
  EXPECT_EQ(words[8], 0x0000F700u);
  EXPECT_EQ(device.CloseInput(), 0);
  EXPECT_EQ(device.CloseOutput(), 0);
  EXPECT_LT(device.CloseOutput(), 0);
}

TEST(Emulator, InjectedFaults) {
  const ControlRecord stored = SampleRecord();
  ControlRecord written = stored;
  written.setMaxValue(100);
  const struct {
    EmulatorFault fault;
    LinkResult read;   // reading a record that the device holds
    LinkResult write;  // writing another record over it
    bool writeStored;
  } cases[] = {
      {EmulatorFault::None, LinkResult(40), LinkResult::Accepted, true},
      {EmulatorFault::Silence, LinkResult::NoAnswer, LinkResult::NoAnswer, true},
      {EmulatorFault::RefuseAck, LinkResult::NoAnswer, LinkResult::BadAck, false},
      {EmulatorFault::WrongChecksum, LinkResult::BadAnswer, LinkResult::BadAck, false},
      {EmulatorFault::BadNibble, LinkResult::BadAnswer, LinkResult::BadAck, false},
      {EmulatorFault::ForeignTraffic, LinkResult(40), LinkResult::Accepted, true},
      {EmulatorFault::StaleFlood, LinkResult(40), LinkResult::Accepted, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    EmulatorRig rig;
    RecordAt(rig.device.memory, 3, 9) = stored;
    Library lib;
    ControlRecord& mine = RecordAt(lib, 3, 9);
    mine.setMinValue(1);  // something an invalid answer must not overwrite
    const ControlRecord before = mine;
    SysExFrame f;
    rig.device.nextFaults.push_back(c.fault);
    BuildRecordRead(f, 9, 3);
    EXPECT_EQ(Exchange(rig, f, WaitKind::RecordData, {&lib, nullptr, 0}, 9, 3), c.read);
    EXPECT_EQ(mine, IsFailure(c.read) ? before : stored);
    // No answer for another group or another control reached the library.
    Library rest = lib;
    RecordAt(rest, 3, 9) = ControlRecord{};
    EXPECT_TRUE(rest == Library{});
    if (c.fault == EmulatorFault::StaleFlood) {
      EXPECT_EQ(rig.device.pendingEvents(), 1200u);
      rig.device.CloseInput();  // the flood is gone with the stream
      rig.device.OpenInput(kEmulatorInputId);
    }
    if (c.fault == EmulatorFault::ForeignTraffic) {
      // The note is dropped at once; the three foreign frames cost a poll step each and
      // the answer is taken at the next look.
      EXPECT_EQ(rig.clock.sleptUs, 3 * kAnswerPollUs);
    }

    rig.device.nextFaults.push_back(c.fault);
    BuildRecordWrite(f, 9, 3, written);
    EXPECT_EQ(Exchange(rig, f, WaitKind::RecordWriteAck, {}, 9, 3), c.write);
    EXPECT_EQ(RecordAt(rig.device.memory, 3, 9), c.writeStored ? written : stored);
  }
  // The same for an LCD text: a corrupted answer never reaches the library, and is what the
  // wait reports.
  for (EmulatorFault fault : {EmulatorFault::WrongChecksum, EmulatorFault::BadNibble}) {
    EmulatorRig rig;
    LcdTextAt(rig.device.memory, 2, 20) = "Cutoff          ";
    Library lib;
    LcdTextAt(lib, 2, 20) = "Mine";
    rig.device.steadyFault = fault;
    SysExFrame f;
    BuildLcdRead(f, 20, 2);
    EXPECT_EQ(Exchange(rig, f, WaitKind::LcdData, {&lib, nullptr, 0}, 20, 2),
              LinkResult::BadAnswer);
    EXPECT_EQ(LcdTextAt(lib, 2, 20), "Mine");
  }
}

TEST(Emulator, PortThatFailsToOpen) {
  KorvaneEmulator device;
  device.failOpenOutput = true;
  const int out = device.OpenOutput(kEmulatorOutputId);
  EXPECT_LT(out, 0);
  EXPECT_FALSE(device.ErrorText(out).empty());
  device.failOpenInput = true;
  EXPECT_LT(device.OpenInput(kEmulatorInputId), 0);
  EXPECT_FALSE(device.inputOpen());
  EXPECT_FALSE(device.outputOpen());
  EXPECT_EQ(device.opens, 0);
}

TEST(Emulator, PacesBothDirectionsAtTheByteRate) {
  EmulatorRig rig;
  rig.device.SetPacing(kDinBytesPerSecond);  // 320 us per byte
  SysExFrame f;
  BuildRecordWrite(f, 9, 3, SampleRecord());  // 40 bytes out: 12800 us
  rig.Send(f);
  EXPECT_EQ(rig.device.Poll(), 0);  // nothing has arrived yet
  // The 11-byte acknowledge is complete at 12800 + 3520 us; the wait sees it at the
  // first look after that, within a poll step, not at the next whole millisecond.
  EXPECT_EQ(rig.Await(WaitKind::RecordWriteAck, {}, 9, 3), LinkResult::Accepted);
  EXPECT_EQ(rig.clock.sleptUs, 16400);
  // Two frames sent back to back queue on the wire: the second answer comes after both.
  const int64_t start = rig.clock.nowUs;
  BuildRecordRead(f, 9, 3);
  rig.Send(f);
  rig.Send(f);
  // Full duplex: the second read goes out while the first answer comes in, so the
  // answers' 80 bytes follow the first read's 11 on the clock.
  const int64_t wire = 11 * 320 + 2 * 40 * 320;
  EXPECT_EQ(Code(rig.Await(WaitKind::RecordData, {&rig.device.memory, nullptr, 0}, 9, 3)), 40);
  EXPECT_EQ(Code(rig.Await(WaitKind::RecordData, {&rig.device.memory, nullptr, 0}, 9, 3)), 40);
  EXPECT_GE(rig.clock.nowUs - start, wire);
  EXPECT_LT(rig.clock.nowUs - start, wire + 2000);
  EXPECT_EQ(rig.device.bytesToDevice, 40 + 11 + 11);
  EXPECT_EQ(rig.device.bytesFromDevice, 11 + 40 + 40);
}

}  // namespace
}  // namespace krv
