#include "device/midi_assembler.h"

#include "model/midi_message.h"

namespace krv {

void MidiMessageAssembler::Reset() {
  inSysEx_ = false;
  sysex_ = ReceivedMessage{};
}

void MidiMessageAssembler::Finish(std::vector<ReceivedMessage>& out) {
  out.push_back(std::move(sysex_));
  Reset();
}

int MidiMessageAssembler::Continue(const uint8_t* b, int from, std::vector<ReceivedMessage>& out) {
  for (int i = from; i < 4; ++i) {
    if (b[i] >= 0x80 && b[i] != 0xF7) {
      Finish(out);  // cut short by a new message, which starts here
      return i;
    }
    ++sysex_.length;
    if (sysex_.bytes.size() < kMaxKeptSysEx) sysex_.bytes.push_back(b[i]);
    if (b[i] == 0xF7) {
      Finish(out);
      break;  // the rest of the word is not part of any message
    }
  }
  return 4;
}

void MidiMessageAssembler::Add(uint32_t word, int64_t timeUs, std::vector<ReceivedMessage>& out) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(word >> (8 * i));
  if (inSysEx_) {
    // A realtime message between the parts of a System Exclusive message.
    if (b[0] >= 0xF8) {
      out.push_back({timeUs, {b[0]}, 1});
      return;
    }
    // Unless a new message starts the word, the word was the System Exclusive message's
    // (a status byte later in it leaves no whole message behind it).
    if (Continue(b, 0, out) != 0) return;
  }
  const uint8_t status = b[0];
  if (status < 0x80 || status == 0xF7) return;
  if (status == 0xF0) {
    inSysEx_ = true;
    sysex_ = ReceivedMessage{timeUs, {0xF0}, 1};
    Continue(b, 1, out);
    return;
  }
  const int n = MessageLengthOf(status);
  out.push_back({timeUs, std::vector<uint8_t>(b, b + n), static_cast<size_t>(n)});
}

}  // namespace krv
