/*
 * Checks and applies a batch of record and text edits to a Library. FindEditProblems reports each
 * entry whose place does not exist, or whose changed contents the device would refuse.
 * CountChanges replays the edit on a copy to count what really differs. ApplyLibraryEdit writes
 * only when the check finds nothing, and it does so inside one PendingStep. The two TextAt
 * overloads let group names and LCD texts share one path, keyed by kGroupNameText.
 */
#include "model/library_edit.h"

#include "model/check.h"
#include "model/library_diff.h"
#include "model/printable_text.h"
#include "model/value_ranges.h"

namespace krv {

namespace {

bool PlaceExists(int group, int control) {
  return IsValidGroup(group) && IsValidControl(control);
}

bool TextPlaceExists(int group, int control) {
  // A text place is the group-name marker or a control IsGroupControl accepts; TextAt indexes
  // without checking, so callers test this first.
  return IsValidGroup(group) && (control == kGroupNameText || IsGroupControl(control));
}

const std::string& TextAt(const Library& lib, const TextEdit& t) {
  return t.control == kGroupNameText ? lib.groupNames[static_cast<size_t>(t.group)]
                                     : LcdTextAt(lib, t.group, t.control);
}

std::string& TextAt(Library& lib, const TextEdit& t) {
  return t.control == kGroupNameText ? lib.groupNames[static_cast<size_t>(t.group)]
                                     : LcdTextAt(lib, t.group, t.control);
}

std::string TextPlace(int group, int control) {
  return control == kGroupNameText ? "group " + std::to_string(group) + " name"
                                   : ControlPlaceText(group, control) + " LCD text";
}

// Why the device would not take the text, or empty. A NUL would end the stored text early,
// so it is refused as any other character the display cannot show.
std::string TextFault(const TextEdit& t) {
  const bool name = t.control == kGroupNameText;
  const size_t limit = static_cast<size_t>(name ? kGroupNameLength : kLcdTextLength);
  const std::string shown = QuotedText(t.text);
  // Length is tested before characters, so a text that is both too long and unprintable reports
  // only its length.
  if (t.text.size() > limit)
    return shown + " has " + std::to_string(t.text.size()) + " characters, the device takes " +
           std::to_string(limit);
  const bool allowed = name ? GroupNameIsAllowed(t.text) : LcdTextIsAllowed(t.text);
  if (!allowed || t.text.find('\0') != std::string::npos)
    return shown + " has characters the LCD cannot show (space to ~ only)";
  return "";
}

}  // namespace

EditCounts CountChanges(const Library& lib, const LibraryEdit& edit) {
  // Later entries for the same place replace earlier ones: count what the end result changes.
  Library after = lib;
  EditCounts counts;
  // Unknown places are skipped here; FindEditProblems is where they are reported.
  for (const RecordEdit& r : edit.records)
    if (PlaceExists(r.group, r.control)) RecordAt(after, r.group, r.control) = r.record;
  for (const TextEdit& t : edit.texts)
    if (TextPlaceExists(t.group, t.control)) TextAt(after, t) = t.text;
  // Comparing the copy with the original counts end results, not entries: changing a record and
  // restoring it later in the same edit counts 0.
  for (int c = 0; c < kTransportCount; ++c)
    counts.records +=
        after.transport[static_cast<size_t>(c)] != lib.transport[static_cast<size_t>(c)];
  for (int g = 0; g < kGroupCount; ++g) {
    const auto gi = static_cast<size_t>(g);
    for (size_t i = 0; i < static_cast<size_t>(kGroupControlCount); ++i) {
      counts.records += after.controls[gi][i] != lib.controls[gi][i];
      counts.texts += after.lcdText[gi][i] != lib.lcdText[gi][i];
    }
    counts.texts += after.groupNames[gi] != lib.groupNames[gi];
  }
  return counts;
}

std::vector<EditProblem> FindEditProblems(const Library& lib, const LibraryEdit& edit) {
  std::vector<EditProblem> problems;
  for (const RecordEdit& r : edit.records) {
    if (!PlaceExists(r.group, r.control)) {
      problems.push_back({r.group, r.control,
                          "group " + std::to_string(r.group) + ", control " +
                              std::to_string(r.control) + ": no such control"});
      continue;
    }
    const ControlRecord& old = RecordAt(lib, r.group, r.control);
    if (old == r.record) continue;
    const int code = ClassifyRecord(r.record, r.control);
    // A refused record is reported only when its rule code differs from the old record's, so an
    // edit that keeps an existing fault is not blamed for it.
    if (!IsUsable(code) && code != ClassifyRecord(old, r.control))
      problems.push_back({r.group, r.control,
                          ControlPlaceText(r.group, r.control) + ": " +
                              CheckMessage(code, r.record.midiLength())});
  }
  for (const TextEdit& t : edit.texts) {
    if (!TextPlaceExists(t.group, t.control)) {
      problems.push_back({t.group, t.control,
                          "group " + std::to_string(t.group) + ", control " +
                              std::to_string(t.control) + ": has no LCD text"});
      continue;
    }
    if (TextAt(lib, t) == t.text) continue;
    if (const std::string fault = TextFault(t); !fault.empty())
      problems.push_back({t.group, t.control, TextPlace(t.group, t.control) + " " + fault});
  }
  return problems;
}

EditOutcome ApplyLibraryEdit(Library& lib, EditorState& ed, const std::string& name,
                             const LibraryEdit& edit, std::vector<EditProblem>* problems) {
  // The whole edit is checked before anything is written, so a refused edit leaves the library as
  // it was.
  std::vector<EditProblem> found = FindEditProblems(lib, edit);
  const bool refused = !found.empty();
  if (problems) *problems = std::move(found);
  if (refused) return EditOutcome::Refused;
  PendingStep step(lib, ed, name);
  // Writes follow edit order, so a later entry for a place wins; no place test is needed here
  // because any unknown place was refused above.
  for (const RecordEdit& r : edit.records) RecordAt(lib, r.group, r.control) = r.record;
  for (const TextEdit& t : edit.texts) TextAt(lib, t) = t.text;
  // Commit's result decides between Applied and Unchanged.
  return step.Commit(lib, ed) ? EditOutcome::Applied : EditOutcome::Unchanged;
}

}  // namespace krv
