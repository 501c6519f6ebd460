/*
 * Keeps the library's undo and redo sides as steps that hold only the parts of the library a
 * change touched. LibraryDelta::Between compares two libraries part by part and stores the values
 * of the first. SwapWith exchanges those values with a library, so one delta serves both Undo and
 * Redo. A step comes either finished from PendingStep::Commit through Push, or opened by
 * RecordChange through Begin with a whole library copy, which Settle later reduces to a delta.
 * Each step's id names the state it leads to, which Modified compares with the saved state; the
 * oldest steps are dropped to keep within the count and byte limits.
 */
#include "model/undo_history.h"

#include <algorithm>
#include <cstring>

#include "model/editor_state.h"
#include "model/selection.h"

namespace krv {

namespace {

constexpr int kRecordCount = kTransportCount + kGroupCount * kGroupControlCount;
constexpr int kLcdTextCount = kGroupCount * kGroupControlCount;
constexpr int kTextCount = kLcdTextCount + kGroupCount;

// Records are numbered flat: the transport records first, then index kTransportCount + g *
// kGroupControlCount + k is controls[g][k].
ControlRecord& RecordByIndex(Library& lib, int i) {
  if (i < kTransportCount) return lib.transport[i];
  i -= kTransportCount;
  return lib.controls[i / kGroupControlCount][i % kGroupControlCount];
}
const ControlRecord& RecordByIndex(const Library& lib, int i) {
  // The mutable overload only picks a reference, so nothing is written through the cast.
  return RecordByIndex(const_cast<Library&>(lib), i);
}

std::string& TextByIndex(Library& lib, int i) {
  // Indices from kLcdTextCount on are group names; below it, i / kGroupControlCount is the group
  // and i % kGroupControlCount the control.
  if (i >= kLcdTextCount) return lib.groupNames[i - kLcdTextCount];
  return lib.lcdText[i / kGroupControlCount][i % kGroupControlCount];
}
const std::string& TextByIndex(const Library& lib, int i) {
  return TextByIndex(const_cast<Library&>(lib), i);
}

// The length in 7-bit groups, lowest first, the top bit set on all but the last.
void PutText(std::string& out, const std::string& text) {
  size_t n = text.size();
  do {
    // For a length of 200, the first byte is 72 | 0x80 and the second is 1. For an empty text, the
    // do-while still writes one zero byte.
    out.push_back(static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    n >>= 7;
  } while (n > 0);
  out += text;
}

// The next text of a blob that PutText wrote.
std::string TakeText(const std::string& in, size_t& pos) {
  size_t n = 0;
  for (int shift = 0; pos < in.size(); shift += 7) {
    const uint8_t b = static_cast<uint8_t>(in[pos++]);
    n |= static_cast<size_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // A length read past the blob's end is clamped to the bytes left, so substr stays within the
  // input.
  n = std::min(n, in.size() - pos);
  std::string text = in.substr(pos, n);
  pos += n;
  return text;
}

}  // namespace

// ---- the parts in which two libraries differ ----

LibraryDelta LibraryDelta::Between(const Library& from, const Library& to) {
  LibraryDelta d;
  // Record bytes are appended in the order of m_records. SwapWith reads the k-th one at k *
  // kRecordSize.
  for (int i = 0; i < kRecordCount; ++i) {
    const ControlRecord& r = RecordByIndex(from, i);
    if (r == RecordByIndex(to, i)) continue;
    d.m_records.push_back(static_cast<uint16_t>(i));
    d.m_recordBytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  }
  for (int i = 0; i < kTextCount; ++i) {
    const std::string& text = TextByIndex(from, i);
    if (text == TextByIndex(to, i)) continue;
    d.m_texts.push_back(static_cast<uint16_t>(i));
    PutText(d.m_textBytes, text);
  }
  // The globals are kept whole when any part of them differs.
  if (from.globals != to.globals) {
    d.m_hasGlobals = true;
    d.m_globals = from.globals;
  }
  for (int c = 0; c < kCurveCount; ++c)
    if (from.userCurves[c] != to.userCurves[c]) {
      // Curves are appended in ascending c. SwapWith walks the bits in the same order to find each
      // curve's bytes.
      d.m_curves |= 1 << c;
      d.m_curveBytes.append(reinterpret_cast<const char*>(from.userCurves[c].data()), kCurveLength);
    }
  // Bytes counts capacities, so trimming makes a step kept in the history count only what it
  // holds.
  d.m_records.shrink_to_fit();
  d.m_texts.shrink_to_fit();
  d.m_recordBytes.shrink_to_fit();
  d.m_textBytes.shrink_to_fit();
  return d;
}

// Lib's current values go into fresh buffers as the delta's values are written in. The buffers
// then replace the delta's, in the same order under the same index lists, so a second call
// restores both sides.
void LibraryDelta::SwapWith(Library& lib) {
  std::string records, texts, curves;
  records.reserve(m_recordBytes.size());
  for (size_t k = 0; k < m_records.size(); ++k) {
    ControlRecord& r = RecordByIndex(lib, m_records[k]);
    records.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    std::memcpy(r.bytes.data(), m_recordBytes.data() + k * kRecordSize, kRecordSize);
  }
  size_t pos = 0;
  for (const uint16_t i : m_texts) {
    std::string& text = TextByIndex(lib, i);
    // Texts differ in length, so lib's old texts are written to a new blob, while pos walks the
    // old blob in the order Between wrote it.
    PutText(texts, text);
    text = TakeText(m_textBytes, pos);
  }
  if (m_hasGlobals) std::swap(m_globals, lib.globals);
  size_t at = 0;
  for (int c = 0; c < kCurveCount; ++c)
    if (m_curves & (1 << c)) {
      Curve& curve = lib.userCurves[c];
      curves.append(reinterpret_cast<const char*>(curve.data()), kCurveLength);
      std::memcpy(curve.data(), m_curveBytes.data() + at, kCurveLength);
      at += kCurveLength;
    }
  texts.shrink_to_fit();
  m_recordBytes.swap(records);
  m_textBytes.swap(texts);
  m_curveBytes.swap(curves);
}

size_t LibraryDelta::Bytes() const {
  return sizeof(*this) + m_records.capacity() * sizeof(uint16_t) + m_recordBytes.capacity() +
         m_texts.capacity() * sizeof(uint16_t) + m_textBytes.capacity() + m_curveBytes.capacity();
}

// ---- the history ----

namespace {

// delta.Bytes already counts sizeof(delta), which sizeof(s) also holds, so it is subtracted once.
size_t SizeOf(const UndoHistory::Step& s) {
  return sizeof(s) + s.name.capacity() + s.file.libraryFileName.capacity() + s.delta.Bytes() -
         sizeof(s.delta);
}

// What a whole library held for an open step takes.
size_t SizeOf(const Library& lib) {
  // Only LCD text capacities above 15 are added; smaller ones are counted as held within
  // sizeof(lib).
  size_t n = sizeof(lib);
  for (const auto& group : lib.lcdText)
    for (const std::string& text : group) n += text.capacity() > 15 ? text.capacity() : 0;
  return n;
}

}  // namespace

size_t UndoHistory::Bytes() const {
  return m_stepBytes + (m_open ? SizeOf(*m_open) : 0);
}

void UndoHistory::Begin(const Library& lib, std::string name, int group, int control,
                        const std::string& mergeKey) {
  // Within a typing run, the open copy still holds the library from before the run's first
  // keystroke, so the whole run settles into one delta.
  if (m_open && !mergeKey.empty() && mergeKey == m_mergeKey && group == m_mergeGroup &&
      control == m_mergeControl)
    return;  // the typing run goes on: its step holds the library before it
  // The previous open step gets its delta against the library as it is now, before m_open is
  // replaced.
  Settle(lib);
  Step step;
  step.name = std::move(name);
  step.group = group;
  step.control = control;
  // The new step goes in with an empty delta, and the whole copy counts in Bytes until Settle.
  m_open = std::make_shared<const Library>(lib);
  Add(std::move(step));
  m_mergeKey = mergeKey;
  m_mergeGroup = group;
  m_mergeControl = control;
  Notify();
}

void UndoHistory::Push(Step step) {
  // A pushed step ends any typing run, so the next keystroke opens a step of its own.
  m_mergeKey.clear();
  Add(std::move(step));
  Notify();
}

// On the undo side, the redo side emptied, the oldest steps dropped beyond the bounds.
void UndoHistory::Add(Step step) {
  // The discarded redo steps' bytes leave the total before the steps go.
  for (const Step& s : m_redo) m_stepBytes -= SizeOf(s);
  m_redo.clear();
  // Clear and MarkUnsaved draw ids from the same counter, so no id is handed out twice.
  step.id = m_nextState++;
  m_stepBytes += SizeOf(step);
  m_undo.push_back(std::move(step));
  // At least one step stays even above the limits. Bytes includes an open library, so a large open
  // step can push out older steps.
  while (m_undo.size() > 1 && (m_undo.size() > kUndoStepLimit || Bytes() > kUndoByteLimit))
    DropOldest();
}

// The library before the dropped step can no longer be reached: the state below the
// oldest step becomes the dropped step's own.
void UndoHistory::DropOldest() {
  m_stepBytes -= SizeOf(m_undo.front());
  // With ids 4, 5 and 6 kept, dropping 4 makes the base 4. Undoing 5 and 6 then leaves State() at
  // 4, the library after the dropped step.
  m_baseState = m_undo.front().id;
  m_undo.pop_front();
}

void UndoHistory::MarkSaved(const Library& lib) {
  Settle(lib);
  m_mergeKey.clear();
  m_savedState = State();
  Notify();
}

void UndoHistory::MarkUnsaved() {
  // No step id ever equals this value, so Modified stays true until MarkSaved.
  m_savedState = m_nextState++;  // a state no step will ever lead to
  Notify();
}

void UndoHistory::Settle(const Library& lib) {
  if (!m_open) return;
  LibraryDelta delta = LibraryDelta::Between(*m_open, lib);
  m_open.reset();
  Step& top = m_undo.back();
  // The top step's size is taken out first and added back with its real delta below.
  m_stepBytes -= SizeOf(top);
  if (delta.Empty()) {  // a change that changed nothing
    // The step's id is not reused, and the typing run ends, so the next keystroke starts afresh.
    m_undo.pop_back();
    m_mergeKey.clear();
    Notify();
    return;
  }
  top.delta = std::move(delta);
  m_stepBytes += SizeOf(top);
  while (m_undo.size() > 1 && Bytes() > kUndoByteLimit) DropOldest();
}

const UndoHistory::Step* UndoHistory::Move(std::deque<Step>& from, std::deque<Step>& to,
                                           Library& lib, UndoFile* file) {
  // Settling can pop an open step that changed nothing, so the side may be empty only after it.
  Settle(lib);
  m_mergeKey.clear();
  if (from.empty()) return nullptr;
  to.push_back(std::move(from.back()));
  from.pop_back();
  Step& step = to.back();
  // Swapping changes the delta's buffers, so the step's size is counted again afterwards.
  m_stepBytes -= SizeOf(step);
  step.delta.SwapWith(lib);
  m_stepBytes += SizeOf(step);
  // The file moves only for a step that carries one and when the caller passes somewhere to put
  // it.
  if (step.hasFile && file) std::swap(step.file, *file);
  Notify();
  return &step;
}

const UndoHistory::Step* UndoHistory::Undo(Library& lib, UndoFile* file) {
  return Move(m_undo, m_redo, lib, file);
}

const UndoHistory::Step* UndoHistory::Redo(Library& lib, UndoFile* file) {
  return Move(m_redo, m_undo, lib, file);
}

// The history goes, the library stays as it is: a library with unsaved changes keeps
// them marked (its saved state can no longer be reached), one without stays unmarked.
void UndoHistory::Clear() {
  // Modified is read first, because clearing the steps changes State().
  const bool modified = Modified();
  m_undo.clear();
  m_redo.clear();
  m_open.reset();
  m_stepBytes = 0;
  m_mergeKey.clear();
  m_baseState = m_nextState++;
  // An unmodified library gets its saved state equal to the new base, so Modified is false. A
  // modified one gets a fresh id that nothing reaches.
  m_savedState = modified ? m_nextState++ : m_baseState;
  Notify();
}

// ---- steps of the commands and the editor ----

PendingStep::PendingStep(const Library& lib, EditorState& ed, std::string name,
                         const UndoFile* file)
    : m_before(lib) {
  // m_before is already copied at this point. Settling here keeps a pending typing step from
  // absorbing the command's change.
  ed.undo.Settle(lib);  // an open step ends where the command begins
  m_step.name = std::move(name);
  m_step.group = ed.currentGroup;
  m_step.control = ed.currentControl;
  if (file) {
    m_step.hasFile = true;
    m_step.file = *file;
  }
}

bool PendingStep::Commit(const Library& lib, EditorState& ed, const UndoFile* file) {
  m_step.delta = LibraryDelta::Between(m_before, lib);
  // A changed file counts even when the library is unchanged, so a step is kept when only the file
  // state differs.
  const bool fileChanged = m_step.hasFile && file && m_step.file != *file;
  // Nothing is pushed, so the redo side stays as it was.
  if (m_step.delta.Empty() && !fileChanged) return false;
  ed.undo.Push(std::move(m_step));
  return true;
}

void RecordChange(const Library& lib, EditorState& ed, std::string name,
                  const std::string& mergeKey) {
  ed.undo.Begin(lib, std::move(name), ed.currentGroup, ed.currentControl, mergeKey);
}

namespace {

std::string ShowStep(const UndoHistory::Step* step, EditorState& ed) {
  if (!step) return std::string();
  ed.currentGroup = step->group;
  SelectOnly(ed, step->control);
  return step->name;
}

}  // namespace

std::string UndoChange(Library& lib, EditorState& ed, UndoFile* file) {
  return ShowStep(ed.undo.Undo(lib, file), ed);
}

std::string RedoChange(Library& lib, EditorState& ed, UndoFile* file) {
  return ShowStep(ed.undo.Redo(lib, file), ed);
}

}  // namespace krv
