#pragma once
// A change of many records and texts made as one step: the records and LCD texts (or group
// names) it gives, checked as an edit of one field is, and applied as one named undo step
// that the modified state follows. The changes to many controls of the editor and the tool
// build one and apply it here.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/editor_state.h"
#include "model/library.h"

namespace krv {

// The text of a TextEdit that is the group's name rather than a control's LCD text.
constexpr int kGroupNameText = -1;

struct RecordEdit {
  int group;    // any group for the transport buttons 0..4
  int control;  // 0..66
  ControlRecord record;
};
struct TextEdit {
  int group;
  int control;  // 5..66: the control's LCD text; kGroupNameText: the group's name
  std::string text;
};

struct LibraryEdit {
  std::vector<RecordEdit> records;
  std::vector<TextEdit> texts;

  bool Empty() const { return records.empty() && texts.empty(); }
};

// How many records and how many texts (LCD texts and group names) of `lib` the edit
// changes: those it gives other contents than they hold.
struct EditCounts {
  int records = 0;
  int texts = 0;
};
EditCounts CountChanges(const Library& lib, const LibraryEdit& edit);

// One record or text of an edit that the device would not take.
struct EditProblem {
  int group;
  int control;       // kGroupNameText for a group name
  std::string text;  // "group 2, Knob 0 (row 0 - col 0): LCD text "...": 17 characters, ..."
};
// Every record or text the edit changes that the device would not take, in the edit's
// order: a record the parameter check refuses with a rule it did not break before, an LCD
// text over 16 characters or with characters the LCD cannot show, a group name over 14
// characters or likewise; and a place that does not exist. Empty when the edit may go.
std::vector<EditProblem> FindEditProblems(const Library& lib, const LibraryEdit& edit);

enum class EditOutcome {
  Applied,    // the library changed: one undo step `name`, the library modified
  Unchanged,  // the edit gives what the library holds: no step
  Refused,    // FindEditProblems found something: the library is as it was
};
// Checks the edit, then writes its records and texts in order as one undo step named
// `name` ("Fill series"), taken at the editor's current group and control. `problems`
// (when given) receives what FindEditProblems found.
EditOutcome ApplyLibraryEdit(Library& lib, EditorState& ed, const std::string& name,
                             const LibraryEdit& edit, std::vector<EditProblem>* problems = nullptr);

}  // namespace krv
