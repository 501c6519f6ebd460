/*
 * Works out what a control sends and, in reverse, which control sent a message. ControlValue
 * passes the position through the curve and the range, and RenderMessage builds either the
 * standard event or the user string with its channel, value and checksum insertions. MatchMessage
 * compares a message against each record in the same mode, leaving those insertion bytes free.
 * LearnFromMessages derives a string and its positions from one or two received messages.
 * LearnSession decides when enough has arrived, and ApplyLearned and LearnIntoSelection write the
 * result into records. AssignmentFor picks the mode in both directions, and ChecksumIndex places
 * the checksum for rendering and matching alike.
 */
#include "model/control_message.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/control_names.h"
#include "model/defaults.h"
#include "model/global_fields.h"
#include "model/midi_message.h"
#include "model/undo_history.h"
#include "model/user_curves.h"

namespace krv {
namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExStop = 0xF7;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kNoteOn = 0x90;

bool IsChannelStatus(uint8_t b) {
  return b >= 0x80 && b < 0xF0;
}

// The curves of the record's curve models, built once from the curves dialog's models.
const Curve& ModelCurve(const char* name) {
  // The four model curves are generated on the first call only; a later call just looks them up by
  // name.
  static std::array<std::pair<std::string, Curve>, 4> tables = [] {
    std::array<std::pair<std::string, Curve>, 4> t;
    const char* names[] = {"Linear", "Inv Linear", "Log", "Inv Log"};
    for (size_t i = 0; i < t.size(); ++i) {
      t[i].first = names[i];
      GenerateCurveModel(names[i], t[i].second);
    }
    return t;
  }();
  for (const auto& t : tables)
    if (t.first == name) return t.second;
  // A name not in the table falls back to the Linear curve.
  return tables[0].second;
}

int CurveOutput(const ControlRecord& record, const Library& library, int position) {
  switch (static_cast<CurveModel>(record.curve())) {
    case CurveModel::Linear:
      return ModelCurve("Linear")[position];
    case CurveModel::InvLinear:
      return ModelCurve("Inv Linear")[position];
    case CurveModel::Log:
      return ModelCurve("Log")[position];
    case CurveModel::InvLog:
      return ModelCurve("Inv Log")[position];
    case CurveModel::User1:
      // The user curve bytes are masked to 7 bits, so a set high bit never reaches the output.
      return library.userCurves[0][position] & 0x7F;
    case CurveModel::User2:
      return library.userCurves[1][position] & 0x7F;
    case CurveModel::Random:
    default:
      // Random, and any curve number outside the known models, passes the position through
      // unchanged.
      return position;
  }
}

// The byte that holds the checksum: the one before the final F7, else the last one.
int ChecksumIndex(const uint8_t* bytes, int length) {
  // For F0 41 10 F7 (length 4) the checksum sits at index 2; for a string of length 3 without F7
  // it is also index 2, the last byte.
  if (length >= 2 && bytes[length - 1] == kSysExStop) return length - 2;
  return length - 1;
}

bool IsStandardEvent(const ControlRecord& r, const uint8_t* m, size_t size) {
  // Only the status kind and the number are compared: the channel nibble and the value byte may
  // hold anything.
  return size == 3 && (m[0] & 0xF0) == (r.stdIsNote() ? kNoteOn : kControlChange) &&
         m[1] == r.stdNumber();
}

bool IsUserMessage(const ControlRecord& r, const uint8_t* m, size_t size) {
  const int length = r.midiLength();
  // A message can only match a user string of exactly its length.
  if (length == 0 || length > kMaxMidiLength || size != static_cast<size_t>(length)) return false;
  const uint8_t* s = r.midiString();
  // Without a checksum this is -1, which no index reaches, so every byte is compared.
  const int checksumAt = r.checksumFrom() > 0 ? ChecksumIndex(s, length) : -1;
  for (int i = 0; i < length; ++i) {
    const int pos = i + 1;
    if (pos == r.value1Pos() || pos == r.value2Pos() || i == checksumAt) continue;
    // At the channel position only the high nibble must agree, since the low nibble carries the
    // channel.
    if (pos == r.channelPos()) {
      if ((m[i] & 0xF0) != (s[i] & 0xF0)) return false;
      continue;
    }
    if (m[i] != s[i]) return false;
  }
  return true;
}

}  // namespace

bool UserStringIsStandardEvent(const ControlRecord& r) {
  const uint8_t* s = r.midiString();
  return r.midiLength() == 3 && (s[0] & 0xF0) == (r.stdIsNote() ? kNoteOn : kControlChange) &&
         s[1] == r.stdNumber() && r.channelPos() == 1 && r.value1Pos() == 3 && r.value2Pos() == 0 &&
         !r.nibbles() && r.checksumFrom() == 0;
}

AssignmentInForce AssignmentFor(const GlobalParameters& globals, Version firmware) {
  return InStandardOperatingMode(globals, firmware) ? AssignmentInForce::Standard
                                                    : AssignmentInForce::User;
}

int ControlValue(const ControlRecord& record, const Library& library, int position) {
  position = std::clamp(position, 0, 127);
  const int curved = CurveOutput(record, library, position);
  const int lo = record.minValue(), hi = record.maxValue();
  // Rounded to the nearest step; hi below lo runs the range downwards.
  const int span = hi - lo;
  // Adding half a step before dividing rounds to nearest: lo 10, hi 20, curved 64 gives (640 + 63)
  // / 127 = 5, so 15. With lo 127 and hi 0, the span is -127 and division truncates toward zero:
  // (-8128 - 63) / 127 = -64, giving 63.
  const int offset = (curved * span + (span >= 0 ? 63 : -63)) / 127;
  return std::clamp(lo + offset, 0, 127);
}

uint8_t SysExChecksum(const uint8_t* from, const uint8_t* to) {
  unsigned sum = 0;
  for (const uint8_t* p = from; p < to; ++p) sum += *p;
  // The outer modulo makes a sum already divisible by 128 give 0, not 128. For bytes 10 20 (hex),
  // the sum is 48 and the checksum is 80, so the total is 128.
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}

std::vector<uint8_t> RenderMessage(const ControlRecord& record, const Library& library,
                                   Version firmware, int position, int channel) {
  if (record.IsUndefined()) return {};
  const int value = ControlValue(record, library, position);
  const uint8_t ch = static_cast<uint8_t>(channel & 0x0F);
  // The standard event ignores the stored string entirely and carries the device's channel.
  if (AssignmentFor(library.globals, firmware) == AssignmentInForce::Standard)
    return {static_cast<uint8_t>((record.stdIsNote() ? kNoteOn : kControlChange) | ch),
            record.stdNumber(), static_cast<uint8_t>(value)};

  const int length = record.midiLength();
  if (length == 0 || length > kMaxMidiLength) return {};
  std::vector<uint8_t> out(record.midiString(), record.midiString() + length);
  // Position 0 or a position past the string yields no byte, so an unset channel or value position
  // writes nothing.
  const auto at = [&out, length](int pos) -> uint8_t* {
    return pos >= 1 && pos <= length ? &out[static_cast<size_t>(pos - 1)] : nullptr;
  };
  if (uint8_t* b = at(record.channelPos())) *b = static_cast<uint8_t>((*b & 0xF0) | ch);
  if (record.nibbles()) {
    // As nibbles, value 100 (hex 64) puts 6 at value1Pos and 4 at value2Pos.
    if (uint8_t* b = at(record.value1Pos())) *b = static_cast<uint8_t>(value >> 4);
    if (uint8_t* b = at(record.value2Pos())) *b = static_cast<uint8_t>(value & 0x0F);
  } else {
    if (uint8_t* b = at(record.value1Pos())) *b = static_cast<uint8_t>(value);
    if (uint8_t* b = at(record.value2Pos())) *b = static_cast<uint8_t>(value);
  }
  if (record.checksumFrom() > 0) {
    // The checksum's place is the string's own, as the match reads it: a value or channel
    // written over the final F7 of a damaged record does not move it.
    const int sumAt = ChecksumIndex(record.midiString(), length);
    const int from = record.checksumFrom() - 1;
    // A start at or after the checksum byte leaves the copied byte as it was.
    if (from < sumAt) out[static_cast<size_t>(sumAt)] = SysExChecksum(&out[from], &out[sumAt]);
  }
  return out;
}

std::vector<int> MatchMessage(const uint8_t* message, size_t size, const Library& library,
                              int group, Version firmware) {
  std::vector<int> found;
  if (!IsValidGroup(group) || message == nullptr || size == 0) return found;
  const bool standard = AssignmentFor(library.globals, firmware) == AssignmentInForce::Standard;
  // Standard events are always three bytes, so no other size can match any record.
  if (standard && size != 3) return found;
  for (int c = 0; c <= kLastControl; ++c) {
    const ControlRecord& r = RecordAt(library, group, c);
    if (r.IsUndefined()) continue;
    if (standard ? IsStandardEvent(r, message, size) : IsUserMessage(r, message, size))
      found.push_back(c);
  }
  return found;
}

LearnedAssignment LearnFromMessages(const std::vector<uint8_t>& first,
                                    const std::vector<uint8_t>* second) {
  LearnedAssignment l;
  if (first.empty()) {
    l.problem = "nothing received";
    return l;
  }
  if (first.size() > static_cast<size_t>(kMaxMidiLength)) {
    l.problem = "the message is longer than 21 bytes";
    return l;
  }
  const uint8_t status = first[0];
  // A channel message becomes a fixed-channel string (channelPos stays 0) with the value at its
  // last byte: B0 07 64 gives value1Pos 3.
  if (IsChannelStatus(status)) {
    if (first.size() < 2) {
      l.problem = "the message has no data byte";
      return l;
    }
    l.ok = true;
    l.bytes = first;
    l.value1Pos = static_cast<int>(first.size());
    return l;
  }
  // Anything that is neither a channel message nor a complete F0 … F7 frame of at least three
  // bytes is refused.
  if (status != kSysExStart || first.size() < 3 || first.back() != kSysExStop) {
    l.problem = "only channel messages and System Exclusive can be assigned";
    return l;
  }
  if (second == nullptr) {
    l.needsSecond = true;
    l.problem = "move the control again: the value is the byte that changes";
    return l;
  }
  const std::vector<uint8_t>& b = *second;
  if (b.size() != first.size() || b.front() != kSysExStart || b.back() != kSysExStop) {
    l.problem = "the two System Exclusive messages differ in length";
    return l;
  }
  const int n = static_cast<int>(first.size());
  std::vector<int> diffs;
  // Only bytes between F0 and F7 are compared; the frame bytes never count as the value.
  for (int i = 1; i < n - 1; ++i)
    if (first[static_cast<size_t>(i)] != b[static_cast<size_t>(i)]) diffs.push_back(i);
  if (diffs.empty()) {
    l.problem = "the two messages are the same: move the control further";
    return l;
  }
  // A changing last byte before F7 is a checksum when one from some position explains it
  // in both messages (the widest such range is taken); otherwise it may be the value.
  const int sumAt = n - 2;
  int checksumFrom = 0;
  // Start positions run upward from 1, so the first that explains the last changing byte in both
  // messages is the widest range. The range must reach at least the first changing byte. For F0 10
  // v cs F7, the differing bytes are {2, 3} and p is tried at 1 and 2.
  if (diffs.size() >= 2 && diffs.back() == sumAt) {
    for (int p = 1; p < diffs.front() + 1 && p < sumAt; ++p) {
      if (first[static_cast<size_t>(sumAt)] == SysExChecksum(&first[p], &first[sumAt]) &&
          b[static_cast<size_t>(sumAt)] == SysExChecksum(&b[p], &b[sumAt])) {
        checksumFrom = p + 1;
        break;
      }
    }
    // Once explained as a checksum, that byte no longer counts as a changing one.
    if (checksumFrom > 0) diffs.pop_back();
  }
  const auto nibble = [&](int i) {
    return first[static_cast<size_t>(i)] <= 0x0F && b[static_cast<size_t>(i)] <= 0x0F;
  };
  // Positions are stored 1-based, one more than the indices in diffs.
  if (diffs.size() == 2 && diffs[1] == diffs[0] + 1 && nibble(diffs[0]) && nibble(diffs[1])) {
    l.nibbles = true;
    l.value1Pos = diffs[0] + 1;
    l.value2Pos = diffs[1] + 1;
  } else if (diffs.size() == 1) {
    l.value1Pos = diffs[0] + 1;
  } else {
    l.problem = "more than one byte changed between the two messages";
    return l;
  }
  l.ok = true;
  l.bytes = first;
  l.checksumFrom = checksumFrom;
  return l;
}

void ApplyLearned(const LearnedAssignment& learned, ControlRecord& record, int group, int control) {
  if (!learned.ok) return;
  // Defaults come first so that range and outputs are usable; the learned fields then overwrite
  // the string and positions.
  if (record.IsUndefined()) DefaultRecord(record, group, control, true);
  const size_t n = std::min(learned.bytes.size(), static_cast<size_t>(kMaxMidiLength));
  std::copy(learned.bytes.begin(), learned.bytes.begin() + static_cast<long>(n),
            record.midiString());
  record.setMidiLength(static_cast<unsigned>(n));
  record.setChannelPos(static_cast<unsigned>(learned.channelPos));
  record.setValue1Pos(static_cast<unsigned>(learned.value1Pos));
  record.setValue2Pos(static_cast<unsigned>(learned.value2Pos));
  record.setNibbles(learned.nibbles);
  record.setChecksumFrom(static_cast<unsigned>(learned.checksumFrom));
}

void LearnSession::Start() {
  waiting_ = true;
  first_.clear();
}

LearnSession::Outcome LearnSession::Feed(const std::vector<uint8_t>& message,
                                         LearnedAssignment& learned) {
  if (!waiting_) return Outcome::Refused;
  // An empty message or a realtime byte (F8 and above) changes nothing, and the outcome tells
  // whether a first SysEx is already held.
  if (message.empty() || message[0] >= 0xF8)
    return first_.empty() ? Outcome::Waiting : Outcome::WaitingSecond;
  if (!first_.empty()) {
    // With a first SysEx held, the new message is tried as its second.
    learned = LearnFromMessages(first_, &message);
    if (learned.ok) {
      waiting_ = false;
      return Outcome::Learned;
    }
    // The same message again: the control has not moved yet.
    if (message == first_) return Outcome::WaitingSecond;
    first_.clear();  // another message: it starts afresh
  }
  // The message is judged alone: a channel message is learned at once, and a SysEx message is kept
  // as a new first.
  learned = LearnFromMessages(message, nullptr);
  if (learned.ok) {
    waiting_ = false;
    return Outcome::Learned;
  }
  if (learned.needsSecond) {
    first_ = message;
    return Outcome::WaitingSecond;
  }
  // A refusal leaves waiting_ set, so the session keeps listening.
  return Outcome::Refused;
}

bool LearnIntoSelection(const LearnedAssignment& learned, Library& library, EditorState& editor) {
  if (!learned.ok) return false;
  // Every record written below belongs to this one pending step, which Commit closes.
  PendingStep step(library, editor, "Learn");
  for (int control : editor.selection) {
    // Invalid controls, and transport buttons outside group 0, are passed over rather than ending
    // the loop.
    if (!IsValidControl(control) || (IsTransportControl(control) && editor.currentGroup != 0))
      continue;
    ApplyLearned(learned, RecordAt(library, editor.currentGroup, control), editor.currentGroup,
                 control);
  }
  return step.Commit(library, editor);
}

int FollowedControl(const std::vector<int>& matched, int group) {
  for (int c : matched)
    if (IsGroupControl(c) || (IsTransportControl(c) && group == 0)) return c;
  return -1;
}

std::string DescribeControl(const Library& library, int group, int control, Version firmware) {
  if (!IsValidGroup(group) || !IsValidControl(control)) return "";
  const ControlRecord& record = RecordAt(library, group, control);
  std::string text = ControlName(control) + ": ";
  if (record.IsUndefined()) return text + "undefined";
  // Position 0 on channel index 0, which the description reads as channel 1.
  const std::vector<uint8_t> bytes = RenderMessage(record, library, firmware, 0);
  text += DescribeAssignment(bytes.data(), bytes.size());
  if (IsGroupControl(control)) {
    const std::string& lcd = LcdTextAt(library, group, control);
    // The LCD text is cut at its first NUL, and an empty result adds nothing.
    const std::string shown = lcd.substr(0, std::min(lcd.find('\0'), lcd.size()));
    if (!shown.empty()) text += ", LCD '" + shown + "'";
  }
  return text;
}

}  // namespace krv
