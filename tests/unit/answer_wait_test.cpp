#include "device/answer_wait.h"

#include <gtest/gtest.h>

#include "link_test_util.h"
#include "model/reporter.h"

namespace krv {
namespace {

using testing_util::Bytes;
using testing_util::EmulatorRig;
using testing_util::SampleRecord;

// A frame as the device sends it: header, type, count, address, group, payload, then the
// checksum of the payload (when asked for) and F7.
std::vector<uint8_t> DeviceFrame(uint8_t type, int address, int group,
                                 const std::vector<uint8_t>& payload, bool checksum = true,
                                 int checksumOffset = 0) {
  std::vector<uint8_t> f = Bytes("F0 00 20 4F 00 01");
  f.push_back(type);
  f.push_back(static_cast<uint8_t>(payload.size()));
  f.push_back(static_cast<uint8_t>(address));
  f.push_back(static_cast<uint8_t>(group));
  f.insert(f.end(), payload.begin(), payload.end());
  if (checksum)
    f.push_back(static_cast<uint8_t>(
        (PayloadChecksum(payload.data(), payload.size()) + checksumOffset) % 128));
  f.push_back(0xF7);
  return f;
}

std::vector<uint8_t> Pairs(const uint8_t* data, size_t n) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) {
    out.push_back(data[i] >> 4);
    out.push_back(data[i] & 15);
  }
  return out;
}

std::vector<uint8_t> RecordPayload(const ControlRecord& r) {
  return Pairs(r.bytes.data(), 11 + r.midiLength());
}

TEST(AwaitAnswer, AcknowledgeTypes) {
  const struct {
    WaitKind kind;
    uint8_t type;
    LinkResult result;
  } cases[] = {
      {WaitKind::RecordWriteAck, 0x4B, LinkResult::BadAck},
      {WaitKind::RecordWriteAck, 0x5B, LinkResult::Accepted},
      {WaitKind::LcdWriteAck, 0x49, LinkResult::BadAck},
      {WaitKind::LcdWriteAck, 0x59, LinkResult::Accepted},
  };
  for (const auto& c : cases) {
    EmulatorRig rig;
    rig.device.QueueInput(DeviceFrame(c.type, 9, 3, {}, false));
    EXPECT_EQ(rig.Await(c.kind, {}, 9, 3), c.result) << int(c.type);
    // The answer was waiting: taken on the first poll, without a sleep.
    EXPECT_EQ(rig.clock.sleptUs, 0);
  }
}

TEST(AwaitAnswer, RecordDataReplacesOnlyOnAFullyValidFrame) {
  ControlRecord sent = SampleRecord();
  Library lib;
  ControlRecord& target = RecordAt(lib, 3, 9);
  for (int i = 11; i < 32; ++i) target.bytes[i] = 0xEE;  // old string bytes
  const ControlRecord before = target;
  const AnswerDestination dest{&lib, nullptr, 0};

  {  // checksum off by one: forgotten, the wait runs on to the time-out, which then says that
     // the answer came damaged rather than not at all
    EmulatorRig rig;
    rig.device.QueueInput(DeviceFrame(0x73, 9, 3, RecordPayload(sent), true, 1));
    EXPECT_EQ(rig.Await(WaitKind::RecordData, dest, 9, 3), LinkResult::BadAnswer);
    EXPECT_EQ(rig.clock.sleptUs, int64_t{kAnswerTimeoutTicks} * kAnswerTickUs);
    EXPECT_EQ(target, before);
    EXPECT_EQ(rig.progress.range, kAnswerTimeoutTicks);
    EXPECT_EQ(rig.progress.value, kAnswerTimeoutTicks - 1);
  }
  {  // the valid answer: bytes 0..10 and the string; the bytes after it keep their values
    EmulatorRig rig;
    rig.device.QueueInput(DeviceFrame(0x73, 9, 3, RecordPayload(sent)));
    EXPECT_EQ(Code(rig.Await(WaitKind::RecordData, dest, 9, 3)), 28 + 12);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(target.bytes[i], sent.bytes[i]) << i;
    for (int i = 14; i < 32; ++i) EXPECT_EQ(target.bytes[i], 0xEE) << i;
  }
}

// Answers that are not the awaited one are forgotten and the wait goes on; the table
// gives the decode result of each on its own.
TEST(AwaitAnswer, DecodeChecksInOrder) {
  const ControlRecord rec = SampleRecord();
  const std::vector<uint8_t> good = DeviceFrame(0x73, 9, 3, RecordPayload(rec));
  auto with = [&](int offset, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[offset] = value;
    return f;
  };
  std::vector<uint8_t> tooLong = RecordPayload(rec);
  tooLong[7] = 6;  // byte 3 = 0x06 -> length 6, but only 3 string bytes follow
  std::vector<uint8_t> length22 = RecordPayload(rec);
  length22[6] = 1;
  length22[7] = 6;  // byte 3 = 0x16 = 22
  std::vector<uint8_t> badNibble = RecordPayload(rec);
  badNibble[4] = 0x10;
  const struct {
    const char* what;
    std::vector<uint8_t> frame;
    int result;
  } cases[] = {
      {"valid", good, 40},
      {"another kind", with(6, 0x71), 255},
      {"header", with(3, 0x4E), 255},
      {"not from the device", with(6, 0x33), 255},
      {"other control", with(8, 10), 255},
      {"other group", with(9, 4), 255},
      {"count 0", with(7, 0), 255},
      {"count 255", with(7, 255), 255},
      {"count not the payload", with(7, 30), 255},
      {"string length above 21", DeviceFrame(0x73, 9, 3, length22), 255},
      {"payload shorter than its length", DeviceFrame(0x73, 9, 3, tooLong), 255},
      {"bad nibble", DeviceFrame(0x73, 9, 3, badNibble), 255},
      {"too short", Bytes("F0 00 20 4F 00 01 73 F7"), 255},
  };
  for (const auto& c : cases) {
    Library lib;
    const AnswerDestination dest{&lib, nullptr, 0};
    EXPECT_EQ(Code(DecodeAnswer(c.frame.data(), c.frame.size(), WaitKind::RecordData, dest, 9, 3)),
              c.result)
        << c.what;
    if (c.result == 255) {
      EXPECT_TRUE(RecordAt(lib, 3, 9).IsUndefined()) << c.what;
    }
  }
  // The address rules are judged before the header: a request the rules refuse gives
  // InvalidRequest for an answer of the awaited kind, whatever else it holds.
  Library lib;
  const AnswerDestination dest{&lib, nullptr, 0};
  EXPECT_EQ(DecodeAnswer(good.data(), good.size(), WaitKind::RecordData, dest, 3, 1),
            LinkResult::InvalidRequest);
  EXPECT_EQ(DecodeAnswer(good.data(), good.size(), WaitKind::RecordData, dest, 9, 21),
            LinkResult::InvalidRequest);
  // ... but not for an answer of another kind, which is simply not the answer.
  EXPECT_EQ(DecodeAnswer(good.data(), good.size(), WaitKind::LcdData, dest, 9, 21),
            LinkResult::Nothing);
  // Device information needs bit 5 in the answer's type.
  uint8_t info[11] = {};
  const AnswerDestination infoDest{nullptr, info, sizeof info};
  const std::vector<uint8_t> noBit5 = DeviceFrame(0x40, 127, 0, std::vector<uint8_t>(11, 1));
  EXPECT_EQ(DecodeAnswer(noBit5.data(), noBit5.size(), WaitKind::DeviceInfo, infoDest, 0, 0),
            LinkResult::InvalidRequest);
}

// A decoded answer's length never exceeds the frame: a global answer without its
// checksum slot (one byte short of what the result would claim) is not the answer.
TEST(AwaitAnswer, GlobalResultIsTheLengthOfTheFrameTaken) {
  const struct {
    int address;
    std::vector<uint8_t> payload;
  } cases[] = {{5, {0x11}},
               {32, {0x06, 0x04}},
               {36, std::vector<uint8_t>(64, 3)},
               {40, std::vector<uint8_t>(28, 2)}};
  for (const auto& c : cases) {
    uint8_t bytes[64] = {};
    const AnswerDestination dest{nullptr, bytes, static_cast<size_t>(GlobalDataSize(c.address))};
    const std::vector<uint8_t> full = DeviceFrame(0x70, c.address, 2, c.payload);
    EXPECT_EQ(
        Code(DecodeAnswer(full.data(), full.size(), WaitKind::GlobalData, dest, c.address, 2)),
        static_cast<int>(full.size()))
        << c.address;
    const std::vector<uint8_t> short1 = DeviceFrame(0x70, c.address, 2, c.payload, false);
    EXPECT_EQ(DecodeAnswer(short1.data(), short1.size(), WaitKind::GlobalData, dest, c.address, 2),
              LinkResult::Nothing)
        << c.address;
  }
}

TEST(AwaitAnswer, LcdGlobalAndDeviceInformation) {
  EmulatorRig rig;
  Library lib;
  // LCD text of group 1 control 5.
  const std::string text = "Volume          ";
  rig.device.QueueInput(
      DeviceFrame(0x71, 5, 1, Pairs(reinterpret_cast<const uint8_t*>(text.data()), 16)));
  EXPECT_EQ(Code(rig.Await(WaitKind::LcdData, {&lib, nullptr, 0}, 5, 1)), 44);
  EXPECT_EQ(LcdTextAt(lib, 1, 5), text);
  // Tempo as a nibble pair.
  rig.device.QueueInput(DeviceFrame(0x70, 32, 4, {0x06, 0x04}));
  EXPECT_EQ(Code(rig.Await(WaitKind::GlobalData, {nullptr, &lib.globals.bytes[32], 1}, 32, 4)), 14);
  EXPECT_EQ(lib.globals.tempo(), 100);
  // A curve half, raw.
  std::vector<uint8_t> half(64);
  for (int i = 0; i < 64; ++i) half[i] = static_cast<uint8_t>(127 - i);
  rig.device.QueueInput(DeviceFrame(0x70, 39, 0, half));
  EXPECT_EQ(
      Code(rig.Await(WaitKind::GlobalData, {nullptr, lib.userCurves[1].data() + 64, 64}, 39, 0)),
      76);
  EXPECT_EQ(lib.userCurves[1][64], 127);
  EXPECT_EQ(lib.userCurves[1][127], 64);
  EXPECT_EQ(lib.userCurves[1][63], 0);
  // A group name.
  char name[14];
  const std::string sent = "Drums         ";
  rig.device.QueueInput(
      DeviceFrame(0x70, 40, 6, Pairs(reinterpret_cast<const uint8_t*>(sent.data()), 14)));
  EXPECT_EQ(Code(rig.Await(WaitKind::GlobalData,
                           {nullptr, reinterpret_cast<uint8_t*>(name), sizeof name}, 40, 6)),
            40);
  EXPECT_EQ(std::string(name, 14), sent);
  // Device information: result 23.
  uint8_t info[11] = {};
  rig.device.QueueInput(DeviceFrame(0x70, 127, 0, Bytes("01 07 01 02 09 06 00 01 02 03 04")));
  EXPECT_EQ(Code(rig.Await(WaitKind::DeviceInfo, {nullptr, info, sizeof info}, 0, 0)), 23);
  EXPECT_EQ(info[1], 7);
  EXPECT_EQ(info[10], 4);
  // An LCD answer for a transport button has nowhere to go.
  rig.device.QueueInput(
      DeviceFrame(0x71, 3, 0, Pairs(reinterpret_cast<const uint8_t*>(text.data()), 16)));
  EXPECT_EQ(rig.Await(WaitKind::LcdData, {&lib, nullptr, 0}, 3, 0), LinkResult::InvalidRequest);
}

TEST(AwaitAnswer, SkipsForeignTrafficAndOverlongFrames) {
  EmulatorRig rig;
  Library lib;
  const ControlRecord rec = SampleRecord();
  rig.device.QueueInput(Bytes("90 3C 40"));                            // a note
  rig.device.QueueInput(Bytes("B0 07 64"));                            // a controller
  rig.device.QueueInput(Bytes("F0 7D 01 02 03 04 05 06 F7"));          // another maker's SysEx
  rig.device.QueueInput(DeviceFrame(0x73, 9, 4, RecordPayload(rec)));  // another group
  rig.device.QueueInput(DeviceFrame(0x71, 9, 3, std::vector<uint8_t>(32, 2)));  // LCD answer
  // A frame longer than the 128-byte buffer: forgotten when it ends, not left to swallow
  // the answer behind it.
  std::vector<uint8_t> overlong = DeviceFrame(0x73, 9, 3, std::vector<uint8_t>(150, 0));
  rig.device.QueueInput(overlong);
  rig.device.QueueInput(DeviceFrame(0x73, 9, 3, RecordPayload(rec)));
  EXPECT_EQ(Code(rig.Await(WaitKind::RecordData, {&lib, nullptr, 0}, 9, 3)), 40);
  EXPECT_EQ(RecordAt(lib, 3, 9), rec);
  EXPECT_TRUE(RecordAt(lib, 4, 9).IsUndefined());
  EXPECT_EQ(LcdTextAt(lib, 3, 9), "");
  // One frame per look: the four foreign frames cost a poll step each; the answer is
  // taken at the fifth look without another sleep.
  EXPECT_EQ(rig.clock.sleptUs, 4 * kAnswerPollUs);
}

TEST(AwaitAnswer, CancelEndsTheWaitWithinOneTick) {
  EmulatorRig rig;
  std::atomic<bool> cancelRequested{false};
  rig.clock.cancelFlag = &cancelRequested;
  // Pressed during the last sleep of the 40th tick, or in its middle: the wait ends with
  // that sleep, before it looks at the input again.
  for (const int64_t pressedUs : {40 * kAnswerTickUs, 39 * kAnswerTickUs + kAnswerTickUs / 2}) {
    cancelRequested = false;
    rig.clock.sleptUs = 0;
    rig.clock.onSleep = [&] {
      if (rig.clock.sleptUs == pressedUs) cancelRequested = true;
    };
    EXPECT_EQ(rig.Await(WaitKind::RecordWriteAck, {}, 9, 3), LinkResult::NoAnswer);
    EXPECT_EQ(rig.clock.sleptUs, pressedUs);
  }

  RecordingReporter reporter;
  ReportLinkError(reporter, LinkResult::NoAnswer);
  ReportLinkError(reporter, LinkResult::BadAck);
  ReportLinkError(reporter, LinkResult::InvalidRequest);
  ReportLinkError(reporter, static_cast<LinkResult>(40));
  ASSERT_EQ(reporter.messages.size(), 4u);
  EXPECT_EQ(reporter.messages[0].text, "No answer received");
  EXPECT_EQ(reporter.messages[1].text, "Bad Acknoledge received");
  EXPECT_EQ(reporter.messages[2].text, "Invalid request");
  EXPECT_EQ(reporter.messages[3].text, "");
  for (const auto& m : reporter.messages) {
    EXPECT_EQ(m.caption, "KRV MIDI Error");
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
  }
}

}  // namespace
}  // namespace krv
