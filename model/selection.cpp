/*
 * Keeps EditorState's selection list and current control in step with clicks and bulk picks. It
 * compares the selected records field by field against the current one into an AgreementMask bit
 * set, and expands a control to its row, column or kind. CompareSelection takes the mask before
 * reordering the list, so the current control ends up last.
 */
#include "model/selection.h"

#include <algorithm>
#include <cstring>

#include "model/midi_string.h"

namespace krv {

namespace {

void Clear(uint32_t& mask, AgreementBit bit) {
  mask &= ~(1u << bit);
}

// Only group controls have an LCD text; every other control yields the shared empty string, so two
// such controls always agree on it.
const std::string& TextOf(const Library& lib, int group, int control) {
  static const std::string kNone;
  return IsGroupControl(control) ? LcdTextAt(lib, group, control) : kNone;
}

}  // namespace

uint32_t AgreementMask(const Library& lib, int group, int current,
                       const std::vector<int>& selection) {
  uint32_t mask = kAgreeAll;
  // An invalid current control yields every bit set, as does a selection holding the current
  // control alone.
  if (!IsValidControl(current)) return mask;
  const ControlRecord& r = RecordAt(lib, group, current);
  const std::string& text = TextOf(lib, group, current);
  for (const int other : selection) {
    if (other == current || !IsValidControl(other)) continue;
    const ControlRecord& o = RecordAt(lib, group, other);
    // A different length clears the string bit as well, even when the compared bytes match.
    if (o.midiLength() != r.midiLength()) {
      Clear(mask, kAgreeMidiLength);
      Clear(mask, kAgreeMidiString);
    }
    if (o.autoSend() != r.autoSend()) Clear(mask, kAgreeAutoSend);
    if (o.sceneExclude() != r.sceneExclude()) Clear(mask, kAgreeSceneExclude);
    if (o.latchMode() != r.latchMode()) Clear(mask, kAgreeLatchMode);
    if (o.toMidiOut1() != r.toMidiOut1()) Clear(mask, kAgreeToMidiOut1);
    if (o.toMidiOut2() != r.toMidiOut2()) Clear(mask, kAgreeToMidiOut2);
    if (o.toUsbOut() != r.toUsbOut()) Clear(mask, kAgreeToUsbOut);
    if (o.midiDelay() != r.midiDelay()) Clear(mask, kAgreeMidiDelay);
    if (o.stdIsNote() != r.stdIsNote()) Clear(mask, kAgreeStdIsNote);
    if (o.chainedControl() != r.chainedControl()) Clear(mask, kAgreeChainedControl);
    if (o.chainCrossfade() != r.chainCrossfade()) Clear(mask, kAgreeChainCrossfade);
    if (o.channelPos() != r.channelPos()) {
      Clear(mask, kAgreeChannelPos);
      Clear(mask, kAgreeFixedChannel);
    }
    if (o.value1Pos() != r.value1Pos()) Clear(mask, kAgreeValue1Pos);
    if (o.value2Pos() != r.value2Pos()) Clear(mask, kAgreeValue2Pos);
    if (o.curve() != r.curve()) Clear(mask, kAgreeCurve);
    if (o.minValue() != r.minValue()) Clear(mask, kAgreeMinValue);
    if (o.maxValue() != r.maxValue()) Clear(mask, kAgreeMaxValue);
    if (o.nibbles() != r.nibbles()) Clear(mask, kAgreeNibbles);
    if (o.checksumFrom() != r.checksumFrom()) Clear(mask, kAgreeChecksumFrom);
    if (TextOf(lib, group, other) != text) Clear(mask, kAgreeLcdText);
    if (o.stdNumber() != r.stdNumber()) Clear(mask, kAgreeStdNumber);
    // The string over the current control's length, at most the record's 21 bytes.
    const size_t n = std::min<size_t>(r.midiLength(), kMaxMidiLength);
    const bool stringsDiffer = std::memcmp(o.midiString(), r.midiString(), n) != 0;
    if (stringsDiffer) Clear(mask, kAgreeMidiString);
    // The channel comparison runs only when the bytes differ and the other control fixes its
    // channel (channelPos 0); StringChannel of both records is then compared.
    if (stringsDiffer && o.channelPos() == 0 && StringChannel(o) != StringChannel(r))
      Clear(mask, kAgreeFixedChannel);
  }
  return mask;
}

void SelectOnly(EditorState& ed, int control) {
  ed.selection.assign(1, control);
  ed.currentControl = control;
}

Pick PickControl(EditorState& ed, int control, Click click) {
  if (IsTransportControl(control) && ed.currentGroup != 0) return Pick::Refused;
  // A menu click only moves the current control, which may then lie outside the selection list.
  if (click == Click::Menu) {
    ed.currentControl = control;
    return Pick::Changed;
  }
  std::vector<int>& selection = ed.selection;
  if (click == Click::Plain) {
    SelectOnly(ed, control);
    return Pick::Changed;
  }
  const auto it = std::find(selection.begin(), selection.end(), control);
  if (it == selection.end()) {
    selection.push_back(control);
    ed.currentControl = control;
    return Pick::Changed;
  }
  // The only selected control cannot be deselected, so a Ctrl+click never empties the list.
  if (selection.size() == 1) return Pick::Unchanged;
  selection.erase(it);
  // Example: with selection 8, 9, 10, a Ctrl+click on 9 leaves 8, 10, with 10 current.
  ed.currentControl = selection.back();
  return Pick::Changed;
}

uint32_t CompareSelection(const Library& lib, EditorState& ed) {
  const uint32_t mask = AgreementMask(lib, ed.currentGroup, ed.currentControl, ed.selection);
  // The mask is taken first. Then every entry of the current control is removed and one is pushed
  // at the end: 3, 7, 5 with current 7 becomes 3, 5, 7.
  ed.selection.erase(std::remove(ed.selection.begin(), ed.selection.end(), ed.currentControl),
                     ed.selection.end());
  ed.selection.push_back(ed.currentControl);
  return mask;
}

bool SelectControls(EditorState& ed, const std::vector<int>& controls, bool add) {
  std::vector<int> picked;
  // Invalid numbers, transport controls outside group 0 and repeats are dropped before anything
  // changes, so a false return leaves the state untouched.
  for (int c : controls)
    if (IsValidControl(c) && (!IsTransportControl(c) || ed.currentGroup == 0) &&
        std::find(picked.begin(), picked.end(), c) == picked.end())
      picked.push_back(c);
  if (picked.empty()) return false;
  if (!add) ed.selection.clear();
  for (int c : picked)
    if (std::find(ed.selection.begin(), ed.selection.end(), c) == ed.selection.end())
      ed.selection.push_back(c);
  ed.currentControl = picked.front();
  return true;
}

namespace {

constexpr int kFirstKnob = 8;
constexpr int kKnobsPerRow = 8;
constexpr int kLastKnob = 39;
constexpr int kFirstShifted = 50;  // the transport buttons' shifted functions 50..54
constexpr int kFirstButton = 58;   // Button 0..7
constexpr int kLastButton = 65;

std::vector<int> Span(int first, int last) {
  std::vector<int> out;
  for (int c = first; c <= last; ++c) out.push_back(c);
  return out;
}

}  // namespace

std::vector<int> ControlsOfSet(ControlSet set, int control, int group) {
  // Outside group 0, the Buttons and All sets start at kFirstGroupControl rather than 0.
  const int firstOfGroup = group == 0 ? 0 : kFirstGroupControl;
  switch (set) {
    case ControlSet::Row:
      if (control >= kFirstKnob && control <= kLastKnob) {
        // Example: knob 21 is 13 past knob 8, so its row starts at 21 - 5 = 16 and spans 16..23.
        const int first = control - (control - kFirstKnob) % kKnobsPerRow;
        return Span(first, first + kKnobsPerRow - 1);
      }
      if (control >= kFirstSlider && control <= kLastSlider) return Span(kFirstSlider, kLastSlider);
      if (control >= kFirstButton && control <= kLastButton) return Span(kFirstButton, kLastButton);
      if (control >= kFirstShifted && control < kFirstShifted + kTransportCount)
        return Span(kFirstShifted, kFirstShifted + kTransportCount - 1);
      if (IsTransportControl(control)) return Span(0, kTransportCount - 1);
      break;
    case ControlSet::Column: {
      int column = -1;
      if (control >= kFirstKnob && control <= kLastKnob)
        column = (control - kFirstKnob) % kKnobsPerRow;
      if (control >= kFirstSlider && control <= kLastSlider) column = control - kFirstSlider;
      if (control >= kFirstButton && control <= kLastButton) return {control};
      if (column < 0) break;
      std::vector<int> out;
      // Example: column 2 collects knobs 10, 18, 26 and 34, then the slider kFirstSlider + 2.
      for (int k = kFirstKnob + column; k <= kLastKnob; k += kKnobsPerRow) out.push_back(k);
      out.push_back(kFirstSlider + column);
      return out;
    }
    case ControlSet::Knobs:
      return Span(kFirstKnob, kLastKnob);
    case ControlSet::Sliders:
      return Span(kFirstSlider, kLastSlider);
    case ControlSet::Buttons: {
      std::vector<int> out;
      for (int c = firstOfGroup; c <= kLastControl; ++c)
        if (!isAnalogControl(c)) out.push_back(c);
      return out;
    }
    case ControlSet::All:
      return Span(firstOfGroup, kLastControl);
  }
  // Row and Column reach this line for a control in no row or column, which then gives itself
  // alone.
  return {control};
}

}  // namespace krv
