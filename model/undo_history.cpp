#include "model/undo_history.h"

#include <cstring>

#include "model/editor_state.h"

namespace krv {

namespace {

constexpr size_t kFixedPart = (kTransportCount + kGroupCount * kGroupControlCount) * kRecordSize +
                              kGlobalsSize + kCurveCount * kCurveLength;

void PutBytes(std::string& out, const uint8_t* data, size_t size) {
  out.append(reinterpret_cast<const char*>(data), size);
}

// The length in 7-bit groups, lowest first, the top bit set on all but the last.
void PutText(std::string& out, const std::string& text) {
  size_t n = text.size();
  do {
    const uint8_t b = static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    out.push_back(static_cast<char>(b));
    n >>= 7;
  } while (n > 0);
  out += text;
}

class Reader {
 public:
  explicit Reader(const std::string& in) : m_in(in) {}
  bool Bytes(uint8_t* dest, size_t size) {
    if (m_in.size() - m_pos < size) return false;
    std::memcpy(dest, m_in.data() + m_pos, size);
    m_pos += size;
    return true;
  }
  bool Text(std::string& text) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
      if (m_pos >= m_in.size() || shift > 28) return false;
      const uint8_t b = static_cast<uint8_t>(m_in[m_pos++]);
      n |= static_cast<size_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (m_in.size() - m_pos < n) return false;
    text.assign(m_in, m_pos, n);
    m_pos += n;
    return true;
  }
  bool AtEnd() const { return m_pos == m_in.size(); }

 private:
  const std::string& m_in;
  size_t m_pos = 0;
};

}  // namespace

std::string PackLibrary(const Library& lib) {
  std::string out;
  out.reserve(kFixedPart + (kGroupCount * kGroupControlCount) * (1 + kLcdTextLength) +
              kGroupCount * (1 + kGroupNameLength));
  for (const ControlRecord& r : lib.transport) PutBytes(out, r.bytes.data(), r.bytes.size());
  for (const auto& group : lib.controls)
    for (const ControlRecord& r : group) PutBytes(out, r.bytes.data(), r.bytes.size());
  PutBytes(out, lib.globals.bytes.data(), lib.globals.bytes.size());
  for (const Curve& curve : lib.userCurves) PutBytes(out, curve.data(), curve.size());
  for (const auto& group : lib.lcdText)
    for (const std::string& text : group) PutText(out, text);
  for (const std::string& name : lib.groupNames) PutText(out, name);
  return out;
}

bool UnpackLibrary(const std::string& packed, Library& lib) {
  Library out;
  Reader in(packed);
  bool ok = true;
  for (ControlRecord& r : out.transport) ok = ok && in.Bytes(r.bytes.data(), r.bytes.size());
  for (auto& group : out.controls)
    for (ControlRecord& r : group) ok = ok && in.Bytes(r.bytes.data(), r.bytes.size());
  ok = ok && in.Bytes(out.globals.bytes.data(), out.globals.bytes.size());
  for (Curve& curve : out.userCurves) ok = ok && in.Bytes(curve.data(), curve.size());
  for (auto& group : out.lcdText)
    for (std::string& text : group) ok = ok && in.Text(text);
  for (std::string& name : out.groupNames) ok = ok && in.Text(name);
  if (!ok || !in.AtEnd()) return false;
  lib = std::move(out);
  return true;
}

// ---- the history ----

void UndoHistory::Push(Step step, const std::string& mergeKey) {
  // The step holds the library as it is before its change: an earlier step with the same
  // library changed nothing.
  DropUnchanged(step.library, step.hasFile ? &step.file : nullptr);
  if (!mergeKey.empty() && mergeKey == m_mergeKey && step.group == m_mergeGroup &&
      step.control == m_mergeControl && !m_undo.empty())
    return;  // the typing run goes on: its first step holds the library before it
  for (const Step& s : m_redo) m_bytes -= SizeOf(s);
  m_redo.clear();
  m_bytes += SizeOf(step);
  m_mergeKey = mergeKey;
  m_mergeGroup = step.group;
  m_mergeControl = step.control;
  m_undo.push_back(std::move(step));
  while (m_undo.size() > 1 && (m_undo.size() > kUndoStepLimit || m_bytes > kUndoByteLimit)) {
    m_bytes -= SizeOf(m_undo.front());
    m_undo.pop_front();
  }
  Notify();
}

void UndoHistory::DropUnchanged(const std::string& current, const UndoFile* file) {
  bool dropped = false;
  while (!m_undo.empty() && m_undo.back().library == current &&
         (!m_undo.back().hasFile || (file && m_undo.back().file == *file))) {
    m_bytes -= SizeOf(m_undo.back());
    m_undo.pop_back();
    m_mergeKey.clear();
    dropped = true;
  }
  if (dropped) Notify();
}

const UndoHistory::Step* UndoHistory::Move(std::deque<Step>& from, std::deque<Step>& to,
                                           Library& lib, UndoFile* file) {
  m_mergeKey.clear();
  if (from.empty()) return nullptr;
  Step step = std::move(from.back());
  from.pop_back();
  std::string now = PackLibrary(lib);
  m_bytes -= SizeOf(step);
  if (!UnpackLibrary(step.library, lib)) {  // cannot happen: the history packed it itself
    Notify();
    return nullptr;
  }
  step.library = std::move(now);
  if (step.hasFile && file) std::swap(step.file, *file);
  m_bytes += SizeOf(step);
  to.push_back(std::move(step));
  Notify();
  return &to.back();
}

const UndoHistory::Step* UndoHistory::Undo(Library& lib, UndoFile* file) {
  DropUnchanged(PackLibrary(lib), file);
  return Move(m_undo, m_redo, lib, file);
}

const UndoHistory::Step* UndoHistory::Redo(Library& lib, UndoFile* file) {
  return Move(m_redo, m_undo, lib, file);
}

void UndoHistory::Clear() {
  m_undo.clear();
  m_redo.clear();
  m_bytes = 0;
  m_mergeKey.clear();
  Notify();
}

// ---- steps of the commands and the editor ----

PendingStep::PendingStep(const Library& lib, const EditorState& ed, std::string name,
                         const UndoFile* file) {
  m_step.name = std::move(name);
  m_step.group = ed.currentGroup;
  m_step.control = ed.currentControl;
  m_step.library = PackLibrary(lib);
  if (file) {
    m_step.hasFile = true;
    m_step.file = *file;
  }
}

bool PendingStep::Commit(const Library& lib, EditorState& ed, const UndoFile* file) {
  std::string now = PackLibrary(lib);
  const bool fileChanged = m_step.hasFile && file && m_step.file != *file;
  if (now == m_step.library && !fileChanged) return false;
  ed.undo.Push(std::move(m_step));
  return true;
}

void RecordChange(const Library& lib, EditorState& ed, std::string name,
                  const std::string& mergeKey) {
  UndoHistory::Step step;
  step.name = std::move(name);
  step.group = ed.currentGroup;
  step.control = ed.currentControl;
  step.library = PackLibrary(lib);
  ed.undo.Push(std::move(step), mergeKey);
}

namespace {

std::string ShowStep(const UndoHistory::Step* step, EditorState& ed) {
  if (!step) return std::string();
  ed.currentGroup = step->group;
  ed.currentControl = step->control;
  ed.selection.assign(1, step->control);
  ed.modified = true;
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
