#pragma once
// The global and realtime fields whose place or meaning depends on the firmware, and
// the tempo's text form: what the editor's pages show and store, and what the checks
// and the tool read back, from one place.

#include <string>
#include <vector>

#include "model/editor_state.h"
#include "model/global_parameters.h"
#include "model/library.h"
#include "model/version.h"

namespace krv {

// The operating modes a firmware offers, in list order: "Standard", "Reason 3" (1.1 and
// later), "Mackie" (1.5 and later), "User", "Logic" (1.6 and later).
std::vector<std::string> OperatingModeNames(Version fw);
// The stored list index: byte 33 where the firmware has it, else bits 3-4 of byte 5.
int OperatingModeIndex(const GlobalParameters& g, Version fw);
// Whether the stored mode is "Standard" or "Reason 3", in which the controls send their
// standard events; false for a stored index the firmware does not offer.
bool InStandardOperatingMode(const GlobalParameters& g, Version fw);
// Stores a list index into the firmware's field; the other bits of the byte are kept.
void SetOperatingModeIndex(GlobalParameters& g, Version fw, int index);
// The line the user-mode assignment page shows while the stored mode makes the device send
// its standard events and ignore what that page sets ("Standard", "Reason 3"); empty in
// every other mode.
std::string UserAssignmentIgnoredNotice(const GlobalParameters& g, Version fw);
// The label of the button beside that line.
extern const char* const kSwitchToUserModeLabel;
// The operating mode set to "User" as one undo step (which marks the library modified); false,
// and nothing changed, when it already is "User".
bool SwitchToUserMode(Library& lib, EditorState& ed);

// "Enable Arpp": bit 4 of byte 1 up to firmware 1.4, bit 5 of byte 3 from 1.5.
bool ArpEnabled(const GlobalParameters& g, Version fw);
void SetArpEnabled(GlobalParameters& g, Version fw, bool on);

// The video mode choice: 1 "Inverted" when bit 2 of byte 5 is set, else 0 "Normal".
// Storing sets the chosen bit and clears the other.
int VideoModeIndex(const GlobalParameters& g);
void SetVideoModeIndex(GlobalParameters& g, int index);

// The tempo field: the stored byte + 30 as three digits ("%03d"). A typed text is read
// as a decimal number (nothing read counts as 0), minus 30, kept to its low 8 bits, so
// an empty field stores 226; the check puts such values back into range.
std::string TempoText(const GlobalParameters& g);
// A tempo in BPM as the field shows it ("%03d"): the check puts a value back this way.
std::string FormatTempoBpm(int bpm);
void SetTempoFromText(GlobalParameters& g, const std::string& text);

}  // namespace krv
