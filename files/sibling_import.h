#pragma once
// Import of the older sibling controller's text library (.lrs) into the library.

#include <cstddef>
#include <string>

#include "model/workspace.h"

namespace krv {

constexpr int kImportOpenFailed = 22;
constexpr int kMaxSiblingEntries = 147;
constexpr size_t kMaxSiblingFileSize = 4 << 20;  // bytes read of a file, at most
extern const char kLrsFileFilter[];              // "LRS files (*.lrs)|*.lrs"

// Reads the file into the library: every entry's record and LCD text, then default group
// names, globals (for the current firmware) and linear curves. Returns 0 when every
// entry's control passed CheckControl (or no entry was read), the failing check's code
// (above 4) when one did not, and 22 when the file could not be opened ("Unable to read "
// + path). Entries whose group or control number has no place in the library are skipped.
// `entries`, when given, receives the number of entries placed in the library.
int ImportSiblingLibrary(Workspace& ws, const std::string& path, int* entries = nullptr);
// The same on the file's text already in memory; never reads outside it.
int ImportSiblingText(Workspace& ws, const std::string& text, int* entries = nullptr);

}  // namespace krv
