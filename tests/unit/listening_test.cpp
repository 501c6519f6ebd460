/*
 * Tests the receiving side of the device link: an assembler that builds whole MIDI messages from
 * packed 32-bit event words, the parser of play files of control moves, the emulator replaying
 * those moves in virtual time, and a listening port that a device transfer borrows. Nothing runs
 * on real time: the rigs own a virtual clock, and each test advances its nowUs to make moves fall
 * due before reading what the port heard. In the last test the listening port stands between
 * DeviceLink and the emulator, so a transfer and the listener share one input.
 */
#include <gtest/gtest.h>

#include "device/emulator.h"
#include "device/emulator_play.h"
#include "device/listening_port.h"
#include "device/midi_assembler.h"
#include "device/transfers.h"
#include "link_fixture.h"
#include "model/control_message.h"
#include "model/hex_text.h"

namespace krv {
namespace {

std::string HexOf(const std::vector<uint8_t>& bytes) {
  return FormatHex(bytes.data(), bytes.size());
}

// Feeds every word, with time 0, into one assembler and returns the hex of each finished message.
// The low byte of a word comes first, so 0x644AB1 gives B1 4A 64.
std::vector<std::string> Assemble(const std::vector<uint32_t>& words) {
  MidiMessageAssembler a;
  std::vector<ReceivedMessage> out;
  for (uint32_t w : words) a.Add(w, 0, out);
  std::vector<std::string> texts;
  for (const auto& m : out) texts.push_back(HexOf(m.bytes));
  return texts;
}

TEST(MidiMessageAssembler, WholeMessagesFromEvents) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    V messages;
  } cases[] = {
      {"channel messages, one an event", {0x644AB1, 0x05C2, 0xF8}, V{"B14A64", "C205", "F8"}},
      {"SysEx over three events", {0x001043F0, 0x0F004020, 0xF7}, V{"F04310002040000FF7"}},
      {"F7 inside a word ends it", {0x7F7F7FF0, 0x33330AF7}, V{"F07F7F7FF7"}},
      {"realtime between the parts", {0x001043F0, 0xF8, 0xF72040}, V{"F8", "F04310004020F7"}},
      {"cut short by a new status", {0x001043F0, 0x644AB0}, V{"F0431000", "B04A64"}},
      {"stray data and a lone F7 dropped", {0x40, 0xF7, 0x7F3C90}, V{"903C7F"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Assemble(c.words), c.messages) << c.what;

  // A long SysEx keeps its first kMaxKeptSysEx bytes and counts the rest.
  MidiMessageAssembler a;
  std::vector<ReceivedMessage> out;
  a.Add(0x010101F0, 0, out);
  // The opening word holds F0 and three data bytes, the loop adds 4000 and F7 one more, so length
  // counts 4005 while bytes stops at the cap.
  for (int i = 0; i < 1000; ++i) a.Add(0x01010101, 0, out);
  a.Add(0xF7, 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].length, 4005u);
  EXPECT_EQ(out[0].bytes.size(), MidiMessageAssembler::kMaxKeptSysEx);
}

TEST(PlayFile, ReadsMovesAndNamesTheFirstBadLine) {
  std::vector<PlayMove> moves;
  std::string problem;
  // Shows what a line may hold: # comments, blank lines and a CRLF ending are skipped, a control
  // goes by number or quoted name, and the pause defaults when left out.
  ASSERT_TRUE(ParsePlayText("# moves\n0 8 100\n\n3 'Slider 2' 64 50\r\n0 \"rec button\" 127 0\n",
                            moves, problem))
      << problem;
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].control, 8);
  EXPECT_EQ(moves[0].pauseMs, kDefaultPlayPauseMs);
  EXPECT_EQ(moves[1].group, 3);
  EXPECT_EQ(moves[1].control, 42);
  EXPECT_EQ(moves[1].pauseMs, 50);
  EXPECT_EQ(moves[2].control, 0);
  struct Bad {
    const char* text;
    const char* problem;
  } bad[] = {
      {"0 8 100\n21 8 1", "line 2: '21' is not a group (0-20)"},
      {"0 67 1", "line 1: '67' is not a control (0-66 or a name in quotes)"},
      {"0 'knob' 1", "line 1: 'knob' names more than one control"},
      {"0 'Knob 0 1", "line 1: a control is missing"},
      {"0 8 128", "line 1: '128' is not a value (0-127)"},
      {"0 8 1 60001", "line 1: '60001' is not a pause (0-60000 ms)"},
      {"0 8 1 2 3", "line 1: more than four fields"},
      {"0 8", "line 1: a value is missing"},
  };
  // moves and problem are reused across the loop, so each failure must both empty moves and set
  // the problem for its first bad line.
  for (const Bad& b : bad) {
    EXPECT_FALSE(ParsePlayText(b.text, moves, problem)) << b.text;
    EXPECT_EQ(problem, b.problem);
    EXPECT_TRUE(moves.empty());
  }
}

// The emulator plays moves in virtual time to a listener on its input.
struct PlayRig {
  VirtualLinkClock clock;
  KorvaneEmulator emu{&clock};
  ListeningPort port{emu, clock};

  PlayRig() {
    EditorState ed;
    LoadDefault(emu.memory, ed);
  }
  std::vector<std::string> Heard() {
    std::vector<ReceivedMessage> out;
    port.ReadMessages(out);
    std::vector<std::string> texts;
    for (const auto& m : out) texts.push_back(HexOf(m.bytes));
    return texts;
  }
};

TEST(EmulatorPlay, SendsWhatTheControlsSendAtThePaceOfTheFile) {
  PlayRig rig;
  rig.emu.midiChannel = 2;
  RecordAt(rig.emu.memory, 5, 12).setStdNumber(100);
  // Each move is group, control, value, pause in ms; the pause comes before its move, so the first
  // is sent at 10 ms and the next two together at 30 ms.
  rig.emu.Play({{0, 8, 100, 10}, {0, 8, 0, 20}, {5, 12, 64, 0}});
  ASSERT_EQ(rig.port.StartListening(kEmulatorInputId), 0);
  EXPECT_TRUE(rig.port.Hearing());
  using V = std::vector<std::string>;
  // The play is timed from StartListening: one microsecond short of 10 ms nothing is due yet.
  rig.clock.nowUs += 9999;
  EXPECT_EQ(rig.Heard(), V{});
  rig.clock.nowUs += 1;
  // Load default's globals: Standard mode, the standard event on the device's channel.
  EXPECT_EQ(rig.Heard(), V{"B20864"});
  rig.clock.nowUs += 20000;
  EXPECT_EQ(rig.Heard(), (V{"B20800", "B26440"}));
  EXPECT_EQ(rig.emu.currentGroup, 5);
  EXPECT_FALSE(rig.emu.playing());

  // Listening again starts the play again; what falls due while nobody listens is lost.
  rig.port.StopListening();
  rig.port.StartListening(kEmulatorInputId);
  rig.port.StopListening();
  // Counted from the listen at 887, the 10 ms move falls due in this 15 ms gap and is lost, and by
  // 35 ms both 30 ms moves are heard.
  rig.clock.nowUs += 15000;
  rig.port.StartListening(kEmulatorInputId);
  rig.clock.nowUs += 20000;
  EXPECT_EQ(rig.Heard(), (V{"B20800", "B26440"}));
}

TEST(ListeningPort, ATransferTakesThePortAndGivesItBack) {
  LinkFixture f;
  ListeningPort port{f.emu, f.clock};
  // The port takes the emulator's place as the link's device, so ConnectDevice has to open and
  // close ports through it.
  DeviceLink link{f.ws, f.state, port, f.clock, f.view, f.panel, f.settings, f.devices};
  ASSERT_EQ(port.StartListening(kEmulatorInputId), 0);
  f.emu.QueueInput({0xB0, 0x07, 0x10});  // arrived, not yet read
  ConnectDevice(link);
  EXPECT_TRUE(f.state.connected);
  EXPECT_TRUE(port.Hearing());
  EXPECT_TRUE(f.emu.inputOpen());
  // The transfer gave the input back to the listener and closed the output it had opened for
  // itself.
  EXPECT_FALSE(f.emu.outputOpen());
  f.emu.QueueInput({0xB0, 0x07, 0x20});
  std::vector<ReceivedMessage> out;
  port.ReadMessages(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(HexOf(out[0].bytes), "B00710");  // read before the transfer took the port
  EXPECT_EQ(HexOf(out[1].bytes), "B00720");

  // Not listening: a transfer leaves the input closed.
  port.StopListening();
  ConnectDevice(link);
  EXPECT_FALSE(f.emu.inputOpen());
  // A device that cannot be opened is told, and nothing listens.
  f.emu.failOpenInput = true;
  EXPECT_LT(port.StartListening(kEmulatorInputId), 0);
  EXPECT_FALSE(port.Listening());
}

}  // namespace
}  // namespace krv
