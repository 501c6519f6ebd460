/*
 * Maps the editor's firmware-independent choices onto the global parameter bits that each firmware
 * uses: operating mode, arpeggiator enable, video mode and tempo text. The operating-mode list is
 * filtered by firmware, so a stored mode is a position in that filtered list, not in the full
 * table. Reading, testing and storing all go through the same filter. SwitchToUserMode is the one
 * call here that records an undo step; the setters change the image directly.
 */
#include "model/global_fields.h"

#include <cstdio>
#include <cstdlib>

#include "model/undo_history.h"

namespace krv {

namespace {

// The operating modes in list order: the firmware that offers each (null: every one) and
// whether the controls send their standard events in it.
struct OperatingMode {
  const char* name;
  bool (*offered)(Version fw);
  bool standard;
};
// Table order sets the indices. With no optional mode offered, the list is Standard, User, so User
// is index 1; with all modes offered, User is index 3.
constexpr OperatingMode kOperatingModes[] = {
    {"Standard", nullptr, true},      {"Reason 3", HasReasonMode, true},
    {"Mackie", HasMackieMode, false}, {"User", nullptr, false},
    {"Logic", HasLogicMode, false},
};

// The modes `fw` offers, in list order.
std::vector<const OperatingMode*> OfferedModes(Version fw) {
  std::vector<const OperatingMode*> modes;
  for (const OperatingMode& mode : kOperatingModes)
    if (!mode.offered || mode.offered(fw)) modes.push_back(&mode);
  return modes;
}

}  // namespace

std::vector<std::string> OperatingModeNames(Version fw) {
  std::vector<std::string> names;
  for (const OperatingMode* mode : OfferedModes(fw)) names.push_back(mode->name);
  return names;
}

int OperatingModeIndex(const GlobalParameters& g, Version fw) {
  return UsesOperatingMode(fw) ? g.operatingMode() : g.operatingModeOld();
}

bool InStandardOperatingMode(const GlobalParameters& g, Version fw) {
  const std::vector<const OperatingMode*> modes = OfferedModes(fw);
  const int index = OperatingModeIndex(g, fw);
  // An index past the offered list, such as 4 on a firmware that offers two modes, counts as not
  // standard instead of reading past the list.
  return index >= 0 && index < static_cast<int>(modes.size()) &&
         modes[static_cast<size_t>(index)]->standard;
}

const char* const kSwitchToUserModeLabel = "Switch to User mode";

std::string UserAssignmentIgnoredNotice(const GlobalParameters& g, Version fw) {
  if (!InStandardOperatingMode(g, fw)) return std::string();
  // The index is in range here, because InStandardOperatingMode returns true only after checking
  // it.
  const std::string mode = OfferedModes(fw)[static_cast<size_t>(OperatingModeIndex(g, fw))]->name;
  return "Operating mode " + mode +
         ": the KRV sends its standard events and ignores what is set on this page";
}

bool SwitchToUserMode(Library& lib, EditorState& ed) {
  const Version fw = ed.firmwareVersion;
  const std::vector<const OperatingMode*> modes = OfferedModes(fw);
  int user = -1;
  // User's index is found by name because its position shifts with the modes the firmware offers.
  for (size_t i = 0; i < modes.size(); ++i)
    if (std::string(modes[i]->name) == "User") user = static_cast<int>(i);
  if (user < 0 || OperatingModeIndex(lib.globals, fw) == user) return false;
  RecordChange(lib, ed, "Operating mode");
  SetOperatingModeIndex(lib.globals, fw, user);
  return true;
}

void SetOperatingModeIndex(GlobalParameters& g, Version fw, int index) {
  // A negative index leaves both fields unchanged.
  if (index < 0) return;
  if (UsesOperatingMode(fw))
    g.setOperatingMode(static_cast<unsigned>(index));
  else
    g.setOperatingModeOld(static_cast<unsigned>(index));
}

bool ArpEnabled(const GlobalParameters& g, Version fw) {
  return UsesArpEnable(fw) ? g.arpEnable() : g.arpEnableOld();
}

void SetArpEnabled(GlobalParameters& g, Version fw, bool on) {
  if (UsesArpEnable(fw))
    g.setArpEnable(on);
  else
    g.setArpEnableOld(on);
}

int VideoModeIndex(const GlobalParameters& g) {
  return (g.videoMode() & 2) ? 1 : 0;
}

void SetVideoModeIndex(GlobalParameters& g, int index) {
  // Index 1 stores 2, which sets bit 2 of byte 5 in the two-bit field starting at bit 1; any other
  // index stores 1, which sets bit 1.
  g.setVideoMode(index == 1 ? 2u : 1u);
}

std::string FormatTempoBpm(int bpm) {
  char text[8];
  // The number is zero-padded to at least three digits: 45 gives "045" and 120 gives "120".
  std::snprintf(text, sizeof text, "%03d", bpm);
  return text;
}

std::string TempoText(const GlobalParameters& g) {
  return FormatTempoBpm(g.tempo() + kTempoMinBpm);
}

void SetTempoFromText(GlobalParameters& g, const std::string& text) {
  const long bpm = std::strtol(text.c_str(), nullptr, 10);
  // Typing "20" gives -10, which is stored as 246 after the mask.
  g.setTempo(static_cast<unsigned>(bpm - kTempoMinBpm) & 0xFFu);
}

}  // namespace krv
