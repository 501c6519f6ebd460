// Fuzzes what the monitor, following and learning do with received bytes: the input's
// first 32 bytes are a record (any length and positions, as a damaged file may carry
// them), the next byte a position and channel, the rest the words a MIDI input delivers.
// Besides the sanitizers' checks, a broken invariant traps: what a record sends is found
// again by the match, what is learned sends the learned message back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "device/midi_assembler.h"
#include "device/midi_monitor.h"
#include "fuzz/require.h"
#include "model/control_message.h"
#include "model/defaults.h"
#include "model/global_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < krv::kRecordSize + 1) return 0;
  constexpr krv::Version kFw{1, 8};
  static krv::Library library = [] {
    krv::Library lib;
    krv::EditorState ed;
    krv::LoadDefault(lib, ed);
    return lib;
  }();
  const int group = 9, control = 20;
  krv::ControlRecord record;
  std::memcpy(record.bytes.data(), data, krv::kRecordSize);
  const int position = data[krv::kRecordSize] & 0x7F;
  const int channel = data[krv::kRecordSize] >> 4;
  krv::RecordAt(library, group, control) = record;

  // Both assignments: what the record sends is found again, among the controls sending
  // the same bytes, and described without reading past it.
  for (int mode : {0, 3}) {
    krv::SetOperatingModeIndex(library.globals, kFw, mode);
    const std::vector<uint8_t> sent = krv::RenderMessage(record, library, kFw, position, channel);
    Require(sent.size() <= static_cast<size_t>(krv::kMaxMidiLength));
    if (sent.empty()) continue;
    const std::vector<int> found = krv::MatchMessage(sent.data(), sent.size(), library, group, kFw);
    bool self = false;
    for (int c : found) self = self || c == control;
    Require(self);
    krv::DescribeMessage(sent.data(), sent.size());
  }

  // The rest as input words: every message is described, matched and learned.
  krv::MidiMessageAssembler assembler;
  std::vector<krv::ReceivedMessage> messages;
  for (size_t i = krv::kRecordSize + 1; i + 4 <= size; i += 4) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word |= uint32_t{data[i + static_cast<size_t>(k)]} << (8 * k);
    assembler.Add(word, 0, messages);
  }
  const std::vector<uint8_t>* previous = nullptr;
  for (const krv::ReceivedMessage& m : messages) {
    Require(!m.bytes.empty() && m.bytes.size() <= m.length);
    Require(m.bytes.size() <= krv::MidiMessageAssembler::kMaxKeptSysEx);
    const krv::MonitorEntry e = krv::HearMessage(m, &library, group, kFw);
    Require(!krv::MonitorMeaningText(e.message).empty());
    krv::MonitorBytesText(e.message);
    const krv::LearnedAssignment l = krv::LearnFromMessages(m.bytes, previous);
    if (l.ok) {
      krv::ControlRecord learned;
      krv::ApplyLearned(l, learned, group, control);
      krv::SetOperatingModeIndex(library.globals, kFw, 3);
      // The learned record sends a message of the learned kind and length.
      const std::vector<uint8_t> again = krv::RenderMessage(learned, library, kFw, 0);
      Require(again.size() == l.bytes.size() && again[0] == l.bytes[0]);
    }
    previous = &m.bytes;
  }
  return 0;
}
