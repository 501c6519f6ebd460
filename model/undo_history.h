#pragma once
// The undo history of the library. Before each change the user makes, the library as it
// was is kept with a short name for the change and the group and control it was made
// at; Undo gives that library back, Redo takes the change again. Selection, pages,
// device state and preferences are not part of it.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

struct EditorState;

// A step keeps one whole library, packed (PackLibrary: about 42 KB of records, globals and
// curves and up to 22 KB of texts). 200 steps are at most about 13 MB.
constexpr size_t kUndoStepLimit = 200;
// Also a bound in bytes, which only long texts can reach before the step limit.
constexpr size_t kUndoByteLimit = 16u << 20;

// The file a library belongs to. The steps of the file commands (New, Open, Import, Load
// default) carry it, so that undoing an Open gives back the library with the name it
// belonged to: a Save after the Undo then writes it where it came from, not over the
// file that was opened.
struct UndoFile {
  std::string libraryFileName;
  bool defaultsLoaded = false;

  bool operator==(const UndoFile& o) const {
    return libraryFileName == o.libraryFileName && defaultsLoaded == o.defaultsLoaded;
  }
  bool operator!=(const UndoFile& o) const { return !(*this == o); }
};

// The whole library as bytes: every record, the globals and the curves as they are, then
// every LCD text and group name with its length, so that texts of any length and with
// any bytes come back exactly.
std::string PackLibrary(const Library& lib);
// False, with lib unchanged, when `packed` is not what PackLibrary makes.
bool UnpackLibrary(const std::string& packed, Library& lib);

class UndoHistory {
 public:
  struct Step {
    std::string name;  // "Clear group 3"
    int group = 0;     // where the change was made: shown again by Undo and Redo
    int control = 0;
    std::string library;  // packed: before the change on the undo side, after on the redo side
    bool hasFile = false;
    UndoFile file;
  };

  // Keeps `step` (the library before a change) on the undo side and empties the redo side;
  // beyond the bounds the oldest steps go. A step with a merge key that follows a step
  // with the same key at the same group and control, with no other step, Undo or EndMerge
  // between them, is not kept: a typing run undoes as one step. Before that, a top step
  // whose library equals the new step's (a change that changed nothing) is dropped.
  void Push(Step step, const std::string& mergeKey = {});
  // Ends a typing run (the field lost the focus).
  void EndMerge() { m_mergeKey.clear(); }

  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  // The name of the step Undo (Redo) would take back, empty when there is none.
  std::string UndoName() const { return m_undo.empty() ? std::string() : m_undo.back().name; }
  std::string RedoName() const { return m_redo.empty() ? std::string() : m_redo.back().name; }

  // Undo: lib (and *file, for a step that carries one) take the top step's contents, and
  // the step keeps what they held and moves to the redo side; Redo the other way. Steps
  // that changed nothing are passed over. Null when there is nothing to undo (redo); the
  // step moved otherwise.
  const Step* Undo(Library& lib, UndoFile* file);
  const Step* Redo(Library& lib, UndoFile* file);

  void Clear();
  size_t UndoCount() const { return m_undo.size(); }
  size_t RedoCount() const { return m_redo.size(); }
  // The bytes the steps hold.
  size_t Bytes() const { return m_bytes; }

  // Called after every change of the history (the window names the steps in its menu).
  void SetListener(std::function<void()> listener) { m_listener = std::move(listener); }

 private:
  const Step* Move(std::deque<Step>& from, std::deque<Step>& to, Library& lib, UndoFile* file);
  void DropUnchanged(const std::string& current, const UndoFile* file);
  static size_t SizeOf(const Step& s) { return s.library.size() + s.name.size(); }
  void Notify() {
    if (m_listener) m_listener();
  }

  std::deque<Step> m_undo;  // oldest first
  std::deque<Step> m_redo;  // the next to redo last
  size_t m_bytes = 0;
  std::string m_mergeKey;  // the open typing run, empty when none
  int m_mergeGroup = -1, m_mergeControl = -1;
  std::function<void()> m_listener;
};

// A command's step: the library as it was, taken before the command runs, and kept only
// when the command changed something, so a failed or cancelled command leaves no step.
class PendingStep {
 public:
  // `file`: the file state before the command, for the file commands; null otherwise.
  PendingStep(const Library& lib, const EditorState& ed, std::string name,
              const UndoFile* file = nullptr);
  // Keeps the step when lib (or the file state) differs from what it was. True when kept.
  bool Commit(const Library& lib, EditorState& ed, const UndoFile* file = nullptr);

 private:
  UndoHistory::Step m_step;
};

// Before an editor change that has no end of its own to compare with: keeps the library
// as it is now as the step `name`. Typing in one field passes the field as `mergeKey`.
void RecordChange(const Library& lib, EditorState& ed, std::string name,
                  const std::string& mergeKey = {});

// Undo and Redo of the library: the library (and *file, for a file command's step) as
// the step holds it, the step's group and control current and the only selected one,
// `modified` set. The name of the step, or empty when there was nothing to undo (redo).
std::string UndoChange(Library& lib, EditorState& ed, UndoFile* file);
std::string RedoChange(Library& lib, EditorState& ed, UndoFile* file);

}  // namespace krv
