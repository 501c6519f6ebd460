#pragma once
// Changes to many controls at once: a series filled over the selected controls, controls
// copied into other groups, texts found and replaced over a group range, and numbers moved
// by a step. Each is planned first from the library as it is (what it would give, how many
// records and texts change, or why it is refused), so that a dialog or the tool can show it,
// then applied as one undo step through ApplyLibraryEdit.

#include <string>
#include <vector>

#include "model/library.h"
#include "model/library_edit.h"

namespace krv {

// The undo steps' names.
constexpr const char* kFillSeriesStep = "Fill series";
constexpr const char* kCopyToGroupsStep = "Copy to groups";
constexpr const char* kFindReplaceStep = "Find and replace";
constexpr const char* kRelativeChangeStep = "Relative change";

// The controls in the order the front panel shows them: row by row from the top, left to
// right within a row (control 5 where the hardware has it: the infrared sensor or the
// ribbon). Numbers outside 0..66 and repeats are left out.
std::vector<int> InPanelOrder(const std::vector<int>& controls, bool infrared);

// The controls a change to the selection acts on in `group`: the selection's controls in
// panel order, without the transport buttons outside group 0 (they belong to no group: a
// click cannot select them there).
std::vector<int> SelectedInPanelOrder(const std::vector<int>& selection, int group, bool infrared);

// What a change would do, worked out before it is made.
struct BulkPlan {
  LibraryEdit edit;
  // Why the change is refused (one message); empty when it may be made.
  std::string error;
  // Texts the device would not take (Find and replace lists each; error names them too).
  std::vector<std::string> offenders;
  EditCounts counts;  // records and texts that change
  // Fill series: the first and last values given, as the dialog shows them.
  std::string firstValue, lastValue;
  // Find and replace: one line per text that changes ("group 2, Knob 0 (...): lcd: "A" ->
  // "B"", 'group 2: name: "A" -> "B"').
  std::vector<std::string> changes;
  // Relative change: the controls left as they are because they have no such number.
  int skipped = 0;

  bool Ok() const { return error.empty(); }
};

// Applies a plan that is Ok as one undo step `name` (one of the names above): Refused when
// the plan is not Ok or the edit's check finds a problem (`problem`, when given, then says
// why: the plan's error or the check's first problem, with the count of the others).
EditOutcome ApplyPlan(Library& lib, EditorState& ed, const char* name, const BulkPlan& plan,
                      std::string* problem = nullptr);

// ---- Fill series ----

enum class SeriesField { CcNumber, NoteNumber, Channel, LcdText, MinValue, MaxValue };
struct SeriesFieldInfo {
  SeriesField field;
  const char* label;  // "CC number"
  int min;            // the values the field takes (an LCD text's number: any)
  int max;
};
// Every field a series fills, in the order a choice lists them.
const std::vector<SeriesFieldInfo>& SeriesFields();
const SeriesFieldInfo& SeriesFieldOf(SeriesField field);

// The LCD text pattern's placeholder for the series number ("Cutoff %n").
constexpr const char* kSeriesNumberMark = "%n";

struct SeriesRequest {
  SeriesField field = SeriesField::CcNumber;
  int start = 0;
  int step = 1;
  std::string pattern;  // LcdText: the text, each %n replaced by the control's number
};
// The i-th control of `controls` (taken as they are: pass them in panel order) gets start +
// i * step: the number (cc=, note=, as the tool sets them), the fixed channel, min or max
// value, or the pattern with that number. The transport buttons have no LCD text: an LCD
// series leaves them out. Refused (error, nothing planned) when a value leaves the field's
// range, a channel is set on a control whose string has no channel message, or there are no
// controls.
BulkPlan PlanFillSeries(const Library& lib, int group, const std::vector<int>& controls,
                        const SeriesRequest& request);

// ---- Copy to groups ----

// The records and LCD texts of `controls` of `fromGroup` (the group's controls 5..66 when
// empty; transport buttons are left out: every group shares them) into the same places of
// `toGroups` (fromGroup itself skipped). Refused for a group that does not exist, or when
// nothing is left to copy.
BulkPlan PlanCopyToGroups(const Library& lib, int fromGroup, const std::vector<int>& controls,
                          const std::vector<int>& toGroups);
// Groups first..last, both included (empty when first > last).
std::vector<int> GroupSpan(int first, int last);

// ---- Find and replace ----

struct ReplaceRequest {
  std::string find;
  std::string replace;
  bool matchCase = false;
  bool wholeWords = false;  // a match neither follows nor precedes a letter, digit or _
  bool lcdTexts = true;
  bool groupNames = true;
};
// Every occurrence of `find` in the LCD texts (controls 5..66) and group names of groups
// first..last replaced, one change line per text. Refused when `find` is empty, the range is
// bad, or a changed text is longer than the device takes or has characters it cannot show
// (then `offenders` lists every such text and `error` says how many).
BulkPlan PlanFindReplace(const Library& lib, int firstGroup, int lastGroup,
                         const ReplaceRequest& request);

// ---- Relative change ----

enum class ShiftField { CcNumber, NoteNumber, Channel };
// Every control of `controls` in `group` whose standard event is a control change (note:
// a note; Channel: whose string has a fixed channel) gets its number (channel) moved by
// `delta`; the others are skipped and counted. Refused when any would leave 0..127 (1..16),
// or when no control has such a number.
BulkPlan PlanRelativeChange(const Library& lib, int group, const std::vector<int>& controls,
                            ShiftField field, int delta);

}  // namespace krv
