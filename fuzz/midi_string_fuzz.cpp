// Fuzzes the MIDI string codec and the record classification: the input's first 32 bytes
// are a record (any length and positions, as a damaged file may carry them), the next byte
// picks control and channel, and the rest is the text typed into the MIDI string field.
// Besides the sanitizers' checks, a broken invariant traps: no operation may touch a byte
// outside the string and the fields it names, and text written back must read back alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "model/check.h"
#include "model/midi_string.h"

namespace {

// Every byte but the string's first n and the named header bytes is left as it was.
void RequireOnlyStringChanged(const krv::ControlRecord& before, const krv::ControlRecord& after,
                              int n, int headerByte) {
  for (int i = 0; i < krv::kRecordSize; ++i) {
    const bool inString = i >= krv::kMidiStringOffset && i < krv::kMidiStringOffset + n;
    if (!inString && i != headerByte) Require(before.bytes[i] == after.bytes[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < krv::kRecordSize + 1) return 0;
  static krv::Library library;
  krv::ControlRecord record;
  for (int i = 0; i < krv::kRecordSize; ++i) record.bytes[i] = data[i];
  const int control = data[krv::kRecordSize] % (krv::kLastControl + 1);
  const int channel = data[krv::kRecordSize] / 16 + 1;
  const std::string text(reinterpret_cast<const char*>(data) + krv::kRecordSize + 1,
                         size - krv::kRecordSize - 1);
  const int group = 7;
  const std::vector<int> selection{control};

  const int code = krv::ClassifyRecord(record, control);
  Require(code == 0 || code == 2 || code == 3 || (code >= 5 && code <= 18) || code == 20);

  const std::string hex = krv::FormatMidiString(record);
  const int shown =
      record.midiLength() < krv::kMaxMidiLength ? record.midiLength() : krv::kMaxMidiLength;
  Require(hex.size() == static_cast<size_t>(2 * shown));
  Require(krv::StringChannel(record) >= 0 && krv::StringChannel(record) <= 15);

  // The typed text: only the string and its length change.
  krv::ControlRecord& target = krv::RecordAt(library, group, control);
  target = record;
  const int stored = krv::ParseMidiString(text, library, group, selection);
  Require(stored >= 0 && stored <= krv::kMaxMidiLength);
  RequireOnlyStringChanged(record, target, stored, stored ? 3 : -1);
  if (stored) Require(target.midiLength() == stored);

  // What the field shows reads back to the same bytes.
  const krv::ControlRecord shownRecord = target;
  const std::string shownText = krv::FormatMidiString(shownRecord);
  if (!shownText.empty() && shownRecord.midiLength() <= krv::kMaxMidiLength) {
    krv::ParseMidiString(shownText, library, group, selection);
    Require(target == shownRecord);
  }

  const krv::ChannelSelector sel = krv::TextChannel(text, record.channelPos());
  Require(sel.channel >= 0 && sel.channel <= 15);

  // The fixed channel and the channel position touch the status bytes and channelPos only.
  target = record;
  krv::SetFixedChannel(library, group, selection, channel);
  RequireOnlyStringChanged(record, target, shown, -1);
  target = record;
  krv::SetChannelPosition(library, group, selection, record.bytes[4]);
  RequireOnlyStringChanged(record, target, shown, 4);

  // The device texts: a text the check lets pass is one a frame can carry, and back.
  std::string lcd, name;
  const bool lcdOk = krv::NormaliseLcdText(text, lcd);
  Require(lcdOk == krv::LcdTextIsAllowed(text));
  if (lcdOk) Require(lcd.size() == static_cast<size_t>(krv::kLcdTextLength));
  if (krv::NormaliseGroupName(text, name))
    Require(name.size() == static_cast<size_t>(krv::kGroupNameLength));
  return 0;
}
