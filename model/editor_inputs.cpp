/*
 * Restores the editor inputs from the start-up settings: the transfer flags are copied, the group
 * range is clamped, and each offline version is chosen only when its list has it.
 */
#include "model/editor_inputs.h"

#include <algorithm>
#include <vector>

#include "model/version.h"

namespace krv {

namespace {

void ChooseIfListed(std::string& chosen, const std::string& text,
                    const std::vector<std::string>& entries) {
  // Exact, case-sensitive comparison; an unlisted text leaves the current entry chosen.
  if (std::find(entries.begin(), entries.end(), text) != entries.end()) chosen = text;
}

}  // namespace

void RestoreInputs(EditorInputs& inputs, const StartupSettings& s) {
  inputs.transfer.progUndef = s.progUndef;
  inputs.transfer.ignoreLcdProg = s.ignoreLcdProg;
  inputs.transfer.ignoreMidiProg = s.ignoreMidiProg;
  inputs.transfer.syncGroups = s.syncGroups;
  // Each end is clamped on its own, so a startGroup of -3 becomes 0 and an endGroup past the last
  // group becomes kGroupCount - 1. A first group after the last is not swapped.
  inputs.firstGroup = std::clamp(s.startGroup, 0, kGroupCount - 1);
  inputs.lastGroup = std::clamp(s.endGroup, 0, kGroupCount - 1);
  ChooseVersionEntries(inputs, s.offlineFwVersion, s.offlineHwVersion);
}

void ChooseVersionEntries(EditorInputs& inputs, const std::string& firmware,
                          const std::string& hardware) {
  ChooseIfListed(inputs.offlineFirmware, firmware, FirmwareVersionTexts());
  ChooseIfListed(inputs.offlineHardware, hardware, HardwareVersionTexts());
}

}  // namespace krv
