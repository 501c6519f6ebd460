/*
 * Reads and writes a control record as a musician names it: a channel, a controller or a note over
 * the stored MIDI string and standard event. SetMusicianRecordField checks a value before the
 * setters run, MusicianRecordValues gives the fields back only where they describe the record, and
 * NamedValue matches range names loosely.
 */
#include "model/musician_record.h"

#include <cctype>

#include "model/midi_string.h"
#include "model/number_text.h"
#include "model/record_events.h"

namespace krv {

namespace {

bool Number(const std::string& text, long min, long max, long& value) {
  return ParseWholeNumber(text, min, max, value);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string SqueezedName(const std::string& text) {
  std::string out;
  for (char c : Lower(text))
    if (c != ' ' && c != '-' && c != '_' && c != '.') out += c;
  return out;
}

bool SetMusicianRecordField(ControlRecord& r, const std::string& name, const std::string& value,
                            std::string& error) {
  error.clear();
  long v = 0;
  if (name == "channel") {
    const bool device = Lower(value) == "device";
    // Checks run in order: the value, then a status byte to carry the channel, then whether the
    // setter accepts the message; the first failure sets the error.
    if (!device && !Number(value, kFirstMidiChannel, kLastMidiChannel, v))
      error = "not a channel (1 to 16, or device)";
    else if (r.midiLength() == 0 || r.midiString()[0] < 0x80)
      error = "the control's MIDI string has no status byte (set midiString= or cc= first)";
    else if (!(device ? SetDeviceChannel(r) : SetFixedChannel(r, static_cast<int>(v))))
      error = "the control's MIDI string is System Exclusive or System, not a channel message";
    // True is returned even with an error, because the name was recognised.
    return true;
  }
  if (name == "cc" || name == "note") {
    const bool note = name == "note";
    if (!Number(value, 0, kLastEventNumber, v)) {
      error = note ? "not a note number (0 to 127)" : "not a controller number (0 to 127)";
      return true;
    }
    SetEventNumber(r, note, static_cast<uint8_t>(v));
    return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> MusicianRecordValues(const ControlRecord& r) {
  std::vector<std::pair<std::string, std::string>> out;
  const uint8_t* s = r.midiString();
  // channelPos 1 shows as device and 0 as the status nibble plus one, so 0xB1 gives "2"; any other
  // position gives an empty text that is removed next.
  if (r.midiLength() > 0 && s[0] >= 0x80 && s[0] < 0xF0)
    out.emplace_back("channel", r.channelPos() == 1   ? "device"
                                : r.channelPos() == 0 ? std::to_string((s[0] & 0x0F) + 1)
                                                      : "");
  if (!out.empty() && out.back().second.empty()) out.pop_back();
  // cc or note when the control sends that message in every operating mode, as set
  // makes it; otherwise midiString and the stored standard event say what it sends.
  if (r.midiLength() == 3 && s[1] == r.stdNumber() && r.value1Pos() == 3 && r.value2Pos() == 0 &&
      !r.nibbles() && r.checksumFrom() == 0 && (s[0] & 0xF0) == (r.stdIsNote() ? 0x90 : 0xB0))
    out.emplace_back(r.stdIsNote() ? "note" : "cc", std::to_string(s[1]));
  return out;
}

long NamedValue(const ValueRange& range, const std::string& name) {
  for (size_t i = 0; i < range.names.size(); ++i)
    if (SqueezedName(range.names[i]) == SqueezedName(name)) return static_cast<long>(range.min + i);
  return -1;
}

}  // namespace krv
