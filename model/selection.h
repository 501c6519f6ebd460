#pragma once
// The multi-selection of the assignment pages: how a click or a Ctrl+click on the front
// panel changes it, which displayed values every selected control shares with the current
// one, and a change applied to every selected record.

#include <cstdint>
#include <vector>

#include "model/editor_state.h"
#include "model/library.h"

namespace krv {

// One bit per value the assignment pages show; set when every selected control holds
// the current control's value.
enum AgreementBit : int {
  kAgreeMidiLength = 0,
  kAgreeAutoSend = 1,
  kAgreeSceneExclude = 2,
  kAgreeLatchMode = 3,
  kAgreeToMidiOut1 = 4,
  kAgreeToMidiOut2 = 5,
  kAgreeToUsbOut = 6,
  kAgreeMidiDelay = 7,
  kAgreeStdIsNote = 8,
  kAgreeChainedControl = 9,
  kAgreeChainCrossfade = 10,
  kAgreeChannelPos = 11,
  kAgreeValue1Pos = 12,
  kAgreeValue2Pos = 13,
  kAgreeCurve = 14,
  kAgreeMinValue = 15,
  kAgreeMaxValue = 16,
  kAgreeNibbles = 17,
  kAgreeChecksumFrom = 18,
  kAgreeLcdText = 19,
  kAgreeMidiString = 20,
  kAgreeStdNumber = 21,
  kAgreeFixedChannel = 22,
};
constexpr uint32_t kAgreeAll = (1u << 23) - 1;

inline bool Agrees(uint32_t mask, AgreementBit bit) {
  return (mask >> bit) & 1u;
}

// The agreement of the other controls of the selection with `current` in `group`:
// records, LCD texts (group controls) and MIDI strings over the current control's length.
// A different length also clears the string bit; a different channel position the fixed
// channel bit; two different strings without a channel position whose fixed channels
// differ clear the fixed channel bit too. Control numbers outside 0..66 are ignored.
uint32_t AgreementMask(const Library& lib, int group, int current,
                       const std::vector<int>& selection);

// The control becomes the current one and the only selected one (a plain click, the
// device followed, a check failure, an undo step's control).
void SelectOnly(EditorState& ed, int control);

// How a control of the front panel was clicked: the left button alone or with the Ctrl key,
// or the right button, which opens the control's menu.
enum class Click { Plain, Ctrl, Menu };
// What a click on a control of the front panel did to the selection.
enum class Pick {
  Refused,    // a transport button (0..4) outside group 0: nothing changed
  Unchanged,  // Ctrl+click on the only selected control: it stays selected
  Changed,    // the selection or the current control follow the click
};
// A click on `control` (0..66). A plain click makes the control the only selected one and
// current. With Ctrl a control not selected is appended and made current; a selected one
// among others loses its first entry and the list's last becomes current; the only
// selected one stays (the last cannot be deselected). A menu click makes the control
// current for its menu's commands and leaves the selection as it is.
Pick PickControl(EditorState& ed, int control, Click click);

// The agreement of the selection with the current control (AgreementMask over
// ed.selection in ed.currentGroup); the current control then moves to the end of the
// selection list (appended when it was not in it), so that after a display of a
// multi-selection it is the list's last entry.
uint32_t CompareSelection(const Library& lib, EditorState& ed);

// Many controls picked at once (a rectangle dragged on the front panel, Select row, Ctrl+A):
// `controls` become the selection, or join it when `add`; the transport buttons are left
// out outside group 0, where a click cannot pick them either. The first control given
// becomes current. False, and nothing changed, when no control is left to select.
bool SelectControls(EditorState& ed, const std::vector<int>& controls, bool add);

// The sets of the panel's context menu and Ctrl+A, for `control` in `group`: the row it
// sits in (a row of knobs, the sliders, the eight buttons, the transport buttons or their
// shifted functions), its column (the knobs above a slider and the slider), and every knob,
// slider, button or control of the group (the transport buttons in group 0 only). A
// control in no row or column gives itself alone.
enum class ControlSet { Row, Column, Knobs, Sliders, Buttons, All };
std::vector<int> ControlsOfSet(ControlSet set, int control, int group);

// The one way the pages change records: `change` gets the record of every control of
// the selection list in list order (RecordAt of `group`); other bytes are the caller's
// to keep. Control numbers outside 0..66 are skipped.
template <class Change>
void ApplyToSelection(Library& lib, int group, const std::vector<int>& selection, Change&& change) {
  for (const int control : selection)
    if (IsValidControl(control)) change(RecordAt(lib, group, control), control);
}

}  // namespace krv
