/*
 * Turns chart parameters into control records and short LCD names, then plans and applies them
 * over the controls of a group. Names are shortened step by step until they fit a width, and
 * clashing names are numbered. A record starts as a copy of the present record, with only its
 * message and range replaced. The planners return lists of ChartChange that the preview and
 * summary describe, and build them without touching the library. ApplyChartChanges writes a list
 * straight into the library, while ApplyChartStep sends it through ApplyLibraryEdit, which may
 * refuse it.
 */
#include "files/chart_mapping.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "model/control_names.h"
#include "model/library_edit.h"
#include "model/record_events.h"

namespace krv {
namespace {

// Words synthesizer panels and manuals shorten alike; matched whole, in any case.
const std::pair<const char*, const char*> kAbbreviations[] = {
    {"frequency", "Freq"},   {"resonance", "Reso"},
    {"envelope", "Env"},     {"oscillator", "Osc"},
    {"attack", "Atk"},       {"decay", "Dcy"},
    {"sustain", "Sus"},      {"release", "Rel"},
    {"amount", "Amt"},       {"modulation", "Mod"},
    {"velocity", "Vel"},     {"volume", "Vol"},
    {"level", "Lvl"},        {"filter", "Filt"},
    {"cutoff", "Cut"},       {"parameter", "Param"},
    {"controller", "Ctrl"},  {"control", "Ctrl"},
    {"keyboard", "Kbd"},     {"tracking", "Trk"},
    {"portamento", "Porta"}, {"feedback", "Fdbk"},
    {"distortion", "Dist"},  {"delay", "Dly"},
    {"reverb", "Rvb"},       {"sequencer", "Seq"},
    {"arpeggiator", "Arp"},  {"waveform", "Wave"},
    {"select", "Sel"},       {"number", "Num"},
    {"channel", "Ch"},       {"master", "Mstr"},
    {"effects", "FX"},       {"effect", "FX"},
    {"coarse", "Crs"},       {"balance", "Bal"},
    {"position", "Pos"},     {"intensity", "Int"},
    {"sensitivity", "Sens"}, {"destination", "Dest"},
    {"source", "Src"},       {"octave", "Oct"},
    {"semitone", "Semi"},    {"character", "Char"},
    {"speed", "Spd"},        {"output", "Out"},
    {"input", "In"},         {"pulse", "Pls"},
    {"width", "Wdth"},       {"low", "Lo"},
    {"high", "Hi"},          {"and", "&"},
};

// U+00C0..U+00FF as plain letters ('\0': dropped).
const char kLatin1Letters[] =
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUYPs"
    "aaaaaaaceeeeiiii"
    "dnooooo\0ouuuuypy";

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Step 1: printable ASCII, one blank between words.
std::string Cleaned(const std::string& name) {
  // Keeps bytes 32..126, turns tab, newline and CR into blanks, and looks up the 64-entry letter
  // table for a 0xC3 byte followed by a byte in 0x80..0xBF. Every other byte is dropped, including
  // a 0xC3 without a valid second byte. Runs of blanks shrink to one, and blanks at both ends go:
  // "Filter\tCutoff  " becomes "Filter Cutoff".
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    char plain = 0;
    if (c >= 32 && c < 127) {
      plain = static_cast<char>(c);
    } else if (c == '\t' || c == '\n' || c == '\r') {
      plain = ' ';
    } else if ((c == 0xC3) && i + 1 < name.size()) {
      const unsigned char next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        plain = kLatin1Letters[next - 0x80];
        ++i;
      }
    }
    if (plain == 0) continue;  // anything else, a byte of a longer character included
    if (plain == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += plain;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Splits on single blanks; empty pieces are skipped, and a missing blank (npos) is clamped to the
// end of the text.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) out += (i ? between : "") + words[i];
  return out;
}

// A word with its abbreviation, the punctuation around the letters kept ("(Frequency)").
std::string Abbreviated(const std::string& word) {
  // The non-alphanumeric characters are trimmed from both ends before matching, so "(Frequency),"
  // becomes "(Freq),". The match is exact, so "control" never matches "controller".
  size_t first = 0, last = word.size();
  while (first < last && !std::isalnum(static_cast<unsigned char>(word[first]))) ++first;
  while (last > first && !std::isalnum(static_cast<unsigned char>(word[last - 1]))) --last;
  const std::string core = Lowered(word.substr(first, last - first));
  for (const auto& [longer, shorter] : kAbbreviations)
    if (core == longer) return word.substr(0, first) + shorter + word.substr(last);
  return word;
}

bool IsLowerVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

}  // namespace

// Tries each step only while the text is still too wide: clean it, abbreviate words, drop
// lowercase vowels after the first letter of one word at a time, then join capitalised words with
// no blanks and cut. Worked at width 8: "Filter Envelope Amount" becomes "Filt Env Amt" (12), then
// "Flt Env Amt" (11), then "FltEnvAmt" (9), and is cut to "FltEnvAm".
std::string ShortenName(const std::string& name, size_t width) {
  std::string text = Cleaned(name);
  if (text.size() <= width) return text;
  std::vector<std::string> words = Words(text);
  for (std::string& w : words) w = Abbreviated(w);
  text = Joined(words, " ");
  if (text.size() <= width) return text;
  // Longest word first; among words of one length the first.
  std::vector<size_t> order(words.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return words[a].size() > words[b].size(); });
  for (size_t i : order) {
    std::string& w = words[i];
    std::string kept;
    // The first letter is always kept, so no word becomes empty and the capitalising below always
    // has a letter to change.
    for (size_t k = 0; k < w.size(); ++k)
      if (k == 0 || !IsLowerVowel(w[k])) kept += w[k];
    w = kept;
    text = Joined(words, " ");
    if (text.size() <= width) return text;
  }
  for (size_t i = 1; i < words.size(); ++i)
    words[i][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[i][0])));
  text = Joined(words, "");
  if (text.size() > width) text.resize(width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Gives each parameter a distinct name. On a clash it appends " 2", " 3" and so on after a name
// shortened to leave room for the number. `next` is keyed by the first shortened text, so three
// parameters named "Level" become "Level", "Level 2" and "Level 3", and the third tries 3 at once.
// An empty base leaves only the number.
std::vector<std::string> LcdNames(const ChartInstrument& instrument) {
  std::vector<std::string> names;
  std::set<std::string> used;
  // The number a shortened name tries next, so that many alike cost one try each.
  std::map<std::string, int> next;
  names.reserve(instrument.parameters.size());
  for (const ChartParameter& p : instrument.parameters) {
    std::string text = ShortenName(p.name);
    const std::string shortened = text;
    int& n = next.emplace(shortened, 2).first->second;
    for (; used.count(text); ++n) {
      const std::string number = std::to_string(n);
      const size_t room = kLcdTextLength - number.size() - 1;
      const std::string base = ShortenName(p.name, room);
      text = base.empty() ? number : base + " " + number;
    }
    used.insert(text);
    names.push_back(text);
  }
  return names;
}

namespace {

// The chart's range where it fits the control's 0..127, else the whole of it.
void SetRange(ControlRecord& r, int min, int max) {
  // The chart's range is used only if both ends are set and it lies within 0..127 with min <= max.
  // For example, 10..100 is kept, while -64..63 or 0..16383 becomes 0..127.
  const bool fits =
      min != kChartNoValue && max != kChartNoValue && min >= 0 && min <= max && max <= 127;
  r.setMinValue(fits ? static_cast<unsigned>(min) : 0);
  r.setMaxValue(fits ? static_cast<unsigned>(max) : 127);
}

void SetNrpn(ControlRecord& r, const ChartParameter& p) {
  // The fixed channel 1..16 the string had; anything else sends on the device's channel.
  const int fixed = FixedChannel(r);
  const bool device = fixed <= 0;
  if (!HasChannelMessage(r)) MakeSending(r);
  const bool fourteenBit = p.nrpnMax > 127 || p.nrpnMin > 127;
  // The channel number 1..16 goes into the low four bits: fixed channel 10 gives 0xB9, and the
  // device channel leaves 0xB0.
  const uint8_t status = static_cast<uint8_t>(0xB0 | (device ? 0 : fixed - 1));
  const uint8_t msb = static_cast<uint8_t>(p.nrpnMsb), lsb = static_cast<uint8_t>(p.nrpnLsb);
  std::vector<uint8_t> bytes;
  if (device) {
    // With the device channel, the status byte is written once and the next pairs rely on MIDI
    // running status. A fixed channel repeats it before each pair. The lengths are 7 or 9 bytes
    // for the device channel and 9 or 12 for a fixed one.
    bytes = {status, 0x63, msb, 0x62, lsb, 0x06, 0x00};
    if (fourteenBit) bytes.insert(bytes.end(), {0x26, 0x00});
  } else {
    bytes = {status, 0x63, msb, status, 0x62, lsb, status, 0x06, 0x00};
    if (fourteenBit) bytes.insert(bytes.end(), {status, 0x26, 0x00});
  }
  std::copy(bytes.begin(), bytes.end(), r.midiString());
  r.setMidiLength(static_cast<unsigned>(bytes.size()));
  // Positions count from 1. With the device channel, position 1 is the single status byte and
  // position 7 is the value byte at index 6. A fixed channel is held in every status byte, so the
  // channel position is 0, and the value byte at index 8 is position 9.
  r.setChannelPos(device ? 1 : 0);
  r.setValue1Pos(device ? 7 : 9);  // the Data Entry value
  r.setValue2Pos(0);
  r.setNibbles(false);
  r.setChecksumFrom(0);
  // A delay already chosen is kept; only a long string with no delay gets Ms30.
  if (r.midiLength() > kLongStringLength && r.midiDelay() == 0)
    r.setMidiDelay(static_cast<unsigned>(MidiDelay::Ms30));
}

}  // namespace

// The CC number wins when a parameter has both; everything else in the record stays as in
// `present`.
ControlRecord ChartRecord(const ChartParameter& p, const ControlRecord& present) {
  ControlRecord r = present;
  if (p.HasCc()) {
    SetEventNumber(r, false, static_cast<uint8_t>(p.ccMsb));
    SetRange(r, p.ccMin, p.ccMax);
  } else {
    SetNrpn(r, p);
    SetRange(r, p.nrpnMin, p.nrpnMax);
  }
  return r;
}

// Gives one change per valid control, all with the same parameter. An out-of-range parameter gives
// an empty list. Only group controls get an LCD text, taken from `lcdNames` or shortened on the
// spot when that list is too short.
std::vector<ChartChange> PlanParameter(const Library& lib, int group,
                                       const std::vector<int>& controls,
                                       const ChartInstrument& instrument, size_t parameter,
                                       const std::vector<std::string>& lcdNames) {
  std::vector<ChartChange> changes;
  if (parameter >= instrument.parameters.size()) return changes;
  for (int control : controls) {
    if (!IsValidControl(control)) continue;
    ChartChange c;
    c.group = group;
    c.control = control;
    c.record = ChartRecord(instrument.parameters[parameter], RecordAt(lib, group, control));
    c.setsLcd = IsGroupControl(control);
    if (c.setsLcd)
      c.lcd = parameter < lcdNames.size() ? lcdNames[parameter]
                                          : ShortenName(instrument.parameters[parameter].name);
    c.parameter = static_cast<int>(parameter);
    changes.push_back(c);
  }
  return changes;
}

// Rows 0..3 are knob rows starting at control 8, each kMapRowLength further on (row 1 starts at 8
// + kMapRowLength). Any other row is the sliders, starting at kFirstSlider.
std::vector<int> MapRowControls(int row) {
  std::vector<int> controls;
  constexpr int kFirstKnob = 8;
  const int first = row < 4 ? kFirstKnob + kMapRowLength * row : kFirstSlider;
  for (int i = 0; i < kMapRowLength; ++i) controls.push_back(first + i);
  return controls;
}

std::string MapRowName(int row) {
  return row < 4 ? "Knobs row " + std::to_string(row) : "Sliders";
}

namespace {

void Place(InstrumentMapping& m, const Library& lib, int group, const ChartInstrument& instrument,
           int control, size_t parameter, const std::vector<std::string>& names) {
  std::vector<ChartChange> one = PlanParameter(lib, group, {control}, instrument, parameter, names);
  m.changes.insert(m.changes.end(), one.begin(), one.end());
  ++m.placed;
}

}  // namespace

// Runs in two passes. Rows given a section first claim, in chart order, up to kMapRowLength
// parameters whose section matches in any case. Then the in-order rows, and the rows beyond
// `rows.size()`, take the unclaimed parameters in chart order. `left` counts the parameters no row
// took.
InstrumentMapping PlanInstrumentMapping(const Library& lib, int group,
                                        const ChartInstrument& instrument,
                                        const std::vector<MapRow>& rows) {
  InstrumentMapping m;
  const std::vector<std::string> names = LcdNames(instrument);
  const size_t count = instrument.parameters.size();
  std::vector<bool> taken(count, false);
  // Section rows first, so that the rows in chart order take what they leave.
  std::vector<std::vector<size_t>> rowParameters(kMapRowCount);
  for (int row = 0; row < kMapRowCount; ++row) {
    if (static_cast<size_t>(row) >= rows.size() || rows[row].inOrder) continue;
    for (size_t i = 0; i < count && rowParameters[row].size() < kMapRowLength; ++i)
      if (!taken[i] && Lowered(instrument.parameters[i].section) == Lowered(rows[row].section)) {
        taken[i] = true;
        rowParameters[row].push_back(i);
      }
  }
  size_t next = 0;
  for (int row = 0; row < kMapRowCount; ++row) {
    if (static_cast<size_t>(row) < rows.size() && !rows[row].inOrder) continue;
    while (rowParameters[row].size() < kMapRowLength) {
      while (next < count && taken[next]) ++next;
      if (next >= count) break;
      taken[next] = true;
      rowParameters[row].push_back(next);
    }
  }
  for (int row = 0; row < kMapRowCount; ++row) {
    const std::vector<int> controls = MapRowControls(row);
    for (size_t i = 0; i < rowParameters[row].size(); ++i)
      Place(m, lib, group, instrument, controls[i], rowParameters[row][i], names);
  }
  // Sorted by control so the preview lists the controls in their order.
  std::sort(m.changes.begin(), m.changes.end(),
            [](const ChartChange& a, const ChartChange& b) { return a.control < b.control; });
  m.left = static_cast<int>(std::count(taken.begin(), taken.end(), false));
  return m;
}

// With a null `section` every parameter is wanted. Otherwise only the parameters whose section
// matches in any case are, placed in chart order onto `controls` until the controls run out.
// `left` is the number wanted minus the number placed.
InstrumentMapping PlanOnControls(const Library& lib, int group, const ChartInstrument& instrument,
                                 const std::vector<int>& controls, const std::string* section) {
  InstrumentMapping m;
  const std::vector<std::string> names = LcdNames(instrument);
  size_t placed = 0;
  int wanted = 0;
  for (size_t i = 0; i < instrument.parameters.size(); ++i) {
    if (section && Lowered(instrument.parameters[i].section) != Lowered(*section)) continue;
    ++wanted;
    if (placed < controls.size()) Place(m, lib, group, instrument, controls[placed++], i, names);
  }
  m.left = wanted - m.placed;
  return m;
}

// Writes directly, with no checks; a later change to the same control overwrites an earlier one.
void ApplyChartChanges(Library& lib, const std::vector<ChartChange>& changes) {
  for (const ChartChange& c : changes) {
    RecordAt(lib, c.group, c.control) = c.record;
    if (c.setsLcd) LcdTextAt(lib, c.group, c.control) = c.lcd;
  }
}

LibraryEdit ChartEdit(const std::vector<ChartChange>& changes) {
  LibraryEdit edit;
  for (const ChartChange& c : changes) {
    edit.records.push_back({c.group, c.control, c.record});
    if (c.setsLcd) edit.texts.push_back({c.group, c.control, c.lcd});
  }
  return edit;
}

// On a refusal only the first problem is shown, and the text says nothing changed. Any other
// outcome returns without a message.
EditOutcome ApplyChartStep(Library& lib, EditorState& editor, Reporter& reporter,
                           const std::string& name, const std::vector<ChartChange>& changes) {
  std::vector<EditProblem> problems;
  const EditOutcome outcome = ApplyLibraryEdit(lib, editor, name, ChartEdit(changes), &problems);
  if (outcome == EditOutcome::Refused && !problems.empty())
    reporter.Report({MessageKind::InputFailure,
                     name + ": " + problems.front().text + ". Nothing was changed.",
                     "Parameter check", MessageButtons::Ok, MessageIcon::Warning});
  return outcome;
}

// For example, "CC 74", "CC 7/39" when a fine number is set, or "NRPN 1:20".
std::string ChartMessageText(const ChartParameter& p) {
  if (p.HasCc())
    return "CC " + std::to_string(p.ccMsb) +
           (p.ccLsb == kChartNoValue ? "" : "/" + std::to_string(p.ccLsb));
  return "NRPN " + std::to_string(p.nrpnMsb) + ":" + std::to_string(p.nrpnLsb);
}

// One line per change, such as "<control>: Cutoff - CC 74, 0-127, LCD "Cut""; a change whose
// parameter index is out of range is left out.
std::vector<std::string> MappingPreview(const InstrumentMapping& mapping,
                                        const ChartInstrument& instrument) {
  std::vector<std::string> lines;
  for (const ChartChange& c : mapping.changes) {
    if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= instrument.parameters.size())
      continue;
    const ChartParameter& p = instrument.parameters[static_cast<size_t>(c.parameter)];
    lines.push_back(ControlName(c.control) + ": " + p.name + " - " + ChartMessageText(p) + ", " +
                    std::to_string(c.record.minValue()) + "-" +
                    std::to_string(c.record.maxValue()) +
                    (c.setsLcd ? ", LCD \"" + c.lcd + "\"" : std::string()));
  }
  return lines;
}

// For example, placed 1 and left 3 give "1 control gets a parameter; 3 parameters find no
// control".
std::string MappingSummary(const InstrumentMapping& m) {
  const auto count = [](int n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
  };
  std::string text =
      count(m.placed, "control") + (m.placed == 1 ? " gets" : " get") + " a parameter";
  if (m.left > 0)
    text += "; " + count(m.left, "parameter") + (m.left == 1 ? " finds" : " find") + " no control";
  return text;
}

}  // namespace krv
