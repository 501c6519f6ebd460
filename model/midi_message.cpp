/*
 * Turns raw MIDI bytes into the monitor's category, a breakdown scripts can read, and English
 * descriptions. Every entry point reads the first byte as status: below 0x80 is data without
 * status, 0x80..0xEF is a channel message whose high nibble picks the type and low nibble the
 * channel, and 0xF0..0xFF are system messages handled byte by byte. MessageLengthOf tells both
 * describers how many bytes a complete message needs.
 */
#include "model/midi_message.h"

#include <cstdio>

namespace krv {

const char* const kMidiMessageKindNames[kMidiMessageKindCount] = {"Notes",
                                                                  "Control changes",
                                                                  "Program changes",
                                                                  "Pitch bend and pressure",
                                                                  "System exclusive",
                                                                  "System",
                                                                  "Other"};

namespace {

// Every caller passes three integers whatever the format uses, and printf ignores the extra ones;
// output longer than 95 characters is cut at the buffer's end.
std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// What each system status byte F1..FF is; F0 and F7 are System Exclusive's.
const char* SystemName(uint8_t status) {
  switch (status) {
    case 0xF1:
      return "Time code quarter frame";
    case 0xF2:
      return "Song position";
    case 0xF3:
      return "Song select";
    case 0xF6:
      return "Tune request";
    case 0xF7:
      return "End of exclusive";
    case 0xF8:
      return "Clock";
    case 0xFA:
      return "Start";
    case 0xFB:
      return "Continue";
    case 0xFC:
      return "Stop";
    case 0xFE:
      return "Active sensing";
    case 0xFF:
      return "Reset";
    default:
      return "Undefined system message";
  }
}

}  // namespace

int MessageLengthOf(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const uint8_t high = status & 0xF0;
    // Program change and channel pressure carry one data byte, and every other channel message
    // carries two: 0xC5 gives 2, 0x93 gives 3.
    return high == 0xC0 || high == 0xD0 ? 2 : 3;
  }
  // Song position needs two data bytes, and quarter frame and song select need one; F0 is
  // open-ended, and every other system byte stands alone.
  switch (status) {
    case 0xF0:
      return 0;
    case 0xF1:
    case 0xF3:
      return 2;
    case 0xF2:
      return 3;
    default:
      return 1;
  }
}

MidiMessageKind KindOfMessage(const uint8_t* bytes, size_t size) {
  // Empty input or a leading data byte is Other; F0 alone is SysEx, and every other byte from F1
  // to FF counts as System.
  if (size == 0 || bytes[0] < 0x80) return MidiMessageKind::Other;
  switch (bytes[0] & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
      return MidiMessageKind::Note;
    case 0xB0:
      return MidiMessageKind::ControlChange;
    case 0xC0:
      return MidiMessageKind::Program;
    case 0xD0:
    case 0xE0:
      return MidiMessageKind::PitchBend;
    default:
      return bytes[0] == 0xF0 ? MidiMessageKind::SysEx : MidiMessageKind::System;
  }
}

MessageParts PartsOfMessage(const uint8_t* bytes, size_t size) {
  MessageParts p;
  if (size == 0 || bytes[0] < 0x80) return p;
  const uint8_t status = bytes[0];
  // Yields byte i, or -1 when the message is cut short or a status byte stands there; this is how
  // missing parts become -1.
  const auto data = [&](size_t i) { return i < size && bytes[i] < 0x80 ? bytes[i] : -1; };
  if (status < 0xF0) {
    static const char* const kTypes[7] = {"note-off",       "note-on",        "poly-pressure",
                                          "control-change", "program-change", "channel-pressure",
                                          "pitch-bend"};
    // Status 0x80..0xEF maps to 0..6 here: 0x93 gives 9 - 8 = 1, "note-on", on channel 3 + 1 = 4.
    const int kind = (status >> 4) - 8;
    p.type = kTypes[kind];
    p.channel = (status & 0x0F) + 1;
    switch (status & 0xF0) {
      case 0xC0:
        p.number = data(1);
        break;
      case 0xD0:
        p.value = data(1);
        break;
      case 0xE0:
        // The low seven bits come first: data 0x00 then 0x40 gives 0 | 64 << 7 = 8192, the centre;
        // with either byte missing the value stays -1.
        if (data(1) >= 0 && data(2) >= 0) p.value = data(1) | (data(2) << 7);
        break;
      default:
        p.number = data(1);
        p.value = p.number < 0 ? -1 : data(2);
        break;
    }
    return p;
  }
  switch (status) {
    case 0xF0:
      p.type = "sysex";
      break;
    case 0xF1:
      p.type = "time-code";
      p.value = data(1);
      break;
    case 0xF2:
      p.type = "song-position";
      if (data(1) >= 0 && data(2) >= 0) p.value = data(1) | (data(2) << 7);
      break;
    case 0xF3:
      p.type = "song-select";
      p.number = data(1);
      break;
    case 0xF6:
      p.type = "tune-request";
      break;
    case 0xF8:
      p.type = "clock";
      break;
    case 0xFA:
      p.type = "start";
      break;
    case 0xFB:
      p.type = "continue";
      break;
    case 0xFC:
      p.type = "stop";
      break;
    case 0xFE:
      p.type = "active-sensing";
      break;
    case 0xFF:
      p.type = "reset";
      break;
    // F7 and the undefined system bytes keep the default type "other" with no parts.
    default:
      break;
  }
  return p;
}

std::string NoteName(int note) {
  static const char* const kNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                         "F#", "G",  "G#", "A",  "A#", "B"};
  if (note < 0 || note > 127) return "?";
  // Octaves start at -2, so note 60 gives 60 % 12 = 0, "C", and 60 / 12 - 2 = 3: "C3"; note 0 is
  // "C-2".
  return kNames[note % 12] + std::to_string(note / 12 - 2);
}

std::string DescribeMessage(const uint8_t* bytes, size_t size) {
  if (size == 0) return "Nothing";
  const uint8_t status = bytes[0];
  if (status < 0x80) return Format("Data without status, %d bytes", static_cast<int>(size));
  if (status == 0xF0) {
    // An exclusive message counts as ended only when at least one byte follows F0 and the last
    // byte is F7.
    const bool ended = size >= 2 && bytes[size - 1] == 0xF7;
    return Format(ended ? "System exclusive, %d bytes" : "System exclusive, %d bytes, unfinished",
                  static_cast<int>(size));
  }
  const int need = MessageLengthOf(status);
  if (static_cast<int>(size) < need) return Format("Incomplete message, %d bytes", int(size));
  const int channel = (status & 0x0F) + 1;
  // Data bytes a shorter message lacks read as 0, so the formats below can always use both.
  const int d1 = need >= 2 ? bytes[1] : 0, d2 = need >= 3 ? bytes[2] : 0;
  switch (status & 0xF0) {
    case 0x80:
      return "Note off " + NoteName(d1) + Format(" velocity %d, channel %d", d2, channel);
    case 0x90:
      // A note on with velocity 0 means note off in MIDI, and is worded as such.
      if (d2 == 0)
        return "Note off " + NoteName(d1) + Format(" (note on velocity 0), channel %d", channel);
      return "Note on " + NoteName(d1) + Format(" velocity %d, channel %d", d2, channel);
    case 0xA0:
      return "Key pressure " + NoteName(d1) + Format(" = %d, channel %d", d2, channel);
    case 0xB0:
      return Format("Control change %d = %d, channel %d", d1, d2, channel);
    case 0xC0:
      return Format("Program change %d, channel %d", d1, channel);
    case 0xD0:
      return Format("Channel pressure %d, channel %d", d1, channel);
    case 0xE0:
      // Shown relative to the centre: data 0x00, 0x40 gives 8192 - 8192 = 0, and 0x7F, 0x7F gives
      // 16383 - 8192 = 8191.
      return Format("Pitch bend %d, channel %d", (d2 << 7 | d1) - 8192, channel);
    default:
      break;
  }
  switch (status) {
    case 0xF1:
      return Format("Time code quarter frame %d:%d", d1 >> 4, d1 & 0x0F);
    case 0xF2:
      return Format("Song position %d", d2 << 7 | d1);
    case 0xF3:
      return Format("Song select %d", d1);
    default:
      return SystemName(status);
  }
}

std::string DescribeAssignment(const uint8_t* bytes, size_t size) {
  if (size == 0) return "nothing";
  const uint8_t status = bytes[0];
  // Only complete channel messages get the short form; system and exclusive messages, data bytes
  // and cut-off channel messages go through DescribeMessage below.
  const int need = status >= 0x80 && status < 0xF0 ? MessageLengthOf(status) : 0;
  if (need > 0 && static_cast<int>(size) >= need) {
    const std::string channel = Format(", channel %d", (status & 0x0F) + 1);
    const int d1 = need >= 2 ? bytes[1] : 0;
    switch (status & 0xF0) {
      case 0x80:
        return "note off " + NoteName(d1) + channel;
      case 0x90:
        return "note on " + NoteName(d1) + channel;
      case 0xA0:
        return "key pressure " + NoteName(d1) + channel;
      case 0xB0:
        return Format("control change %d", d1) + channel;
      case 0xC0:
        return "program change" + channel;
      case 0xD0:
        return "channel pressure" + channel;
      default:
        return "pitch bend" + channel;
    }
  }
  // The rest as the monitor words it, in the middle of a sentence.
  std::string text = DescribeMessage(bytes, size);
  // Adding 32 lowers the first letter because DescribeMessage's sentences start with an ASCII
  // capital: "System exclusive, 9 bytes" becomes "system exclusive, 9 bytes".
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

}  // namespace krv
