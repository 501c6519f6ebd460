#pragma once
// A stand-in for the Korvane behind the MidiPort seam: it keeps a whole device memory,
// answers every frame the program sends as the device does, delivers its answers the way
// PortMidi does (SysEx split into events of up to four bytes, lowest byte first), can
// pace both directions of the wire at a byte rate, and can inject faults for tests.
//
// Device behaviour:
//  - a frame whose header is not F0 00 20 4F 00 01 ... F7 is ignored;
//  - reads (type bits 0x30) of a valid address are answered with the request's type plus
//    0x40 and the data: records and LCD texts as nibble pairs with a checksum, global
//    addresses raw (32 and 40 as nibble pairs), address 127 the identity;
//  - record and LCD writes are acknowledged with count 0 and type = request + 0x40, with
//    0x10 set when accepted and clear when refused (address rules, count, bad nibble,
//    bad checksum, a string longer than 21 bytes); a refused write changes nothing;
//  - global writes are not answered; a valid one is stored (7 selects the group, 32 the
//    tempo, 36..39 the curve halves, 40 the name of the group in byte 9);
//  - reads that break the address rules are answered with a refusing acknowledge.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/emulator_play.h"
#include "device/midi_port.h"
#include "model/library.h"
#include "model/version.h"

namespace krv {

class LinkClock;

struct EmulatorIdentity {
  Version firmware = kLatestFirmware;
  Version hardware{2, 0};
  int year = 2009;  // 2000..2099
  int month = 6;
  std::array<uint8_t, 5> serial{{0, 1, 2, 3, 4}};  // shown as d-dddd

  // The 11 bytes of the device-information answer.
  std::array<uint8_t, 11> InfoBytes() const;
};

// Reads the KRV_EMULATOR setting: "1" (default identity) or "FW,HW" such as "1.7,1.2".
// False for anything else (identity untouched).
bool ParseEmulatorSetting(const std::string& text, EmulatorIdentity& identity);

// A fault applied to the answer of one request (or to the request itself for writes).
enum class EmulatorFault {
  None,
  Silence,         // the request is taken (writes are stored) but nothing is answered
  RefuseAck,       // a write is refused (not stored); a read is answered by a refusal
  WrongChecksum,   // data answer: checksum off by one; write: received with a bad checksum
  BadNibble,       // data answer: one nibble above 15; write: received with a bad nibble
  ForeignTraffic,  // before the answer: a note, another maker's SysEx, and answers of
                   // the same kind for another group and for another address
  StaleFlood,      // after the answer: `staleFloodSize` stale note events
};

class KorvaneEmulator;

// Reads a fault setting into the emulator: a name alone is the fault of every frame from
// now on (steadyFault); "NAME@N" the fault of the Nth frame the emulator receives from now
// on (1 or more), every other frame going through as usual. Names: "silence", "refuse",
// "checksum", "nibble", "foreign", "flood". Besides, "unplug@N" pulls the device's cable
// after N frames (counted from the start or from the last replug; 0: unplugged from the
// start) and "replug@MS" plugs it in again MS milliseconds after the unplug before it.
// Several, comma-separated, in their order. False for anything else (emulator untouched).
bool ParseEmulatorFault(const std::string& text, KorvaneEmulator& emulator);
// The names, comma-separated, for messages.
std::string EmulatorFaultNames();

// The name both of a unit's devices have.
extern const char* const kEmulatorDeviceName;
constexpr int kEmulatorInputId = 0;
constexpr int kEmulatorOutputId = 1;
constexpr int kDinBytesPerSecond = 3125;  // 31250 baud, 10 bits per byte

class KorvaneEmulator : public MidiPort {
 public:
  // Without a clock (or with pacing 0) answers are waiting at once.
  explicit KorvaneEmulator(LinkClock* clock = nullptr);

  // ---- MidiPort: device 0 is the input, device 1 the output, both "Korvane emulator".
  int CountDevices() override;
  MidiDeviceInfo DeviceInfo(int id) override;
  int OpenInput(int id) override;
  int OpenOutput(int id) override;
  int SetInputFilter() override;
  int CloseInput() override;
  int CloseOutput() override;
  int Poll() override;
  int Read(MidiEvent& event) override;
  int WriteSysEx(int32_t when, const std::vector<uint8_t>& frame) override;
  std::string ErrorText(int result) override;

  // ---- device memory (16-character LCD texts, 14-character names) and identity
  Library memory;
  int currentGroup = 0;
  EmulatorIdentity identity;

  // ---- memory kept between runs (device/emulator_memory.h) in the file at `path`:
  // read when a transfer opens the first port, if the file changed since this emulator
  // last read or wrote it; written when the last port closes, if the memory changed.
  // A missing file is a fresh device. A file that cannot be read or is no memory file
  // is a fresh device too, after `warn` was told; one that is not even ours (another
  // signature) is then never written over. A failed write is told to `warn` as well.
  void KeepMemoryIn(const std::string& path, std::function<void(const std::string&)> warn);
  // True when the memory changed and the file could not take it (a write failed, or the
  // file is not ours): the next run finds the device without those changes. A failed
  // write is told to `warn` once, until a write succeeds again.
  bool MemoryNotKept() const { return memoryLost_; }

  // ---- playing moves, as a user turning the device's controls would: each move is sent
  // (what the device sends for the control's record in its memory, on `midiChannel`,
  // RenderMessage) after its pause, counted from the opening of the input. The play
  // starts at the next opening of the input and again at an opening after it ended;
  // moves that fall due while the input is closed are lost, as on a real port. The
  // emulator's current group follows the group of each move.
  void Play(std::vector<PlayMove> moves);
  int midiChannel = 0;  // 0..15
  size_t playedMoves() const { return playNext_; }
  bool playing() const { return playNext_ < play_.size(); }

  // ---- pacing: bytes per second on each direction of the wire; 0 = unpaced
  void SetPacing(int bytesPerSecond) { bytesPerSecond_ = bytesPerSecond; }
  // The clock that paces the wire (null: answers are waiting at once).
  void SetClock(LinkClock* clock) { clock_ = clock; }
  LinkClock* Clock() const { return clock_; }

  // ---- fault injection
  // The next requests take these faults, one each, in order; then `steadyFault`.
  std::deque<EmulatorFault> nextFaults;
  EmulatorFault steadyFault = EmulatorFault::None;
  int staleFloodSize = 1200;
  bool failOpenInput = false;
  bool failOpenOutput = false;
  bool failWrites = false;  // WriteSysEx refuses every frame with a host error

  // ---- the cable: unplugged, the device leaves the device list at the next rescan, and
  // its open streams fail (host error) from then on, even once it is plugged in again, as
  // a USB device's do. Its memory stays as it was, as the device's does.
  struct PlugStep {
    bool unplug = true;
    int64_t count = 0;  // unplug: after this many frames; replug: after this many ms
  };
  std::deque<PlugStep> plugSteps;  // taken in order
  void Unplug();
  void Replug();
  bool Plugged();
  int Rescan() override;
  // Queues `count` stale note events at the input now.
  void QueueStaleEvents(int count);
  // Queues a raw byte sequence at the input, split as PortMidi splits it.
  void QueueInput(const std::vector<uint8_t>& bytes);

  // ---- what happened
  std::vector<std::vector<uint8_t>> received;  // every frame written, in order
  int64_t bytesToDevice = 0;
  int64_t bytesFromDevice = 0;
  int answers = 0;
  bool inputOpen() const { return inputOpen_; }
  bool outputOpen() const { return outputOpen_; }
  int opens = 0;   // successful opens of either direction
  int closes = 0;  // successful closes of either direction
  size_t pendingEvents() const { return input_.size(); }

 private:
  struct Pending {
    MidiEvent event;
    int64_t availableUs;
  };
  int64_t Now() const;
  void Deliver(const std::vector<uint8_t>& bytes, int64_t startUs);
  void Handle(const std::vector<uint8_t>& frame, int64_t arrivedUs);

 public:
  struct Request;  // a request frame as the device reads it

 private:
  // The device's answer to a frame (empty: none), after its effect on the memory.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& frame, EmulatorFault fault);
  std::vector<uint8_t> AnswerRead(const Request& request);
  // Each takes a write the device accepts into the memory; the LCD text and the record
  // say whether it was accepted. A refused write changes nothing.
  void WriteGlobal(const Request& request, bool refuse);
  bool WriteLcd(const Request& request);
  bool WriteRecord(const Request& request);

  void FeedPlay();
  // Takes the plug steps that are due; `writing`: a frame is about to arrive.
  void FollowPlugSteps(bool writing);
  bool StreamDead(int generation);
  void LoadMemoryIfChanged();
  void SaveMemoryIfChanged();

  LinkClock* clock_;
  std::string memoryPath_;
  std::function<void(const std::string&)> warn_;
  std::vector<uint8_t> savedMemory_;      // the file's contents as last read or written here
  std::array<int64_t, 5> memoryStamp_{};  // device, inode, size, modification time
  bool memoryWritable_ = true;
  bool memoryLost_ = false;
  // A save is writing its bytes with the core lock given up (a transfer's thread closed the
  // port); a save asked meanwhile, from the window's thread, is done after it, by the same
  // thread: the two would otherwise wait for each other, one for the file's lock, the
  // other for the core lock.
  bool saving_ = false;
  bool saveAgain_ = false;
  int bytesPerSecond_ = 0;
  bool plugged_ = true;
  int listed_ = -1;     // plugged at the last rescan (1 or 0); -1: not looked at yet
  int generation_ = 0;  // counts the unplugs: a stream opened before one is dead
  int inputGeneration_ = 0;
  int outputGeneration_ = 0;
  int64_t framesSincePlug_ = 0;
  int64_t unpluggedAtUs_ = 0;
  bool inputOpen_ = false;
  bool outputOpen_ = false;
  std::deque<Pending> input_;
  int64_t outFreeUs_ = 0;  // the output wire is busy until then
  int64_t inFreeUs_ = 0;   // the input wire likewise
  std::vector<PlayMove> play_;
  std::vector<int64_t> playDueUs_;  // each move's time after the start of the play
  size_t playNext_ = 0;
  int64_t playStartUs_ = 0;
};

}  // namespace krv
