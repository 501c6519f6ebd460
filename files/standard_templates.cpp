/*
 * Builds the fixed table of standard templates once and turns any entry into a control record. The
 * table holds five special entries, then 128 controllers, 128 notes, 128 program changes and ten
 * MMC commands. BuildTemplateRecord rewrites a record from the entry's event while keeping byte 0.
 * ApplyStandardTemplate does this for each valid control of the selection in the current group and
 * also sets the LCD text of group controls. It then refreshes the editor once.
 */
#include "files/standard_templates.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "model/library.h"
#include "model/workspace.h"

namespace krv {

namespace {

// Controllers that carry a name; their spacing is the selector's own. The others read
// "CC#n :".
const std::map<int, const char*>& NamedControllers() {
  // A function-local static, built on the first call; controller numbers missing here get the
  // plain "CC#n :" text in BuildTable.
  static const std::map<int, const char*> names = {
      {0, "CC#0 : Bnk Msb"},     {1, "CC#1 :Modulation"},   {2, "CC#2 : Breath"},
      {4, "CC#4 : Foot Ctrl"},   {5, "CC#5 : Port Time"},   {6, "CC#6 : Data Msb"},
      {7, "CC#7 : Volume"},      {8, "CC#8 : Balance"},     {10, "CC#10 : Pan"},
      {11, "CC#11:Expression"},  {32, "CC#32 : Bank Lsb"},  {38, "CC#38 : Data Lsb"},
      {64, "CC#64:Pedal Sust"},  {65, "CC#65:Portamento"},  {66, "CC#66:Pedal Sost"},
      {67, "CC#67:Pedal Soft"},  {69, "CC#69 : Hold 2"},    {71, "CC#71 :Harmo cnt"},
      {72, "CC#72 :Release"},    {73, "CC#73 :Attk time"},  {74, "CC#74:Brigthness"},
      {84, "CC#84 :Port Ctrl"},  {91, "CC#91 :Rev Depth"},  {92, "CC#92:Trem Depth"},
      {93, "CC#93 :Cho Depth"},  {94, "CC#94 :Cel Depth"},  {95, "CC#95 :Phas Dpth"},
      {96, "CC#96 : Data Inc"},  {97, "CC#97 : Data Dec"},  {98, "CC#98 : NRPN Lsb"},
      {99, "CC#99 : NRPN Msb"},  {100, "CC#100 : RPN Lsb"}, {101, "CC#101 : RPN Msb"},
      {120, "CC#120 : Snd Off"}, {121, "CC#121 :Res Ctrl"}, {122, "CC#122 :Loc Ctrl"},
      {123, "CC#123 :Note Off"}, {124, "CC#124 :Omni Off"}, {125, "CC#125 : Omni On"},
      {126, "CC#126 : Mono On"}, {127, "CC#127 : Poly On"},
  };
  return names;
}

// The push order fixes each index: 0 to 4 are the specials, 5 + n is controller n, 133 + n is note
// n, 261 + n is program n and 389 to 398 are the MMC commands.
std::vector<StandardTemplate> BuildTable() {
  std::vector<StandardTemplate> table = {
      {"User Defined", TemplateKind::UserDefined, 0},
      {"SYSEX", TemplateKind::Sysex, 0},
      {"RPN", TemplateKind::Rpn, 0},
      {"NRPN", TemplateKind::Nrpn, 0},
      {"Pitch Bend", TemplateKind::PitchBend, 0},
  };
  for (int n = 0; n < 128; ++n) {
    const auto named = NamedControllers().find(n);
    table.push_back(
        {named != NamedControllers().end() ? named->second : "CC#" + std::to_string(n) + " :",
         TemplateKind::Controller, n});
  }
  static const char* const kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
  for (int n = 0; n < 128; ++n)
    table.push_back(
        {"Note " + std::to_string(n) + " :" + kNoteNames[n % 12] + std::to_string(n / 12 - 1),
         TemplateKind::Note, n});
  for (int n = 0; n < 128; ++n)
    table.push_back({"Program Ch " + std::to_string(n), TemplateKind::Program, n});
  static const char* const kMmc[10] = {
      "MMC Stop",       "MMC Play",     "MMC Deferred Play", "MMC Fast Forward", "MMC Rewind",
      "MMC Rec Strobe", "MMC Rec Exit", "MMC Rec Ready",     "MMC Pause",        "MMC Eject"};
  // The MMC numbers run from 1 to 10, hence m - 1 for the name; the number becomes the command
  // byte of the event.
  for (int m = 1; m <= 10; ++m) table.push_back({kMmc[m - 1], TemplateKind::Mmc, m});
  return table;
}

// The positions count from 1: for a controller, value1Pos 3 is the value byte and channelPos 1 is
// the status byte. Kinds with no such byte leave the position at 0.
struct Event {
  std::vector<uint8_t> bytes;
  uint8_t value1Pos;
  uint8_t channelPos;
};

Event TemplateEvent(const StandardTemplate& t) {
  const auto n = static_cast<uint8_t>(t.number);
  switch (t.kind) {
    case TemplateKind::UserDefined:
      return {{}, 0, 0};
    case TemplateKind::Sysex:
      return {{0xF0}, 0, 0};
    case TemplateKind::Rpn:
      // Three controller messages: CC 101 and CC 100 select the parameter, then CC 6 (data entry)
      // carries the value in the ninth and last byte.
      return {{0xB0, 0x65, 0x00, 0xB0, 0x64, 0x00, 0xB0, 0x06, 0x00}, 9, 0};
    case TemplateKind::Nrpn:
      return {{0xB0, 0x63, 0x00, 0xB0, 0x62, 0x00, 0xB0, 0x06, 0x00}, 9, 0};
    case TemplateKind::PitchBend:
      return {{0xE0, 0x00, 0x00}, 3, 1};
    case TemplateKind::Controller:
      return {{0xB0, n, 0x00}, 3, 1};
    case TemplateKind::Note:
      return {{0x90, n, 0x00}, 3, 1};
    case TemplateKind::Program:
      return {{0xC0, n}, 0, 0};
    case TemplateKind::Mmc:
      // A MIDI Machine Control message addressed to device 0x7F, with the MMC number as the
      // command.
      return {{0xF0, 0x7F, 0x7F, 0x06, n, 0xF7}, 0, 0};
  }
  // Reached only for a kind value outside the listed cases; it gives an empty event.
  return {{}, 0, 0};
}

}  // namespace

const std::vector<StandardTemplate>& StandardTemplates() {
  static const std::vector<StandardTemplate> table = BuildTable();
  return table;
}

bool BuildTemplateRecord(ControlRecord& record, int index) {
  // An index out of range returns false before the record is touched.
  if (index < 0 || index >= kTemplateCount) return false;
  const Event event = TemplateEvent(StandardTemplates()[index]);
  // Byte 0 (the standard-mode event) stays; outputs MIDI 1, MIDI 2 and USB, latch/hook on.
  record.bytes[1] = kByte1AllOutputsLatched;
  record.bytes[2] = 0;
  for (int i = 4; i <= 7; ++i) record.bytes[i] = 0;
  record.setMaxValue(127);
  record.bytes[9] = 0;
  record.bytes[10] = 0;
  // Bytes past the event are set to 0x20 before the event is copied in.
  std::fill(record.midiString(), record.midiString() + kMaxMidiLength, 0x20);
  std::copy(event.bytes.begin(), event.bytes.end(), record.midiString());
  record.setMidiLength(static_cast<unsigned>(event.bytes.size()));
  record.setValue1Pos(event.value1Pos);
  record.setChannelPos(event.channelPos);
  return true;
}

bool ApplyStandardTemplate(Workspace& ws, int index) {
  // Checked before the loop, so a bad index changes nothing and the editor is not refreshed.
  if (index < 0 || index >= kTemplateCount) return false;
  const int group = ws.editor.currentGroup;
  for (const int control : ws.editor.selection) {
    if (!IsValidControl(control)) continue;
    // The record is copied, rebuilt and written back, so any field BuildTemplateRecord leaves
    // alone, byte 0 included, keeps its current value.
    ControlRecord record = RecordAt(ws.library, group, control);
    BuildTemplateRecord(record, index);
    // The transport buttons have no LCD text.
    if (IsGroupControl(control))
      LcdTextAt(ws.library, group, control) = StandardTemplates()[index].text;
    RecordAt(ws.library, group, control) = record;
  }
  // Runs once after the loop, even when the selection is empty or holds only invalid controls.
  ws.fields.ShowCurrentControl();
  return true;
}

}  // namespace krv
