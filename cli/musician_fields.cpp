#include "cli/musician_fields.h"

#include "cli/commands.h"
#include "model/field_table.h"
#include "model/value_ranges.h"

namespace krvtool {

const std::vector<MusicianField>& MusicianRecordFields() {
  static const std::vector<MusicianField> fields = {
      {"channel", "1 to 16, or device",
       "the MIDI channel: a fixed one (the status byte's channel, channelPos=0), or the "
       "device's own (channelPos at the status byte)"},
      {"cc", "0 to 127",
       "a control change of that number: the MIDI string Bn CC VV with the value in byte 3 "
       "(a control without a string gets the device's channel, 0 to 127 and the USB and MIDI "
       "Out 1 outputs)"},
      {"note", "0 to 127", "the standard-mode event: that note (stdNumber, stdIsNote=1)"},
      {"midiString", "1 to 21 hex pairs", "the MIDI string the control sends"},
      {"lcd", "at most 16 characters from space to ~", "the LCD text of the control"},
  };
  return fields;
}

const std::vector<MusicianField>& MusicianGlobalFields() {
  static const std::vector<MusicianField> fields = {
      {"bpm", "30 to 255", "the tempo in BPM (stored as tempo = BPM - 30)"},
      {"group-name", "GROUP:NAME", "the name of a group (at most 14 characters)"},
      {"analogMode", "jump or hook",
       "how every analog control takes over: analogHookOld (firmware 1.7 and earlier; with "
       "1.8 each analog control has its own, latchMode=jump|hook)"},
  };
  return fields;
}

namespace {

bool Number(const std::string& text, long min, long max, long& value) {
  return ParseInt(text, min, max, value);
}

// The record without a MIDI string gets what makes a control send: the device's channel,
// the full range and two outputs.
void MakeSending(krv::ControlRecord& r) {
  r.setChannelPos(1);
  if (r.minValue() == 0 && r.maxValue() == 0) r.setMaxValue(127);
  if (!r.toMidiOut1() && !r.toMidiOut2() && !r.toUsbOut()) {
    r.setToUsbOut(true);
    r.setToMidiOut1(true);
  }
}

std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : Lower(text))
    if (c != ' ' && c != '-' && c != '_' && c != '.') out += c;
  return out;
}

}  // namespace

bool IsControlFieldName(const std::string& name) {
  for (const auto& m : MusicianRecordFields())
    if (name == m.name) return true;
  return krv::FindRecordField(name) != nullptr;
}

bool SetMusicianRecordField(krv::ControlRecord& r, const std::string& name,
                            const std::string& value, std::string& error) {
  error.clear();
  long v = 0;
  if (name == "channel") {
    if (value == "device") {
      if (r.midiLength() == 0 || r.midiString()[0] < 0x80)
        error = "the control's MIDI string has no status byte (set midiString= or cc= first)";
      else
        r.setChannelPos(1);
    } else if (!Number(value, 1, 16, v)) {
      error = "not a channel (1 to 16, or device)";
    } else if (r.midiLength() == 0 || r.midiString()[0] < 0x80) {
      error = "the control's MIDI string has no status byte (set midiString= or cc= first)";
    } else {
      r.midiString()[0] = static_cast<uint8_t>((r.midiString()[0] & 0xF0) | (v - 1));
      r.setChannelPos(0);
    }
    return true;
  }
  if (name == "cc") {
    if (!Number(value, 0, 127, v)) {
      error = "not a controller number (0 to 127)";
      return true;
    }
    const bool had = r.midiLength() > 0 && r.midiString()[0] >= 0x80;
    const uint8_t channel = had ? (r.midiString()[0] & 0x0F) : 0;
    if (!had) MakeSending(r);
    r.midiString()[0] = static_cast<uint8_t>(0xB0 | channel);
    r.midiString()[1] = static_cast<uint8_t>(v);
    r.midiString()[2] = 0;
    r.setMidiLength(3);
    r.setValue1Pos(3);
    r.setValue2Pos(0);
    if (had && r.channelPos() > 0) r.setChannelPos(1);
    return true;
  }
  if (name == "note") {
    if (!Number(value, 0, 127, v)) {
      error = "not a note number (0 to 127)";
      return true;
    }
    r.setStdNumber(static_cast<uint8_t>(v));
    r.setStdIsNote(true);
    return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> MusicianRecordValues(const krv::ControlRecord& r) {
  std::vector<std::pair<std::string, std::string>> out;
  const uint8_t* s = r.midiString();
  if (r.midiLength() > 0 && s[0] >= 0x80 && s[0] < 0xF0)
    out.emplace_back("channel", r.channelPos() == 1   ? "device"
                                : r.channelPos() == 0 ? std::to_string((s[0] & 0x0F) + 1)
                                                      : "");
  if (!out.empty() && out.back().second.empty()) out.pop_back();
  if (r.midiLength() == 3 && (s[0] & 0xF0) == 0xB0 && r.value1Pos() == 3)
    out.emplace_back("cc", std::to_string(s[1]));
  if (r.stdIsNote()) out.emplace_back("note", std::to_string(r.stdNumber()));
  return out;
}

long NamedValue(const krv::ValueRange& range, const std::string& name) {
  for (size_t i = 0; i < range.names.size(); ++i)
    if (Squeezed(range.names[i]) == Squeezed(name)) return static_cast<long>(range.min + i);
  return -1;
}

long NamedGlobalValue(const std::string& field, krv::Version firmware, const std::string& value) {
  const krv::GlobalField* f = krv::FindGlobalField(field == "analogMode" ? "analogHookOld" : field);
  return f ? NamedValue(krv::GlobalRange(*f, firmware), value) : -1;
}

bool SetMusicianGlobalField(krv::GlobalParameters& g, krv::Version firmware,
                            const std::string& name, const std::string& value, std::string& error) {
  error.clear();
  if (name == "bpm") {
    long v = 0;
    const krv::GlobalField* tempo = krv::FindGlobalField("tempo");
    if (!Number(value, krv::kTempoMinBpm, krv::kTempoMaxBpm, v))
      error = "not a tempo (30 to 255 BPM)";
    else
      tempo->set(g, static_cast<unsigned>(v - krv::kTempoMinBpm));
    return true;
  }
  // The editor's "Analog mode" of the global page.
  if (name == "analogMode") {
    long v = NamedGlobalValue(name, firmware, value);
    if (v < 0 && !Number(value, 0, 1, v))
      error = "not an analog mode (jump or hook)";
    else
      krv::FindGlobalField("analogHookOld")->set(g, static_cast<unsigned>(v));
    return true;
  }
  const long named = NamedGlobalValue(name, firmware, value);
  if (named < 0) return false;
  krv::FindGlobalField(name)->set(g, static_cast<unsigned>(named));
  return true;
}

}  // namespace krvtool
