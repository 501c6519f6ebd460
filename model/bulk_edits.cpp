/*
 * Each planner reads the library without changing it and fills a BulkPlan: either an edit of
 * copied records and texts with its change counts, or an error. Every planner checks the group
 * first and refuses before building anything. A refusal found partway through clears the edit, so
 * a refused plan never carries half a change. ApplyPlan is the one path that writes a plan: it
 * passes an Ok plan to ApplyLibraryEdit and turns a refusal into a single message.
 */
#include "model/bulk_edits.h"

#include <algorithm>
#include <cctype>

#include "model/control_names.h"
#include "model/library_diff.h"
#include "model/record_events.h"
#include "model/value_ranges.h"
#include "panel/front_panel_layout.h"

namespace krv {

namespace {

// Added to every out-of-range refusal, because one bad value drops the whole plan and not just
// that control.
constexpr const char* kNothingChanged = "; nothing was changed";

std::string Range(int min, int max) {
  return std::to_string(min) + " to " + std::to_string(max);
}

// Returns true, and sets `error`, when either end is not a group or the ends are reversed: 5..3 is
// refused, and 3..3 is accepted as a one-group range.
bool GroupRangeFault(int first, int last, std::string& error) {
  if (!IsValidGroup(first) || !IsValidGroup(last) || first > last) {
    error = "the groups " + std::to_string(first) + " to " + std::to_string(last) +
            " are not a range of " + GroupRangeText();
    return true;
  }
  return false;
}

}  // namespace

// Bad numbers and repeats are dropped, and the first occurrence is kept: {7, 5, 7} becomes {5, 7}
// before sorting. The sort is by row (y) and then by column (x), using the place tables built once
// per hardware kind on first use. Indexing by control number relies on IsValidControl having
// filtered the list. The sort is stable, so controls that share a place keep the caller's order.
std::vector<int> InPanelOrder(const std::vector<int>& controls, bool infrared) {
  static const auto kRibbonPlaces = panel::ItemPlaces(false);
  static const auto kInfraredPlaces = panel::ItemPlaces(true);
  const auto& places = infrared ? kInfraredPlaces : kRibbonPlaces;
  std::vector<int> out;
  for (int c : controls)
    if (IsValidControl(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
    const panel::Place& pa = places[static_cast<size_t>(a)];
    const panel::Place& pb = places[static_cast<size_t>(b)];
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  return out;
}

// Transport controls pass only in group 0. Group controls pass in any group.
std::vector<int> SelectedInPanelOrder(const std::vector<int>& selection, int group, bool infrared) {
  std::vector<int> controls;
  for (int c : selection)
    if (IsGroupControl(c) || (IsTransportControl(c) && group == 0)) controls.push_back(c);
  return InPanelOrder(controls, infrared);
}

// A plan that is not Ok never reaches ApplyLibraryEdit. When the edit's own check refuses, the
// message is the first problem with the rest counted: three problems give "first (and 2 more)".
EditOutcome ApplyPlan(Library& lib, EditorState& ed, const char* name, const BulkPlan& plan,
                      std::string* problem) {
  if (!plan.Ok()) {
    if (problem) *problem = plan.error;
    return EditOutcome::Refused;
  }
  std::vector<EditProblem> problems;
  const EditOutcome outcome = ApplyLibraryEdit(lib, ed, name, plan.edit, &problems);
  if (outcome == EditOutcome::Refused && problem) {
    *problem = problems.front().text;
    if (problems.size() > 1) *problem += " (and " + std::to_string(problems.size() - 1) + " more)";
  }
  return outcome;
}

// ---- Fill series ----

const std::vector<SeriesFieldInfo>& SeriesFields() {
  // This order is the order a choice lists. The LCD text bounds are wide because the number only
  // goes into the text, and the text length is checked on its own.
  static const std::vector<SeriesFieldInfo> fields = {
      {SeriesField::CcNumber, "CC number", 0, kLastEventNumber},
      {SeriesField::NoteNumber, "Note number", 0, kLastEventNumber},
      {SeriesField::Channel, "MIDI channel", kFirstMidiChannel, kLastMidiChannel},
      {SeriesField::LcdText, "LCD text", -999999, 999999},
      {SeriesField::MinValue, "Min value", 0, 127},
      {SeriesField::MaxValue, "Max value", 0, 127},
  };
  return fields;
}

const SeriesFieldInfo& SeriesFieldOf(SeriesField field) {
  for (const SeriesFieldInfo& f : SeriesFields())
    if (f.field == field) return f;
  // A field missing from the table falls back to the first entry instead of failing.
  return SeriesFields().front();
}

namespace {

// Each non-overlapping mark is replaced from left to right. For example, "Cutoff %n" with 3 gives
// "Cutoff 3", and "%n/%n" with 12 gives "12/12". A pattern without a mark comes back unchanged.
std::string Numbered(const std::string& pattern, long number) {
  const std::string mark = kSeriesNumberMark;
  std::string out;
  size_t at = 0;
  for (size_t found; (found = pattern.find(mark, at)) != std::string::npos;
       at = found + mark.size())
    out += pattern.substr(at, found - at) + std::to_string(number);
  return out + pattern.substr(at);
}

}  // namespace

// Only controls that can take the field become targets, and `i` counts targets. A transport button
// skipped by an LCD series therefore does not use up a step: start 10, step 2, three targets give
// 10, 12, 14. Each value is worked out in long before it is compared with the field's range.
BulkPlan PlanFillSeries(const Library& lib, int group, const std::vector<int>& controls,
                        const SeriesRequest& request) {
  BulkPlan plan;
  const SeriesFieldInfo& info = SeriesFieldOf(request.field);
  const bool lcd = request.field == SeriesField::LcdText;
  std::vector<int> targets;
  for (int c : controls)
    if (IsValidControl(c) && (!lcd || IsGroupControl(c))) targets.push_back(c);
  // An invalid group and an empty target list both end up here, with the same message.
  if (!IsValidGroup(group) || targets.empty()) {
    plan.error = lcd ? "no selected control has an LCD text" : "no control is selected";
    return plan;
  }
  // Returns a copy of the plan with the edit cleared, so the caller sees only the error.
  const auto refuse = [&plan](std::string error) {
    plan.error = std::move(error);
    plan.edit = {};
    return plan;
  };
  for (size_t i = 0; i < targets.size(); ++i) {
    const int c = targets[i];
    const long value =
        static_cast<long>(request.start) + static_cast<long>(request.step) * static_cast<long>(i);
    const std::string name = ShortControlName(c);
    if (value < info.min || value > info.max) {
      return refuse(name + " would get " + info.label + " " + std::to_string(value) +
                    ", out of its range (" + Range(info.min, info.max) + ")" + kNothingChanged);
    }
    std::string shown = std::to_string(value);
    if (lcd) {
      TextEdit t{group, c, Numbered(request.pattern, value)};
      // The length is counted in bytes of the finished text, after the number has been put in.
      if (t.text.size() > static_cast<size_t>(kLcdTextLength)) {
        return refuse(name + " would get the LCD text " + QuotedText(t.text) + " of " +
                      std::to_string(t.text.size()) + " characters; the device takes " +
                      std::to_string(kLcdTextLength) + kNothingChanged);
      }
      shown = t.text;
      plan.edit.texts.push_back(std::move(t));
    } else {
      // Starts from the control's current record, so only the series field differs in the edit.
      RecordEdit r{group, c, RecordAt(lib, group, c)};
      switch (request.field) {
        case SeriesField::CcNumber:
        case SeriesField::NoteNumber:
          SetEventNumber(r.record, request.field == SeriesField::NoteNumber,
                         static_cast<uint8_t>(value));
          break;
        case SeriesField::Channel:
          // SetFixedChannel refuses a record it cannot give a channel. That refuses the whole
          // series.
          if (!SetFixedChannel(r.record, static_cast<int>(value))) {
            return refuse(name +
                          " sends no channel message whose channel could be set (give it a CC "
                          "or note number first)" +
                          kNothingChanged);
          }
          break;
        case SeriesField::MinValue:
          r.record.setMinValue(static_cast<unsigned>(value));
          break;
        case SeriesField::MaxValue:
          r.record.setMaxValue(static_cast<unsigned>(value));
          break;
        case SeriesField::LcdText:
          break;
      }
      plan.edit.records.push_back(r);
    }
    // firstValue and lastValue hold what was set: the number, or the finished LCD text.
    if (i == 0) plan.firstValue = shown;
    plan.lastValue = shown;
  }
  plan.counts = CountChanges(lib, plan.edit);
  return plan;
}

// ---- Copy to groups ----

std::vector<int> GroupSpan(int first, int last) {
  // GroupSpan(3, 5) gives {3, 4, 5}. GroupSpan(5, 3) gives an empty list, because the loop never
  // runs.
  std::vector<int> groups;
  for (int g = first; g <= last; ++g) groups.push_back(g);
  return groups;
}

// Validation runs in this order: source group, each target group, then whether any other target is
// left. Source controls keep their input order without repeats, and transport buttons are dropped.
// An empty `controls` means every group control. A non-empty list of only transport buttons leaves
// nothing and is refused. Each copied control writes both its record and its LCD text into each
// target. Two targets and three controls give six records and six texts.
BulkPlan PlanCopyToGroups(const Library& lib, int fromGroup, const std::vector<int>& controls,
                          const std::vector<int>& toGroups) {
  BulkPlan plan;
  if (!IsValidGroup(fromGroup)) {
    plan.error = "no group " + std::to_string(fromGroup) + " to copy from";
    return plan;
  }
  for (int g : toGroups)
    if (!IsValidGroup(g)) {
      plan.error = "no group " + std::to_string(g) + " to copy to (" + GroupRangeText() + ")";
      return plan;
    }
  if (toGroups.empty() || (toGroups.size() == 1 && toGroups[0] == fromGroup)) {
    plan.error = "no other group to copy to";
    return plan;
  }
  std::vector<int> copied;
  for (int c : controls)
    if (IsGroupControl(c) && std::find(copied.begin(), copied.end(), c) == copied.end())
      copied.push_back(c);
  if (controls.empty())
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) copied.push_back(c);
  if (copied.empty()) {
    plan.error = "the transport buttons belong to every group: there is nothing to copy";
    return plan;
  }
  for (int g : toGroups) {
    if (g == fromGroup) continue;
    for (int c : copied) {
      plan.edit.records.push_back({g, c, RecordAt(lib, fromGroup, c)});
      plan.edit.texts.push_back({g, c, LcdTextAt(lib, fromGroup, c)});
    }
  }
  plan.counts = CountChanges(lib, plan.edit);
  return plan;
}

// ---- Find and replace ----

namespace {

// Drops trailing spaces. A text of only spaces becomes empty, because find_last_not_of returns
// npos, and npos + 1 wraps to 0.
std::string WithoutPadding(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool WordChar(char ch) {
  const auto u = static_cast<unsigned char>(ch);
  return std::isalnum(u) || ch == '_';
}

// Without matchCase, both characters go through tolower as unsigned char, so only ASCII letters
// fold.
bool SameChar(char a, char b, bool matchCase) {
  if (matchCase) return a == b;
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// `text` with every match of the request replaced; true when something was.
bool ReplaceIn(const std::string& text, const ReplaceRequest& request, std::string& out) {
  // `find` must not be empty. With n == 0, every position would match and `i` would never advance.
  // PlanFindReplace refuses an empty find before calling this.
  out.clear();
  const size_t n = request.find.size();
  bool replaced = false;
  size_t i = 0;
  // After a match the scan jumps past it, so matches never overlap and the inserted text is never
  // searched again. Finding "aa" in "aaa" replaces once and copies the last "a".
  while (i < text.size()) {
    bool match = i + n <= text.size();
    for (size_t k = 0; match && k < n; ++k)
      match = SameChar(text[i + k], request.find[k], request.matchCase);
    // Whole words are tested against the characters just outside the match in the original text.
    if (match && request.wholeWords)
      match =
          (i == 0 || !WordChar(text[i - 1])) && (i + n == text.size() || !WordChar(text[i + n]));
    if (match) {
      out += request.replace;
      i += n;
      replaced = true;
    } else {
      out += text[i++];
    }
  }
  return replaced;
}

}  // namespace

BulkPlan PlanFindReplace(const Library& lib, int firstGroup, int lastGroup,
                         const ReplaceRequest& request) {
  BulkPlan plan;
  if (request.find.empty()) {
    plan.error = "there is no text to find";
    return plan;
  }
  if (GroupRangeFault(firstGroup, lastGroup, plan.error)) return plan;
  std::string replaced;
  const auto take = [&](int g, int c, const std::string& old) {
    // Texts with no match are skipped. So are texts whose result is unchanged, such as "A"
    // replaced by "A", so they add no change line.
    if (!ReplaceIn(old, request, replaced) || replaced == old) return;
    // A text the device padded with spaces keeps them only as far as they fit.
    const size_t limit =
        static_cast<size_t>(c == kGroupNameText ? kGroupNameLength : kLcdTextLength);
    while (replaced.size() > limit && replaced.back() == ' ') replaced.pop_back();
    // The change line shows old and new texts without their padding. A group name is keyed by
    // kGroupNameText in place of a control.
    LibraryDifference d{};
    d.group = g;
    d.control = c;
    d.kind =
        c == kGroupNameText ? LibraryDifference::Kind::GroupName : LibraryDifference::Kind::Control;
    d.field = c == kGroupNameText ? "name" : "lcd";
    d.a = WithoutPadding(old);
    d.b = WithoutPadding(replaced);
    plan.changes.push_back(DifferenceText(d));
    plan.edit.texts.push_back({g, c, replaced});
  };
  // Group names and LCD texts are visited group by group, so change lines come out in group order.
  for (int g = firstGroup; g <= lastGroup; ++g) {
    if (request.groupNames) take(g, kGroupNameText, lib.groupNames[static_cast<size_t>(g)]);
    if (request.lcdTexts)
      for (int c = kFirstGroupControl; c <= kLastControl; ++c) take(g, c, LcdTextAt(lib, g, c));
  }
  // Every text is planned first, and only then is the whole edit checked. This lists every
  // offender instead of stopping at the first. On refusal the edit is left as built, but the error
  // makes the plan not Ok, and ApplyPlan will not apply it.
  for (const EditProblem& p : FindEditProblems(lib, plan.edit)) plan.offenders.push_back(p.text);
  if (!plan.offenders.empty()) {
    plan.error = std::to_string(plan.offenders.size()) +
                 (plan.offenders.size() == 1 ? " text" : " texts") + " would not fit the device" +
                 kNothingChanged;
    return plan;
  }
  plan.counts = CountChanges(lib, plan.edit);
  return plan;
}

// ---- Relative change ----

BulkPlan PlanRelativeChange(const Library& lib, int group, const std::vector<int>& controls,
                            ShiftField field, int delta) {
  // Controls without the number are counted in `skipped`. Invalid control numbers are ignored
  // without being counted.
  BulkPlan plan;
  const char* what = field == ShiftField::CcNumber     ? "CC number"
                     : field == ShiftField::NoteNumber ? "note number"
                                                       : "MIDI channel";
  const int min = field == ShiftField::Channel ? kFirstMidiChannel : 0;
  const int max = field == ShiftField::Channel ? kLastMidiChannel : kLastEventNumber;
  if (!IsValidGroup(group)) {
    plan.error = "no group " + std::to_string(group);
    return plan;
  }
  for (int c : controls) {
    if (!IsValidControl(c)) continue;
    RecordEdit r{group, c, RecordAt(lib, group, c)};
    const int now = field == ShiftField::Channel
                        ? FixedChannel(r.record)
                        : EventNumber(r.record, field == ShiftField::NoteNumber);
    if (now < min) {  // no such number (or the device's channel)
      ++plan.skipped;
      continue;
    }
    // Any control pushed out of range refuses the whole plan. For example, channel 15 moved by +3
    // gives 18, which is past 16, and nothing is kept.
    const long moved = static_cast<long>(now) + delta;
    if (moved < min || moved > max) {
      plan.error = ShortControlName(c) + " would get " + what + " " + std::to_string(moved) +
                   ", out of its range (" + Range(min, max) + ")" + kNothingChanged;
      plan.edit = {};
      return plan;
    }
    if (field == ShiftField::Channel)
      SetFixedChannel(r.record, static_cast<int>(moved));
    else
      MoveEventNumber(r.record, field == ShiftField::NoteNumber, static_cast<uint8_t>(moved));
    plan.edit.records.push_back(r);
  }
  // If every control was skipped or invalid, the plan is refused, naming what was missing.
  // `skipped` still holds its count.
  if (plan.edit.records.empty()) {
    plan.error = std::string("no selected control has a ") +
                 (field == ShiftField::Channel ? "fixed MIDI channel" : what);
    return plan;
  }
  plan.counts = CountChanges(lib, plan.edit);
  return plan;
}

}  // namespace krv
