#pragma once
// The undo history of the library. Before each change the user makes, the library as it
// was is kept with a short name for the change and the group and control it was made
// at; Undo gives that library back, Redo takes the change again. Selection, pages,
// device state and preferences are not part of it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

struct EditorState;

// A step keeps only the parts of the library its change touched: a field of a few
// controls takes tens of bytes, a whole library (New, Open, Load default) about 60 KB.
constexpr size_t kUndoStepLimit = 200;
// The history's bytes stay below this, so that the editor keeps within its memory goal
// even when every step replaced the whole library (about 35 such steps).
constexpr size_t kUndoByteLimit = 2u << 20;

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

// The parts (records, LCD texts, group names, globals, curves) in which two libraries
// differ, with the values of one of them.
class LibraryDelta {
 public:
  // The parts in which `from` and `to` differ, holding from's values.
  static LibraryDelta Between(const Library& from, const Library& to);
  bool Empty() const { return m_records.empty() && m_texts.empty() && !m_hasGlobals && !m_curves; }
  // Puts the delta's values into lib and keeps lib's values of the same parts instead:
  // done twice, both are as they were.
  void SwapWith(Library& lib);
  size_t Bytes() const;

 private:
  std::vector<uint16_t> m_records;  // 0..4 the transport, then 5 + 62 g + (c - 5)
  std::string m_recordBytes;        // 32 bytes each
  std::vector<uint16_t> m_texts;    // the LCD texts 62 g + (c - 5), then the group names
  std::string m_textBytes;          // each text after its length
  bool m_hasGlobals = false;
  GlobalParameters m_globals;
  uint8_t m_curves = 0;  // bit i: user curve i + 1
  std::string m_curveBytes;
};

class UndoHistory {
 public:
  struct Step {
    std::string name;  // "Clear group 3"
    int group = 0;     // where the change was made: shown again by Undo and Redo
    int control = 0;
    LibraryDelta delta;  // the parts it changed: as before on the undo side, after on redo
    bool hasFile = false;
    UndoFile file;
    uint64_t id = 0;  // the library state the step leads to; never reused
  };

  // Before a change whose end nothing reports (an editor field): the whole library is
  // kept until the next step, Undo or Redo, which reduces it to the parts that changed;
  // a change that changed nothing leaves no step. A step with a merge key that follows an
  // open step with the same key at the same group and control is part of it: a typing
  // run undoes as one step. The redo side is emptied.
  void Begin(const Library& lib, std::string name, int group, int control,
             const std::string& mergeKey = {});
  // A command's finished step (its delta known); the redo side is emptied.
  void Push(Step step);
  // Reduces an open step to the parts of lib that changed since it began.
  void Settle(const Library& lib);
  // Ends a typing run (the field lost the focus).
  void EndMerge() { m_mergeKey.clear(); }

  // The library as it is now is what was last saved or opened: an open step is settled
  // and its typing run ended, so that the next keystroke is a change of its own.
  void MarkSaved(const Library& lib);
  // The library differs from what was last saved or opened: it is not in the state it
  // was marked saved in. Undoing back to that state clears it, redoing sets it again;
  // once that state is gone from the history (dropped, or a new change made after
  // undoing past it) it stays set until the next save.
  bool Modified() const { return State() != m_savedState; }
  // The library belongs to no saved file (New, a library made from a backup or an
  // import): it counts as modified until it is saved, whatever Undo and Redo do.
  void MarkUnsaved();

  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  // The name of the step Undo (Redo) would take back, empty when there is none.
  std::string UndoName() const { return m_undo.empty() ? std::string() : m_undo.back().name; }
  std::string RedoName() const { return m_redo.empty() ? std::string() : m_redo.back().name; }

  // Undo: lib (and *file, for a step that carries one) take the top step's contents, and
  // the step keeps what they held and moves to the redo side; Redo the other way. Null
  // when there is nothing to undo (redo); the step moved otherwise.
  const Step* Undo(Library& lib, UndoFile* file);
  const Step* Redo(Library& lib, UndoFile* file);

  void Clear();
  size_t UndoCount() const { return m_undo.size(); }
  size_t RedoCount() const { return m_redo.size(); }
  // The bytes the steps hold, an open step's whole library included.
  size_t Bytes() const;

  // Called after every change of the history (the window names the steps in its menu).
  void SetListener(std::function<void()> listener) { m_listener = std::move(listener); }
  const std::function<void()>& Listener() const { return m_listener; }

 private:
  void Add(Step step);
  // The library state the history stands at: the top step's, or the state below the
  // oldest step when every step is undone.
  uint64_t State() const { return m_undo.empty() ? m_baseState : m_undo.back().id; }
  void DropOldest();
  const Step* Move(std::deque<Step>& from, std::deque<Step>& to, Library& lib, UndoFile* file);
  void Notify() {
    if (m_listener) m_listener();
  }

  std::deque<Step> m_undo;  // oldest first
  std::deque<Step> m_redo;  // the next to redo last
  size_t m_stepBytes = 0;
  // The library before the top step, while it is open (shared, so that an editor state
  // can still be copied).
  std::shared_ptr<const Library> m_open;
  uint64_t m_nextState = 1;
  uint64_t m_baseState = 0;   // the library before the oldest step kept
  uint64_t m_savedState = 0;  // the library as last saved or opened
  std::string m_mergeKey;     // the open typing run, empty when none
  int m_mergeGroup = -1, m_mergeControl = -1;
  std::function<void()> m_listener;
};

// A command's step: the library as it was, taken before the command runs, and kept only
// when the command changed something, so a failed or cancelled command leaves no step.
class PendingStep {
 public:
  // `file`: the file state before the command, for the file commands; null otherwise.
  PendingStep(const Library& lib, EditorState& ed, std::string name,
              const UndoFile* file = nullptr);
  // Keeps the step when lib (or the file state) differs from what it was. True when kept.
  bool Commit(const Library& lib, EditorState& ed, const UndoFile* file = nullptr);

 private:
  Library m_before;
  UndoHistory::Step m_step;
};

// Before an editor change that has no end of its own to compare with: the library as it
// is now becomes the step `name`. Typing in one field passes the field as `mergeKey`.
void RecordChange(const Library& lib, EditorState& ed, std::string name,
                  const std::string& mergeKey = {});

// Undo and Redo of the library: the library (and *file, for a file command's step) as
// the step holds it, the step's group and control current and the only selected one.
// The name of the step, or empty when there was nothing to undo (redo).
std::string UndoChange(Library& lib, EditorState& ed, UndoFile* file);
std::string RedoChange(Library& lib, EditorState& ed, UndoFile* file);

}  // namespace krv
