#pragma once
// What the MIDI monitor keeps and shows of each received message, for the editor's
// monitor window and `krvtool monitor` alike: the time, the bytes, the meaning and the
// controls of the library that send it; and the bounded list of the last messages.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/midi_assembler.h"
#include "model/library.h"
#include "model/midi_message.h"
#include "model/version.h"

namespace krv {

struct MonitorEntry {
  ReceivedMessage message;
  MidiMessageKind kind = MidiMessageKind::Other;
  int group = 0;              // the group the controls were looked up in
  std::vector<int> controls;  // MatchMessage's answer (empty without a library)
};

// The entry of a received message; `library` null: no controls are looked up.
MonitorEntry HearMessage(ReceivedMessage message, const Library* library, int group,
                         Version firmware);

// The bytes as "B0 08 64"; a long message's bytes that were not kept are counted
// ("F0 43 ... F7" stays whole up to the kept bytes, then " (+N bytes)").
std::string MonitorBytesText(const ReceivedMessage& message);
// The meaning column: DescribeMessage of the whole message.
std::string MonitorMeaningText(const ReceivedMessage& message);
// The control column: the controls' names joined by "; ", empty when none.
std::string MonitorControlsText(const std::vector<int>& controls);
// Seconds since `startUs` with milliseconds: "12.345".
std::string MonitorTimeText(int64_t timeUs, int64_t startUs);

// The last `capacity` entries, oldest first, and how many were heard in all.
class MidiMonitorLog {
 public:
  static constexpr size_t kDefaultCapacity = 10000;
  explicit MidiMonitorLog(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  void Add(MonitorEntry entry);
  void Clear();
  size_t size() const { return entries_.size(); }
  const MonitorEntry& at(size_t i) const { return entries_[i]; }
  uint64_t total() const { return total_; }      // since the last Clear
  uint64_t dropped() const { return dropped_; }  // pushed out at the front since then

 private:
  size_t capacity_;
  std::deque<MonitorEntry> entries_;
  uint64_t total_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace krv
