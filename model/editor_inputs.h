#pragma once
// What the user has set on the preferences page and is typing into the pages' text fields,
// as the pages keep it up to date while it changes. The checks and the transfers read these
// values; they never ask a window for a widget's text or state.

#include <optional>
#include <string>

#include "model/library.h"
#include "model/startup_settings.h"

namespace krv {

// The preferences page's transfer check boxes (settings keys in brackets).
struct TransferOptions {
  bool ignoreMidiProg = false;  // IgnoreMidiProg: no record frames
  bool ignoreLcdProg = false;   // IgnoreLcdProg: no LCD frames
  bool progUndef = true;        // ProgUndef: undefined records and empty texts go too
  bool syncGroups = true;       // SyncGroups: a group change selects the device's group
  // Not a preference: what Download All does when no image of the connected device
  // exists: ask whether to read the device first (the editor), or not ask and read it
  // first or not (the tool's --read-first).
  enum class ReadFirst { Ask, Always, Never };
  ReadFirst readFirst = ReadFirst::Ask;
};

// What the page on view edits. On the global pages the selected transfers move the global
// parameters, and the whole-library transfers are not offered; the preferences page offers
// no transfer and closes Load All and Save All.
enum class PageKind { Preferences, Globals, Assignments };

struct EditorInputs {
  TransferOptions transfer;
  // The group range of the "all" transfers and of Check All, both included.
  int firstGroup = 0;
  int lastGroup = kGroupCount - 1;
  // The entries chosen in the offline firmware and hardware lists ("1.6", "2.0").
  std::string offlineFirmware = kDefaultOfflineFwVersion;
  std::string offlineHardware = kDefaultOfflineHwVersion;
  PageKind page = PageKind::Assignments;
  // Text typed into the MIDI string field and the tempo field that the library does not
  // hold as typed (an odd count of digits, a tempo out of range); empty when the field
  // shows what the library holds. The page clears it whenever it shows the library again.
  std::optional<std::string> typedMidiString;
  std::optional<std::string> typedTempo;
};

// The preferences as the settings store held them at start-up; a group range outside the
// library's groups is brought into it, and an offline version that no list entry has
// leaves the default entry chosen.
void RestoreInputs(EditorInputs& inputs, const StartupSettings& s);
// Chooses these entries of the offline lists; a text that no entry has changes nothing.
void ChooseVersionEntries(EditorInputs& inputs, const std::string& firmware,
                          const std::string& hardware);

}  // namespace krv
