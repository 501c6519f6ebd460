#pragma once
// Whole MIDI messages from the input's events: a channel or system message comes in one
// event, a System Exclusive message in events of four bytes (lowest byte first) ended by
// F7, with realtime bytes allowed in between as events of their own.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krv {

struct ReceivedMessage {
  int64_t timeUs = 0;          // when it was read off the port
  std::vector<uint8_t> bytes;  // at most kMaxKeptSysEx of a long System Exclusive message
  size_t length = 0;           // the whole message's length, kept bytes or not
};

class MidiMessageAssembler {
 public:
  // The bytes of a System Exclusive message that are kept; its length counts them all.
  static constexpr size_t kMaxKeptSysEx = 1024;

  // Takes one event's message word; each message it completes goes to `out`. A System
  // Exclusive message cut short by another status byte goes out as it stands (no F7).
  // Data bytes outside a message are dropped.
  void Add(uint32_t word, int64_t timeUs, std::vector<ReceivedMessage>& out);
  // Forgets a System Exclusive message in progress (the port was closed).
  void Reset();

 private:
  void Finish(std::vector<ReceivedMessage>& out);
  // Appends b[from..3] to the System Exclusive message in progress. Returns the index of
  // the status byte that cut it short (the message has gone out), else 4.
  int Continue(const uint8_t* b, int from, std::vector<ReceivedMessage>& out);

  bool inSysEx_ = false;
  ReceivedMessage sysex_;
};

}  // namespace krv
