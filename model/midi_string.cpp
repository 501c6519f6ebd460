/*
 * Converts between a control's MIDI string and its hex text, keeps the channel nibbles in line
 * with the fixed-channel selector and the channel position, and prepares and tidies LCD texts and
 * group names. Each reader and writer of the string stops at the smaller of midiLength and
 * kMaxMidiLength.
 */
#include "model/midi_string.h"

#include <algorithm>
#include <cstdlib>

#include "model/device_text.h"
#include "model/hex_text.h"

namespace krv {

const char* const kKrvChannelText = "krv channel";
const char* const kNoChannelText = "No channel";

namespace {

bool IsChannelVoiceStatus(uint8_t b) {
  return b >= 0x80 && b < 0xF0;
}

// One character pair read as strtol reads it; the low 8 bits.
uint8_t PairValue(const std::string& text, size_t at) {
  // The pair is copied into its own terminated buffer so strtol cannot read on into the next pair:
  // "1G" gives 1, "G1" gives 0.
  const char pair[3] = {text[at], text[at + 1], '\0'};
  return static_cast<uint8_t>(std::strtol(pair, nullptr, 16) & 0xFF);
}

bool Normalise(const std::string& text, size_t length, std::string& out) {
  // Characters from the first NUL on are dropped before cutting and checking, so a NUL never fails
  // the check.
  std::string s = text.substr(0, text.find('\0'));
  if (s.size() > length) s.resize(length);
  for (const char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return false;
  }
  // Only a text that passed is padded and written, so on failure `out` keeps its old contents;
  // "Hi" with a length of 16 becomes "Hi" and 14 spaces.
  s.resize(length, ' ');
  out = s;
  return true;
}

}  // namespace

std::string FormatMidiString(const ControlRecord& record) {
  return FormatHex(record.midiString(), std::min<size_t>(record.midiLength(), kMaxMidiLength));
}

int ParseMidiString(const std::string& text, Library& lib, int group,
                    const std::vector<int>& selection) {
  const size_t length = text.size();
  // An odd length leaves a half pair, so nothing is written; 8 characters give 4 bytes.
  if (length == 0 || length % 2 != 0) return 0;
  // The field holds at most 42 characters; a longer text never writes past the string.
  const int n = static_cast<int>(std::min<size_t>(length / 2, kMaxMidiLength));
  for (const int c : selection) {
    ControlRecord& r = RecordAt(lib, group, c);
    for (int j = 0; j < n; ++j) r.midiString()[j] = PairValue(text, 2 * j);
    r.setMidiLength(n);
  }
  return n;
}

int StringChannel(const ControlRecord& record) {
  const int n = std::min<int>(record.midiLength(), kMaxMidiLength);
  for (int i = 0; i < n; ++i)
    if (IsChannelVoiceStatus(record.midiString()[i])) return record.midiString()[i] & 0x0F;
  return 0;
}

ChannelSelector TextChannel(const std::string& text, int currentChannelPos) {
  ChannelSelector result;
  // The channel position is tested first, so such a control shows "krv channel" whatever the text
  // holds.
  if (currentChannelPos != 0) {
    result.state = ChannelSelector::State::KrvChannel;
  } else if (text.empty()) {
    result.state = ChannelSelector::State::Empty;
  } else if (text.size() % 2 != 0) {
    result.state = ChannelSelector::State::Unchanged;
  } else {
    result.state = ChannelSelector::State::NoChannel;
    // The first channel-voice status in the text decides: "B07F" selects entry 0, while "F0417F"
    // has none and shows "No channel".
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
      const uint8_t b = PairValue(text, at);
      if (IsChannelVoiceStatus(b)) {
        result.state = ChannelSelector::State::Channel;
        result.channel = b & 0x0F;
        break;
      }
    }
  }
  return result;
}

void SetFixedChannel(Library& lib, int group, const std::vector<int>& selection, int channel) {
  // Channels 1..16 become nibbles 0..15, so channel 2 turns 0x90 into 0x91; system and data bytes
  // are left alone.
  const auto nibble = static_cast<uint8_t>((channel - 1) & 0x0F);
  for (const int c : selection) {
    ControlRecord& r = RecordAt(lib, group, c);
    const int n = std::min<int>(r.midiLength(), kMaxMidiLength);
    for (int i = 0; i < n; ++i) {
      uint8_t& b = r.midiString()[i];
      if (IsChannelVoiceStatus(b)) b = static_cast<uint8_t>((b & 0xF0) | nibble);
    }
  }
}

void SetChannelPosition(Library& lib, int group, const std::vector<int>& selection, int position) {
  for (const int c : selection) RecordAt(lib, group, c).setChannelPos(position);
  if (position != 0) SetFixedChannel(lib, group, selection, 1);
}

bool NormaliseLcdText(const std::string& text, std::string& out) {
  return Normalise(text, kLcdTextLength, out);
}

bool NormaliseGroupName(const std::string& text, std::string& out) {
  return Normalise(text, kGroupNameLength, out);
}

std::string TrimmedDeviceText(const std::string& text) {
  std::string out = text.substr(0, text.find('\0'));
  // When the text is all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

void TrimDeviceTexts(Library& lib) {
  for (auto& group : lib.lcdText)
    for (std::string& text : group) text = TrimmedDeviceText(text);
  // A group name keeps the width the device shows it in, as the default names have it; an
  // empty one stays empty.
  for (std::string& name : lib.groupNames) {
    name = TrimmedDeviceText(name);
    if (!name.empty() && name.size() < static_cast<size_t>(kGroupNameLength))
      name.resize(static_cast<size_t>(kGroupNameLength), ' ');
  }
}

}  // namespace krv
