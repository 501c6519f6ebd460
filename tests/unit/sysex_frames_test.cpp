/*
 * Tests the builders of the device's SysEx frames. Each builder fills a SysExFrame and returns its
 * length in bytes, or returns kRefused and leaves the frame empty when its arguments cannot make a
 * valid frame. Expected frames are written as hex strings and parsed by Bytes. Worked values show
 * the layout: a fixed six-byte header, then a command byte, a count, an address or control, a
 * group, the payload and F7. Every payload shown splits each byte into a high and a low nibble.
 * The krvtool frame command is then run to check that it prints the same frames and exits with its
 * own codes.
 */
#include "device/sysex_frames.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "link_test_util.h"
#include "model/check.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_util::Bytes;
using testing_util::SampleRecord;

// Result compared with each builder's return value when a request is refused.
constexpr int kRefused = 254;

TEST(SysExFrames, RequestsByteForByte) {
  SysExFrame f;
  // Control 12 becomes 0x0C at byte 8 and group 2 becomes 02 at byte 9, giving 11 bytes with no
  // payload.
  EXPECT_EQ(BuildRecordRead(f, 12, 2), 11);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 33 00 0C 02 F7"));
  // These bytes equal a global read of address 0x7F (127) with count 0x0B (11) and group 0,
  // matching the {127, 11} entry below.
  EXPECT_EQ(BuildDeviceInfoRead(f), 11);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 30 0B 7F 00 F7"));
  // Control 66 is 0x42 and group 20 is 0x14.
  EXPECT_EQ(BuildLcdRead(f, 66, 20), 11);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 31 00 42 14 F7"));
  // Global reads carry the payload size of their address as count.
  const struct {
    int address, count;
  } reads[] = {{0, 1}, {7, 1}, {32, 2}, {35, 1}, {36, 64}, {39, 64}, {40, 28}, {127, 11}};
  for (const auto& r : reads) {
    EXPECT_EQ(BuildGlobalRead(f, r.address, 3), 11) << r.address;
    EXPECT_EQ(f.bytes[7], r.count) << r.address;
    EXPECT_EQ(f.bytes[8], r.address);
    EXPECT_EQ(f.bytes[10], 0xF7);
  }
}

TEST(SysExFrames, RecordWriteSplitsNibblesAndSumsThem) {
  SysExFrame f;
  ControlRecord r = SampleRecord();
  r.midiString()[5] = 0x55;  // beyond midiLength: does not travel
  // 6 header bytes + command + count 0x1C (28) + control + group + 28 nibble bytes + checksum + F7
  // = 40. The checksum is the sum of the nibbles: 8+3+3+7+15+11+7 = 54 = 0x36.
  ASSERT_EQ(BuildRecordWrite(f, 9, 3, r), 40);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 1B 1C 09 03"
                            " 00 00 00 08 00 00 00 03 00 00 00 03 00 00 00 00 07 0F 00 00 00 00"
                            " 0B 00 00 07 00 00"
                            " 36 F7"));
  // Transport buttons travel in group 0 only.
  EXPECT_EQ(BuildRecordWrite(f, 2, 0, r), 40);
  // The same control 2 in group 1 is refused.
  EXPECT_EQ(BuildRecordWrite(f, 2, 1, r), kRefused);
}

TEST(SysExFrames, LcdWritePadsTheText) {
  SysExFrame f;
  // "A" (0x41) is sent high nibble first as 04 01. The 15 padding spaces (0x20) each become 02 00.
  // The checksum is 4+1+15×2 = 35 = 0x23, and 10 + 32 + 2 = 44 bytes.
  ASSERT_EQ(BuildLcdWrite(f, 5, 0, "A"), 44);
  std::string expected = "F0 00 20 4F 00 01 19 20 05 00 04 01";
  for (int i = 0; i < 15; ++i) expected += " 02 00";
  expected += " 23 F7";
  EXPECT_EQ(f.Data(), Bytes(expected));
  // Cut at the first NUL and at 16 characters.
  SysExFrame g;
  ASSERT_EQ(BuildLcdWrite(g, 5, 0, std::string("A\0xyz", 5)), 44);
  EXPECT_EQ(g.Data(), f.Data());
  ASSERT_EQ(BuildLcdWrite(g, 5, 0, "ABCDEFGHIJKLMNOPQRS"), 44);
  // The 16th character's nibbles start at 10 + 15×2 = 40.
  EXPECT_EQ(g.bytes[40], 0x05);  // 'P' = 0x50, the 16th character
  EXPECT_EQ(g.bytes[41], 0x00);
}

TEST(SysExFrames, GlobalWrites) {
  SysExFrame f;
  const uint8_t tempo = 100;
  // Tempo 100 = 0x64 is sent as 06 04 after count 2, address 0x20 and group 4; no checksum
  // precedes F7, so the frame is 13 bytes.
  ASSERT_EQ(BuildGlobalWrite(f, 32, &tempo, 1, 4), 13);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 00 02 20 04 06 04 F7"));
  const uint8_t group = 5;
  // Address 7 takes one raw byte, not nibbles, so the frame is 12 bytes.
  ASSERT_EQ(BuildGlobalWrite(f, 7, &group, 1, 5), 12);
  EXPECT_EQ(f.Data(), Bytes("F0 00 20 4F 00 01 00 01 07 05 05 F7"));
  // The tempo byte may exceed 127 (up to 255 BPM): it travels as nibbles.
  const uint8_t fast = 225;
  ASSERT_EQ(BuildGlobalWrite(f, 32, &fast, 1, 0), 13);
  EXPECT_EQ(f.bytes[10], 0x0E);
  EXPECT_EQ(f.bytes[11], 0x01);
  uint8_t half[64];
  for (int i = 0; i < 64; ++i) half[i] = static_cast<uint8_t>(i * 2);
  // The 64 curve bytes travel raw: 11 + 64 = 75, with the last value 63×2 = 126 at byte 73.
  ASSERT_EQ(BuildGlobalWrite(f, 37, half, 64, 0), 75);
  EXPECT_EQ(f.bytes[7], 64);
  EXPECT_EQ(f.bytes[10 + 63], 126);
  EXPECT_EQ(f.bytes[74], 0xF7);
  // A 15-character name travels as its first 14.
  const std::string name = "Fifteen chars!!";
  // 14 characters become 28 nibble bytes: 11 + 28 = 39. The 14th character's nibbles sit at 10 +
  // 13×2.
  ASSERT_EQ(BuildGlobalWrite(f, 40, reinterpret_cast<const uint8_t*>(name.data()), name.size(), 2),
            39);
  EXPECT_EQ(f.bytes[9], 2);
  EXPECT_EQ(f.bytes[10 + 26], 0x02);  // '!' = 0x21
  EXPECT_EQ(f.bytes[10 + 27], 0x01);
  EXPECT_EQ(f.bytes[38], 0xF7);
}

TEST(SysExFrames, RefusalsLeaveNothingToSend) {
  const ControlRecord ok = SampleRecord();
  ControlRecord minAboveMax = ok;
  minAboveMax.setMinValue(100);
  minAboveMax.setMaxValue(10);
  // 200 string bytes would run far past the 128-byte area: the check gives code 8 even
  // without MIDI delay, and the builder refuses it whatever the check says.
  ControlRecord tooLong = ok;
  tooLong.setMidiLength(200);
  ASSERT_EQ(ClassifyRecord(tooLong, 9), kCheckLength);
  ControlRecord justFits = ok;
  // With a MIDI delay, a 21-byte string is still accepted, giving a 76-byte frame in the table
  // below.
  justFits.setMidiLength(21);
  justFits.setMidiDelay(1);
  const uint8_t raw = 5, high = 128, tempo = 0;
  const std::string badName = "Caf\xE9";
  const uint8_t curve[64] = {};

  SysExFrame f;
  const struct {
    const char* what;
    int result;
  } cases[] = {
      {"record write ok", BuildRecordWrite(f, 9, 3, ok)},
      {"record min above max", BuildRecordWrite(f, 9, 3, minAboveMax)},
      {"record string of 200", BuildRecordWrite(f, 9, 3, tooLong)},
      {"record string of 21", BuildRecordWrite(f, 9, 3, justFits)},
      {"record group 21", BuildRecordWrite(f, 9, 21, ok)},
      {"record control 67", BuildRecordRead(f, 67, 0)},
      {"lcd control 3 group 1", BuildLcdRead(f, 3, 1)},
      {"lcd control 3 group 0", BuildLcdRead(f, 3, 0)},
      {"lcd text 0xE9", BuildLcdWrite(f, 5, 0, badName)},
      {"lcd group 21", BuildLcdWrite(f, 5, 21, "x")},
      {"global write 127", BuildGlobalWrite(f, 127, &raw, 1, 0)},
      {"global write 41", BuildGlobalWrite(f, 41, &raw, 1, 0)},
      {"global write group 21", BuildGlobalWrite(f, 3, &raw, 1, 21)},
      {"global write raw 128", BuildGlobalWrite(f, 3, &high, 1, 0)},
      {"global write wrong size", BuildGlobalWrite(f, 36, curve, 63, 0)},
      {"global write tempo", BuildGlobalWrite(f, 32, &tempo, 1, 0)},
      {"group name 0xE9", BuildGlobalWrite(f, 40, reinterpret_cast<const uint8_t*>(badName.data()),
                                           badName.size(), 0)},
      {"global read 41", BuildGlobalRead(f, 41, 0)},
      {"global read 126", BuildGlobalRead(f, 126, 0)},
      {"global read group 21", BuildGlobalRead(f, 3, 21)},
  };
  // Only four builds succeed: the valid record, the 21-byte string, the transport LCD read in
  // group 0 and tempo 0. Global reads accept address 127 but refuse 126.
  const int expected[] = {40,       kRefused, kRefused, 76,       kRefused, kRefused, kRefused,
                          11,       kRefused, kRefused, kRefused, kRefused, kRefused, kRefused,
                          kRefused, 13,       kRefused, kRefused, kRefused, kRefused};
  ASSERT_EQ(std::size(cases), std::size(expected));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;

  // A refusal leaves an empty, zeroed area.
  ASSERT_EQ(BuildRecordWrite(f, 9, 3, ok), 40);
  // The refusal follows a successful build, so the zeroed bytes prove that the earlier 40 bytes
  // were cleared.
  ASSERT_EQ(BuildRecordWrite(f, 9, 3, tooLong), kRefused);
  EXPECT_EQ(f.length, 0);
  EXPECT_TRUE(f.Data().empty());
  for (uint8_t b : f.bytes) ASSERT_EQ(b, 0);
}

using testing_tool::ToolRun;
ToolRun RunTool(const std::string& args) {
  return testing_tool::RunKrvtoolLine(args);
}

TEST(KrvTool, FramePrintsTheBuiltFrame) {
  const struct {
    const char* args;
    const char* out;
  } cases[] = {
      {"frame device-info", "F0 00 20 4F 00 01 30 0B 7F 00 F7\n"},
      {"frame record-read 2 12", "F0 00 20 4F 00 01 33 00 0C 02 F7\n"},
      {"frame lcd-read 0 5", "F0 00 20 4F 00 01 31 00 05 00 F7\n"},
      {"frame global-read 40 3", "F0 00 20 4F 00 01 30 1C 28 03 F7\n"},
      {"frame global-write 32 4 64", "F0 00 20 4F 00 01 00 02 20 04 06 04 F7\n"},
      {"frame global-write 7 5 05", "F0 00 20 4F 00 01 00 01 07 05 05 F7\n"},
      {"frame record-write 3 9 0008000300030000 7F0000B00700 000000000000000000000000000000000000",
       "F0 00 20 4F 00 01 1B 1C 09 03 00 00 00 08 00 00 00 03 00 00 00 03 00 00 00 00 07 0F 00 00 "
       "00 00 0B 00 00 07 00 00 36 F7\n"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // The record hex is one argument; the spaces above only make it readable.
    if (args.rfind("frame record-write", 0) == 0) {
      const size_t hex = args.find("0008");
      std::string tail = args.substr(hex);
      tail.erase(std::remove(tail.begin(), tail.end(), ' '), tail.end());
      // The tool takes the group before the control: "record-read 2 12" gives control 0x0C in
      // group 02, matching BuildRecordRead(f, 12, 2) above.
      args = args.substr(0, hex) + tail;
    }
    const ToolRun r = RunTool(args);
    EXPECT_EQ(r.status, 0) << args << r.err;
    EXPECT_EQ(r.out, c.out) << args;
  }
  const ToolRun lcd = RunTool("frame lcd-write 0 5 A");
  // Each byte prints as two hex digits and a separator, so 3 characters per byte.
  EXPECT_EQ(lcd.out.size(), 44u * 3);
  EXPECT_EQ(lcd.out.substr(lcd.out.size() - 6), "23 F7\n");

  // Group 1, control 3 is refused by the builder, giving exit status 1 with nothing on standard
  // output.
  const ToolRun refused = RunTool("frame lcd-read 1 3");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "krvtool: Invalid request\n");
  EXPECT_EQ(RunTool("frame global-write 127 0 01").err, "krvtool: Invalid request\n");
  // Each of these is a usage error with status 2: missing or non-numeric arguments, too short a
  // record, a bad hex digit, an unknown subcommand and a 17-character LCD text.
  for (const char* usage :
       {"frame", "frame record-read 2", "frame record-read x 1", "frame record-write 0 5 00",
        "frame global-write 3 0 0G", "frame nope", "frame lcd-write 0 5 SeventeenLetters!"})
    EXPECT_EQ(RunTool(usage).status, 2) << usage;
}

}  // namespace
}  // namespace krv
