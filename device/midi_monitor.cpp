/*
 * Turns each received message into a monitor entry and renders entries as the monitor's text
 * columns. An entry gets the message kind and, when a library is given, the controls that match
 * it. The text functions accept a ReceivedMessage whose length may exceed its kept bytes, and
 * count or summarise the part that was not kept. MidiMonitorLog holds entries in a deque and trims
 * the oldest on each Add, so at most capacity remain. It counts every entry added and every one
 * pushed out until Clear resets both.
 */
#include "device/midi_monitor.h"

#include <cstdio>

#include "model/control_message.h"
#include "model/control_names.h"
#include "model/hex_text.h"

namespace krv {

MonitorEntry HearMessage(ReceivedMessage message, const Library* library, int group,
                         Version firmware) {
  MonitorEntry e;
  // The kind is judged from the kept bytes only, so a cut-short message is classified by its
  // start.
  e.kind = KindOfMessage(message.bytes.data(), message.bytes.size());
  e.group = group;
  // A message cut short by the kept bytes is not what any control sends.
  if (library != nullptr && message.length == message.bytes.size())
    e.controls =
        MatchMessage(message.bytes.data(), message.bytes.size(), *library, group, firmware);
  e.message = std::move(message);
  return e;
}

std::string MonitorBytesText(const ReceivedMessage& message) {
  std::string text;
  for (uint8_t b : message.bytes) {
    if (!text.empty()) text += ' ';
    text += FormatHex(&b, 1);
  }
  // For example, 6 kept bytes of a 200-byte message end with " (+194 bytes)".
  if (message.length > message.bytes.size())
    text += " (+" + std::to_string(message.length - message.bytes.size()) + " bytes)";
  return text;
}

std::string MonitorMeaningText(const ReceivedMessage& message) {
  // A cut-short SysEx is summarised by its full length rather than passed to DescribeMessage with
  // only its kept prefix.
  if (message.bytes.size() < message.length && !message.bytes.empty() && message.bytes[0] == 0xF0)
    return "System exclusive, " + std::to_string(message.length) + " bytes";
  return DescribeMessage(message.bytes.data(), message.bytes.size());
}

std::string MonitorControlsText(const std::vector<int>& controls) {
  std::string text;
  for (int c : controls) text += (text.empty() ? "" : "; ") + ControlName(c);
  return text;
}

std::string MonitorTimeText(int64_t timeUs, int64_t startUs) {
  // For example, timeUs - startUs = 12345678 µs gives ms = 12345, printed as "12.345".
  const int64_t ms = (timeUs - startUs) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000 < 0 ? -(ms % 1000) : ms % 1000));
  return text;
}

void MidiMonitorLog::Add(MonitorEntry entry) {
  ++total_;
  entries_.push_back(std::move(entry));
  // With a capacity of 0, the log is empty after every Add, and each entry counts toward both
  // total and dropped.
  while (entries_.size() > capacity_) {
    entries_.pop_front();
    ++dropped_;
  }
}

void MidiMonitorLog::Clear() {
  entries_.clear();
  total_ = 0;
  dropped_ = 0;
}

}  // namespace krv
