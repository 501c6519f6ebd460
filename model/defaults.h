#pragma once
// The library's default and empty contents, and the control and group clipboards.

#include <string>

#include "model/editor_state.h"
#include "model/library.h"

namespace krv {

// (c + 8 g) mod 128: the groups step the default numbers by 8.
int DefaultControlNumber(int group, int control);

// With content: CC n on channel 1, outputs MIDI 1, MIDI 2 and USB, latch set. Without:
// bytes 0..11 zero. The later bytes keep what they held in both cases.
void DefaultRecord(ControlRecord& record, int group, int control, bool withContent);
// "   Group %02d   ": the name of a group that has none (14 characters).
std::string DefaultGroupName(int group);
// "    CC # nnn" with content, empty without.
std::string DefaultLcdText(int group, int control, bool withContent);
GlobalParameters DefaultGlobals(bool withContent, Version firmware);
Curve DefaultCurve(bool withContent);

void ResetRecords(Library& lib, bool withContent);
// Contents of "Load default" (its globals for the firmware in force) and "New". The
// commands that use them make the change an undo step, which marks the library modified.
void LoadDefault(Library& lib, EditorState& ed);
void NewLibrary(Library& lib);
// The start-up state: like New, but every group name a single space.
void StartupLibrary(Library& lib);

// Control clipboard: on currentControl of currentGroup (not the selection list). Paste and
// Clear, of a control or a group, are undo steps ("Clear group 3") when they change the
// library.
void CopyControl(const Library& lib, EditorState& ed);
void PasteControl(Library& lib, EditorState& ed);
void ClearControl(Library& lib, EditorState& ed);
// Group clipboard: on currentGroup. CopyGroup remembers only the group number.
void CopyGroup(EditorState& ed);
void PasteGroup(Library& lib, EditorState& ed);
void ClearGroup(Library& lib, EditorState& ed);

}  // namespace krv
