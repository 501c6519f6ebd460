#pragma once
// The multi-selection of the assignment pages: which displayed values every selected
// control shares with the current one, and a change applied to every selected record.

#include <cstdint>
#include <vector>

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

// The one way the pages change records: `change` gets the record of every control of
// the selection list in list order (RecordAt of `group`); other bytes are the caller's
// to keep. Control numbers outside 0..66 are skipped.
template <class Change>
void ApplyToSelection(Library& lib, int group, const std::vector<int>& selection, Change&& change) {
  for (const int control : selection)
    if (IsValidControl(control)) change(RecordAt(lib, group, control), control);
}

}  // namespace krv
