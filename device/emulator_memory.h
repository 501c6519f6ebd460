#pragma once
// The device emulator's memory kept in a file between runs, so that the editor and the
// tool, and one run and the next, see the same device, as they would a real one.
//
// The file: the 8 bytes "KRVEMEM1", the device's current group (one byte, 0..20), then
// the memory as a library image of the current layout (files/library_file.h). Anything
// else (shorter, longer, another signature, a group out of range) is not a memory file.

#include <cstdint>
#include <string>
#include <vector>

#include "model/library.h"

namespace krv {

constexpr size_t kEmulatorMemoryFileSize = 8 + 1 + 63281;

// The memory of a device fresh from the factory: zero records, LCD texts of 16 and group
// names of 14 spaces, zero globals and curves.
void FreshEmulatorMemory(Library& memory, int& currentGroup);

std::vector<uint8_t> SerializeEmulatorMemory(const Library& memory, int currentGroup);
// False (both untouched) for bytes that are not a memory file.
bool ParseEmulatorMemory(const std::vector<uint8_t>& bytes, Library& memory, int& currentGroup);

enum class MemoryReadStatus { Read, Missing, Bad };
// Reads the file, at most one byte more than a memory file, as a file of the program's own
// (files/own_file.h: no link followed, never blocking). Missing: no such file (a fresh
// device, nothing to say). Bad: the file cannot be read, is not a regular file or is not a
// memory file; `problem` then says why ("not an emulator memory (N bytes)", "a pipe, not a
// regular file", or the system's reason). Only Read changes memory and currentGroup.
MemoryReadStatus ReadEmulatorMemory(const std::string& path, Library& memory, int& currentGroup,
                                    std::string& problem);
// True when the file may be replaced by a memory file: it is missing, or a regular file that
// is empty or starts with the memory file's signature (a cut or damaged memory file, not
// some other file of the user, nor a link, pipe or device).
bool IsOursToReplace(const std::string& path);
// Replaces the file when IsOursToReplace allows it (files/own_file.h), creating the file's
// folder when it is missing. False when it failed or the file is not ours (errno EEXIST);
// errno holds the reason and an existing file keeps its contents.
bool WriteEmulatorMemory(const std::string& path, const Library& memory, int currentGroup);
// The same with the memory's bytes made beforehand (SerializeEmulatorMemory).
bool WriteEmulatorMemory(const std::string& path, const std::vector<uint8_t>& bytes);

// Puts into `theirs` what changed from `base` to `ours`, item by item as the device stores
// them (a record, an LCD text, a group name, a global address, the current group): the
// memory another emulator wrote since `base` was read, with this one's writes over it.
void MergeEmulatorMemory(const Library& base, int baseGroup, const Library& ours, int ourGroup,
                         Library& theirs, int& theirGroup);

// The lock file beside the memory file (PATH.lock), held while a memory is read, merged
// and written: emulators of several programs may share one file.
std::string MemoryLockPath(const std::string& memoryPath);

// KRV_EMULATOR_MEMORY when set and not empty, else "emulator-memory" in the user's state
// folder for the program: $XDG_STATE_HOME/krv-editor, or $HOME/.local/state/krv-editor.
// Empty when neither variable gives a folder. Arguments are the variables' values (null:
// unset).
std::string EmulatorMemoryPath(const char* memoryVariable, const char* xdgStateHome,
                               const char* home);

}  // namespace krv
