/*
 * The program's rules for records, LCD texts, tempo, global values and fader hooks are checked
 * here, and each broken rule becomes an integer code. WalkChecks is the single walk over these
 * rules in a fixed order. CheckAll stops it at the first problem, repairs an out-of-range tempo,
 * and reports; FindProblems lets it run to the end and only collects. CheckControl and
 * CheckDownload check named controls. A report can move the editor to the faulty control before
 * the message is shown. Message texts come from one table through CheckMessage, and ProblemText
 * and ProblemMessage add the place in front.
 */
#include "model/check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/global_fields.h"
#include "model/selection.h"
#include "model/status_texts.h"
#include "model/undo_history.h"
#include "model/value_ranges.h"

namespace krv {

namespace {

const char* const kCaption = "Parameter check";
// 5 transport buttons + 21 groups x 62 controls.
constexpr int kCheckGaugeRange = kTransportCount + kGroupCount * kGroupControlCount;

// The message table; "%d" is filled with the record's midiLength (codes 9..12), 21
// (code 8) or the tempo bounds (24, 25).
struct MessageEntry {
  int code;
  const char* text;
  // When true, the message is about one control and gets a "Group g - Control c" line in front.
  bool prefixed;
};
// A code missing from this table has no message. FindMessage returns null for it, ReportCheck
// reports nothing, and CheckMessage returns an empty text.
const MessageEntry kMessages[] = {
    {kCheckNibbles,
     "Control value has to be sent as 2 nibbles:\nControl value position 1 (MSB) must not be "
     "0\nControl value position 2 (LSB) must not be 0",
     true},
    {kCheckMinRange, "Control Min value is out of range (0-127)", true},
    {kCheckMaxRange, "Control Max value is out of range (0-127)", true},
    {kCheckMinAboveMax, "Control Min value is higher than control Max value", true},
    {kCheckLength, "MIDI string lenght is out of range (1-%d)", true},
    {kCheckDuplicatePos, "Duplicate position found (MIDI channel/Control value 1/Control value 2)",
     true},
    {kCheckChannelPos, "MIDI channel position is out of range (0-%d)", true},
    {kCheckValue1Pos, "Control Value 1 position is out of range (0-%d)", true},
    {kCheckValue2Pos, "Control Value 2 position is out of range (0-%d)", true},
    {kCheckChecksumPos, "Checksum position is out of range (0-%d)", true},
    {kCheckNoStatus, "MIDI string must start with a MIDI status", true},
    {kCheckInvalidByte, "Invalid byte found in MIDI string (FE or FF)", true},
    {kCheckNoOutput, "At least one MIDI output must be selected", true},
    {kCheckChainedSelf, "Control chained on itself", true},
    {kCheckChainedRange, "Control chained on out of range control", true},
    {kCheckOddString, "Uncomplete MIDI string (A digit is probably missing)", true},
    {kCheckLcdText, "LCD string contains un-allowed (non ascii) caracter(s)", true},
    {kCheckTempoLow, "Tempo value is out of range\n%d < Tempo < %d BPMs", false},
    {kCheckTempoHigh, "Tempo value is out of range\n%d < Tempo < %d BPMs", false},
    {kCheckHookOld, "Mackie/Logic fader feedback requires hook mode enabled", false},
    {kCheckFaderHook, "Mackie/Logic fader feedback requires all faders configured in hook mode",
     true},
    {kCheckGlobalRange, "", false},  // the text is the fault's own (ValueFault::Text)
};

// The first global value or group name the checked firmware does not take, as its check
// text naming that firmware; empty when there is none.
std::string GlobalRangeText(const Workspace& ws) {
  std::string name;
  // The returned fault text names the firmware CheckedFirmware chose.
  const Version fw = CheckedFirmware(ws.editor, &name);
  ValueFault fault;
  return FindGlobalFault(ws.library, fw, fault, name) ? fault.Text() : "";
}

const MessageEntry* FindMessage(int code) {
  for (const auto& m : kMessages)
    if (m.code == code) return &m;
  return nullptr;
}

// The MIDI string field holds what the current control's string formats to (an even count
// of digits) unless the user typed something the library did not take.
bool OddStringField(const Workspace& ws) {
  const auto& typed = ws.editor.inputs.typedMidiString;
  // A string shown whole always has an even number of digits. An odd count can only come from
  // typing that is still pending.
  return typed && typed->size() % 2 != 0;
}

std::string TempoFieldText(const Workspace& ws) {
  const auto& typed = ws.editor.inputs.typedTempo;
  // Pending typing is preferred, so the check sees the text the field shows and not the last value
  // the library took.
  return typed ? *typed : TempoText(ws.library.globals);
}

// As if typed into the tempo field: the globals take the text, and the field shows it.
// A correction made while the field is being typed in belongs to the typing's undo step.
void PutTempoBack(Workspace& ws, const std::string& text) {
  // The field text is set even when the globals do not change. RecordChange runs before the
  // assignment, while the library still holds the old globals. A text that changes nothing adds no
  // undo step.
  ws.editor.inputs.typedTempo = text;
  GlobalParameters globals = ws.library.globals;
  SetTempoFromText(globals, text);
  if (globals != ws.library.globals) {
    RecordChange(ws.library, ws.editor, "Internal tempo", "Internal tempo");
    ws.library.globals = globals;
  }
  ws.fields.ShowGlobalParameters();
}

}  // namespace

Version CheckedFirmware(const EditorState& ed, std::string* name) {
  using Source = EditorState::FirmwareSource;
  // The firmware reported by the editor comes first. The offline one is used only when the
  // editor's is unknown. `name` stays empty when no firmware is known.
  Version fw = ed.firmwareVersion;
  Source source = ed.firmwareSource;
  if (!fw.IsKnown() && ed.offlineFirmware.IsKnown()) {
    fw = ed.offlineFirmware;
    source = Source::Offline;
  }
  if (name) {
    name->clear();
    if (fw.IsKnown() && source == Source::Offline) *name = "the offline firmware " + fw.Text();
    if (fw.IsKnown() && source == Source::Device)
      *name = "the connected device's firmware " + fw.Text();
  }
  return fw;
}

// The first rule that fails wins, so the order of these tests decides which code comes back. A
// record of length 2 with both value positions at 2 gives kCheckDuplicatePos, not a position
// error. Positions are 1-based, and 0 means unused, so zeros are never counted as duplicates. A
// position equal to the length is allowed, and one past it is not. Control 0 is never flagged as
// chained to itself.
int ClassifyRecord(const ControlRecord& r, int control) {
  if (r.IsUndefined()) return kCheckUndefined;
  if (r.nibbles() && (r.value1Pos() == 0 || r.value2Pos() == 0)) return kCheckNibbles;
  // No frame carries more than 21 string bytes: the long-string rule below must not let
  // such a record through to the transfers.
  if (r.midiLength() > kMaxMidiLength) return kCheckLength;
  if (r.midiLength() > kLongStringLength && r.midiDelay() == 0) return kCheckLongString;
  if (r.minValue() > 127) return kCheckMinRange;
  if (r.maxValue() > 127) return kCheckMaxRange;
  if (r.minValue() > r.maxValue()) return kCheckMinAboveMax;
  const int length = r.midiLength();
  if (length == 0 || length > kMaxMidiLength) return kCheckLength;
  const int ch = r.channelPos(), v1 = r.value1Pos(), v2 = r.value2Pos();
  if ((ch != 0 && (ch == v1 || ch == v2)) || (v1 != 0 && v1 == v2)) return kCheckDuplicatePos;
  if (ch > length) return kCheckChannelPos;
  if (v1 > length) return kCheckValue1Pos;
  if (v2 > length) return kCheckValue2Pos;
  if (r.checksumFrom() > length) return kCheckChecksumPos;
  if (r.midiString()[0] < 0x80) return kCheckNoStatus;
  for (int i = 0; i < length; ++i)
    if (r.midiString()[i] == 0xFE || r.midiString()[i] == 0xFF) return kCheckInvalidByte;
  if (!r.toMidiOut1() && !r.toMidiOut2()) return kCheckNoOutput;
  if (control != 0 && r.chainedControl() == control) return kCheckChainedSelf;
  if (r.chainedControl() > 67) return kCheckChainedRange;
  return kCheckOk;
}

bool LcdTextIsAllowed(const std::string& text) {
  // Only the text before the first NUL is checked, and only up to kLcdTextLength characters.
  // Anything outside printable ASCII 32..126 fails. An empty text passes.
  const std::string s = text.substr(0, text.find('\0'));
  for (size_t i = 0; i < s.size() && i < static_cast<size_t>(kLcdTextLength); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

std::string CheckMessage(int code, int midiLength) {
  const MessageEntry* m = FindMessage(code);
  if (!m) return "";
  // The formatted message is cut off at 511 characters.
  char text[512];
  // Only the position codes use `midiLength`. The length code always shows kMaxMidiLength.
  switch (code) {
    case kCheckLength:
      std::snprintf(text, sizeof text, m->text, kMaxMidiLength);
      return text;
    case kCheckChannelPos:
    case kCheckValue1Pos:
    case kCheckValue2Pos:
    case kCheckChecksumPos:
      std::snprintf(text, sizeof text, m->text, midiLength);
      return text;
    case kCheckTempoLow:
    case kCheckTempoHigh:
      std::snprintf(text, sizeof text, m->text, kTempoMinBpm, kTempoMaxBpm);
      return text;
    default:
      return m->text;
  }
}

void ReportCheck(Workspace& ws, int code, int group, int control) {
  if (!FindMessage(code)) return;
  const std::string detail = code == kCheckGlobalRange ? GlobalRangeText(ws) : "";
  const Message message = ProblemMessage(ws.library, {code, group, control, detail});
  // For a problem at a control, the editor first moves to that group and selects only that
  // control, so the message points at what is now shown. Tempo, hook-mode and global-range
  // problems leave the selection as it is.
  if (code != kCheckTempoLow && code != kCheckTempoHigh && code != kCheckHookOld &&
      code != kCheckGlobalRange && IsValidGroup(group) && IsValidControl(control)) {
    ws.editor.currentGroup = group;
    SelectOnly(ws.editor, control);
    ws.fields.CurrentControlChanged();
  }
  ws.reporter.Report(message);
}

int CheckControl(Workspace& ws, int group, int control) {
  // The typed MIDI string is checked before any record, whichever control is asked about, because
  // it belongs to the field.
  if (OddStringField(ws)) {
    ReportCheck(ws, kCheckOddString, group, control);
    return kCheckOddString;
  }
  const int k = ClassifyRecord(RecordAt(ws.library, group, control), control);
  if (!IsUsable(k)) {
    ReportCheck(ws, k, group, control);
    return k;
  }
  // Only group controls have LCD texts, and they are checked only after the record has passed.
  if (IsGroupControl(control) && !LcdTextIsAllowed(LcdTextAt(ws.library, group, control))) {
    ReportCheck(ws, kCheckLcdText, group, control);
    return kCheckLcdText;
  }
  return kCheckOk;
}

namespace {

// The rules of CheckAll in their order; `found` is told every broken rule (code, group,
// control) and returns false to stop the walk. The first rule found is also returned.
// Nothing is reported and nothing changed here.
template <typename Found>
int WalkChecks(const Workspace& ws, bool showProgress, Found found) {
  // The rules run in this order: tempo, global ranges, fader hook, typed MIDI string, transport
  // records, then group records. `first` keeps the first code even when the callback lets the walk
  // continue.
  const EditorState& ed = ws.editor;
  int first = kCheckOk;
  auto broken = [&](int code, int group, int control, const std::string& detail = "") {
    if (first == kCheckOk) first = code;
    return found(CheckProblem{code, group, control, detail});
  };
  const std::string tempoText = TempoFieldText(ws);
  char* end = nullptr;
  // strtol reads leading digits only, so "120x" counts as 120. A text without digits is not a
  // number and is reported as too low.
  const long tempo = std::strtol(tempoText.c_str(), &end, 10);
  const bool isNumber = end != tempoText.c_str();
  if (isNumber && tempo > kTempoMaxBpm) {
    if (!broken(kCheckTempoHigh, ed.currentGroup, ed.currentControl)) return first;
  } else if (!isNumber || tempo < kTempoMinBpm) {
    if (!broken(kCheckTempoLow, ed.currentGroup, ed.currentControl)) return first;
  }

  const std::string rangeText = GlobalRangeText(ws);
  if (!rangeText.empty() &&
      !broken(kCheckGlobalRange, ed.currentGroup, ed.currentControl, rangeText))
    return first;

  const Version fw = CheckedFirmware(ed);
  if (UsesFadersFeedback(fw) && ws.library.globals.fadersFeedback()) {
    // With per-control hook, every slider of every group is checked, whatever the group range, and
    // each unlatched slider is one problem.
    if (UsesPerControlHook(fw)) {
      bool stop = false;
      for (int g = 0; g < kGroupCount && !stop; ++g)
        for (int c = kFirstSlider; c <= kLastSlider && !stop; ++c)
          if (!RecordAt(ws.library, g, c).latchMode()) stop = !broken(kCheckFaderHook, g, c);
      if (stop) return first;
    } else if (!ws.library.globals.analogHookOld()) {
      if (!broken(kCheckHookOld, ed.currentGroup, ed.currentControl)) return first;
    }
  }

  if (OddStringField(ws) && !broken(kCheckOddString, ed.currentGroup, ed.currentControl))
    return first;

  // A range outside 0..20 (a damaged setting) is clamped so nothing outside the library is read.
  const int firstGroup = std::max(0, ws.editor.inputs.firstGroup);
  const int lastGroup = std::min(kGroupCount - 1, ws.editor.inputs.lastGroup);
  int count = 0;
  // Transport records are checked only when the range starts at group 0, because they belong to no
  // other group.
  if (firstGroup == 0) {
    for (int c = 0; c < kTransportCount; ++c) {
      // The gauge is set before the count goes up, so it shows how many records are already done.
      if (showProgress) ws.progress.SetGaugeValue(count);
      ++count;
      const int k = ClassifyRecord(ws.library.transport[c], c);
      if (!IsUsable(k) && !broken(k, 0, c)) return first;
    }
  }
  for (int g = firstGroup; g <= lastGroup; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      if (showProgress) ws.progress.SetGaugeValue(count);
      ++count;
      const int k = ClassifyRecord(RecordAt(ws.library, g, c), c);
      // A control whose record fails is not also checked for its LCD text, so it gives at most one
      // problem here.
      if (!IsUsable(k)) {
        if (!broken(k, g, c)) return first;
      } else if (!LcdTextIsAllowed(LcdTextAt(ws.library, g, c)) && !broken(kCheckLcdText, g, c)) {
        return first;
      }
    }
  return first;
}

}  // namespace

int CheckAll(Workspace& ws) {
  // The gauge range covers every record; a narrower group range simply leaves it short of the end.
  ws.progress.SetGaugeValue(0);
  ws.progress.SetGaugeRange(kCheckGaugeRange);
  CheckProblem problem{};
  // The callback keeps the problem and returns false, so the walk stops at the first broken rule.
  const int code = WalkChecks(ws, true, [&](const CheckProblem& p) {
    problem = p;
    return false;
  });
  if (code == kCheckOk) {
    ws.progress.SetGaugeValue(0);
    return kCheckOk;
  }
  // The tempo field: out-of-range values are put back into range before reporting.
  if (code == kCheckTempoHigh) PutTempoBack(ws, FormatTempoBpm(kTempoMaxBpm));
  if (code == kCheckTempoLow) PutTempoBack(ws, FormatTempoBpm(kTempoMinBpm));
  // The tempo is put back before the report, so the field already shows the corrected value when
  // the message appears.
  ReportCheck(ws, code, problem.group, problem.control);
  return code;
}

int CheckAllCommand(Workspace& ws) {
  const int code = CheckAll(ws);
  // The no-problem status appears only when the code is usable. Failures have already been
  // reported by CheckAll.
  if (IsUsable(code)) ws.progress.ShowStatus(NoProblemStatus(kCheckAllCommand));
  return code;
}

int CheckCurrentCommand(Workspace& ws) {
  const int code = CheckControl(ws, ws.editor.currentGroup, ws.editor.currentControl);
  if (IsUsable(code)) ws.progress.ShowStatus(NoProblemStatus(kCheckCurrentCommand));
  return code;
}

int CheckDownload(Workspace& ws, bool globals, const std::vector<ControlRef>& controls) {
  // Global values are checked first, and only when they are part of the download. Then each
  // control is checked in the given order, and the first failure ends the check and is reported.
  if (globals && !GlobalRangeText(ws).empty()) {
    ReportCheck(ws, kCheckGlobalRange, ws.editor.currentGroup, ws.editor.currentControl);
    return kCheckGlobalRange;
  }
  for (const ControlRef& ref : controls) {
    const int code = CheckControl(ws, ref.group, ref.control);
    if (!IsUsable(code)) return code;
  }
  return kCheckOk;
}

std::vector<CheckProblem> FindProblems(const Workspace& ws) {
  std::vector<CheckProblem> problems;
  // Nothing is reported, selected or repaired here, and the gauge is left alone. Every broken rule
  // is returned in walk order.
  WalkChecks(ws, false, [&](const CheckProblem& p) {
    problems.push_back(p);
    return true;
  });
  return problems;
}

bool ProblemAtControl(const CheckProblem& p) {
  const MessageEntry* m = FindMessage(p.code);
  return m && m->prefixed && p.code != kCheckGlobalRange;
}

std::string CheckPlaceText(int group, int control) {
  return "Group " + std::to_string(group) + " - Control " + std::to_string(control);
}

// A global-range problem carries its own text in `detail`. The record's length feeds the message
// only when the problem sits at a valid control. Otherwise the message is formatted with 0.
std::string ProblemRuleText(const Library& lib, const CheckProblem& p) {
  if (!FindMessage(p.code)) return "";
  if (p.code == kCheckGlobalRange) return p.detail;
  const bool atControl = IsValidGroup(p.group) && IsValidControl(p.control);
  return CheckMessage(p.code, atControl && ProblemAtControl(p)
                                  ? RecordAt(lib, p.group, p.control).midiLength()
                                  : 0);
}

std::string ProblemText(const Library& lib, const CheckProblem& p) {
  const std::string rule = ProblemRuleText(lib, p);
  // A control problem reads, for example, "Group 3 - Control 12" followed by a new line and the
  // rule.
  return ProblemAtControl(p) ? CheckPlaceText(p.group, p.control) + "\n" + rule : rule;
}

Message ProblemMessage(const Library& lib, const CheckProblem& p) {
  Message m{MessageKind::CheckFailure, ProblemText(lib, p), kCaption, MessageButtons::Ok,
            MessageIcon::Warning};
  m.checkCode = p.code;
  // Group and control are set only for problems tied to a control. `rule` holds the text without
  // the place line.
  if (ProblemAtControl(p)) {
    m.group = p.group;
    m.control = p.control;
  }
  m.rule = ProblemRuleText(lib, p);
  return m;
}

}  // namespace krv
