/*
 * Builds the default and empty library contents and runs the control and group clipboard commands.
 * ResetRecords, LoadDefault and the empty-library helpers overwrite records, LCD texts, group
 * names, globals and user curves directly. The clipboard commands that change the library wrap
 * their writes in a PendingStep, opened before the change and committed after it, so each command
 * is one named undo step.
 */
#include "model/defaults.h"

#include <cstdio>

namespace krv {

int DefaultControlNumber(int group, int control) {
  // Group 3, control 10 gives 34; group 15, control 65 gives 185 mod 128 = 57.
  return (control + 8 * group) % 128;
}

void DefaultRecord(ControlRecord& r, int group, int control, bool withContent) {
  if (!withContent) {
    // Bytes 0..11 cover the settings and the first MIDI string byte, so IsUndefined holds
    // afterwards; bytes 12..31 are left as they were.
    for (int i = 0; i <= 11; ++i) r.bytes[i] = 0;
    return;
  }
  const auto n = static_cast<uint8_t>(DefaultControlNumber(group, control));
  // In byte order: standard number n, byte 1, curve 0, length 3, channel at position 1, value at
  // position 3, no second value, range 0..127, no checksum and no chain, then the string 0xB0 n
  // 0x00. Bytes 14..31 keep their old contents.
  const uint8_t head[14] = {n, kByte1AllOutputsLatched, 0, 3, 1, 3, 0, 0, 127, 0, 0, 0xB0, n, 0x00};
  for (int i = 0; i < 14; ++i) r.bytes[i] = head[i];
}

std::string DefaultLcdText(int group, int control, bool withContent) {
  if (!withContent) return "";
  char text[16];
  // Group 3, control 10 gives "    CC # 034".
  std::snprintf(text, sizeof text, "    CC # %03d", DefaultControlNumber(group, control));
  return text;
}

std::string DefaultGroupName(int group) {
  char name[16];
  std::snprintf(name, sizeof name, "   Group %02d   ", group);
  return name;
}

GlobalParameters DefaultGlobals(bool withContent, Version firmware) {
  GlobalParameters g;
  if (!withContent) return g;
  g.bytes[0] = 0x0F;
  g.bytes[1] = 0x02;
  g.bytes[3] = 0x1C;
  // Firmware that keeps one analog mode for all controls starts in Hook mode.
  g.bytes[4] = 0x11;
  if (UsesAnalogHookOld(firmware)) g.setAnalogHookOld(true);
  g.bytes[5] = 0x01;
  g.bytes[11] = 1;
  g.bytes[32] = 100;
  return g;
}

Curve DefaultCurve(bool withContent) {
  Curve c{};
  if (withContent)
    for (int i = 0; i < kCurveLength; ++i) c[i] = static_cast<uint8_t>(i);
  return c;
}

void ResetRecords(Library& lib, bool withContent) {
  // Transport records are numbered as group 0's and have no LCD text; every group resets its
  // controls from kFirstGroupControl on, each with its text.
  for (int i = 0; i < kTransportCount; ++i) DefaultRecord(lib.transport[i], 0, i, withContent);
  for (int g = 0; g < kGroupCount; ++g)
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      DefaultRecord(RecordAt(lib, g, c), g, c, withContent);
      LcdTextAt(lib, g, c) = DefaultLcdText(g, c, withContent);
    }
}

void LoadDefault(Library& lib, EditorState& ed) {
  ResetRecords(lib, true);
  for (int g = 0; g < kGroupCount; ++g) lib.groupNames[g] = DefaultGroupName(g);
  lib.globals = DefaultGlobals(true, ed.firmwareVersion);
  for (auto& curve : lib.userCurves) curve = DefaultCurve(true);
}

static void EmptyLibrary(Library& lib, const std::string& groupName) {
  ResetRecords(lib, false);
  for (auto& name : lib.groupNames) name = groupName;
  lib.globals = GlobalParameters{};
  for (auto& curve : lib.userCurves) curve = DefaultCurve(false);
}

void NewLibrary(Library& lib) {
  EmptyLibrary(lib, "");
}

void StartupLibrary(Library& lib) {
  EmptyLibrary(lib, " ");
}

void CopyControl(const Library& lib, EditorState& ed) {
  const int c = ed.currentControl;
  ed.clipRecord = RecordAt(lib, ed.currentGroup, c);
  if (IsGroupControl(c)) ed.clipLcdText = LcdTextAt(lib, ed.currentGroup, c);
  ed.controlClipFilled = true;
}

// The name of a clipboard command's undo step: "Clear group 3".
static std::string StepName(const char* command, int number) {
  return std::string(command) + " " + std::to_string(number);
}

void PasteControl(Library& lib, EditorState& ed) {
  const int c = ed.currentControl;
  // The step is opened before the record is written and committed afterwards, so the whole change
  // falls inside one step, named for example "Paste control 9".
  PendingStep step(lib, ed, StepName("Paste control", c));
  RecordAt(lib, ed.currentGroup, c) = ed.clipRecord;
  if (IsGroupControl(c)) LcdTextAt(lib, ed.currentGroup, c) = ed.clipLcdText;
  step.Commit(lib, ed);
}

void ClearControl(Library& lib, EditorState& ed) {
  const int c = ed.currentControl;
  PendingStep step(lib, ed, StepName("Clear control", c));
  DefaultRecord(RecordAt(lib, ed.currentGroup, c), ed.currentGroup, c, false);
  if (IsGroupControl(c)) LcdTextAt(lib, ed.currentGroup, c).clear();
  step.Commit(lib, ed);
}

void CopyGroup(EditorState& ed) {
  ed.clipGroup = ed.currentGroup;
  ed.groupClipFilled = true;
}

void PasteGroup(Library& lib, EditorState& ed) {
  const int from = ed.clipGroup, to = ed.currentGroup;
  PendingStep step(lib, ed, StepName("Paste group", to));
  // Pasting a group onto itself copies nothing, but the step is still opened and committed. Group
  // names and transport records are never pasted.
  if (from != to) {
    lib.controls[to] = lib.controls[from];
    lib.lcdText[to] = lib.lcdText[from];
  }
  step.Commit(lib, ed);
}

void ClearGroup(Library& lib, EditorState& ed) {
  const int g = ed.currentGroup;
  PendingStep step(lib, ed, StepName("Clear group", g));
  // Group 0 also owns the transport records, as ResetRecords numbers them, so clearing group 0
  // clears them too.
  if (g == 0)
    for (int i = 0; i < kTransportCount; ++i) DefaultRecord(lib.transport[i], 0, i, false);
  for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
    DefaultRecord(RecordAt(lib, g, c), g, c, false);
    LcdTextAt(lib, g, c).clear();
  }
  step.Commit(lib, ed);
}

}  // namespace krv
