#pragma once
// The library file (.krv): a fixed binary image of the whole library, in the current
// layout and the two earlier layouts that the reader converts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "model/library.h"
#include "model/workspace.h"

namespace krv {

constexpr size_t kLibraryFileSize = 63281;     // current layout
constexpr size_t kHeaderlessFileSize = 63245;  // no signature, no version text
constexpr size_t kOldHeaderFileSize = 63279;   // signature and a "1.4" version text
constexpr size_t kSignatureSize = 17;
constexpr size_t kVersionTextSize = 16;

extern const char kFileErrorCaption[];  // "File I/O Error..."
extern const char kKrvFileFilter[];     // "KRV files (*.krv)|*.krv"
extern const char kLibraryDirectory[];  // "/lib/", the file dialogs' default directory

// Which layout an image was read in.
enum class LibraryLayout { Current, Headerless, OldHeader };

// Copies the bytes of a file image into lib following the reader's rules: parts the image
// does not reach keep their contents (group names become default names, curves zero).
// Never reads outside [data, data + size). Pure: no messages.
LibraryLayout ParseLibraryImage(const uint8_t* data, size_t size, Library& lib);
// The image of lib in the current layout, kLibraryFileSize bytes.
std::vector<uint8_t> SerializeLibrary(const Library& lib);

// For every group, analog control numbers 5..49 (not the LFO) take latchMode from
// globals' analogHookOld.
void ConvertAnalogModes(Library& lib);

// Reads the file into lib, reporting "Unable to read " + path or the conversion notice.
// False when the file could not be read; lib is then unchanged.
bool ReadLibraryFile(const std::string& path, Library& lib, Reporter& reporter);
// The reader of the file commands: ReadLibraryFile, then CheckAll (whose result does not
// change what was read) and ShowCurrentControl. False when the file could not be read.
bool ReadLibrary(Workspace& ws, const std::string& path);
// CheckAll, then the current-layout image written atomically. False when the check
// failed (its message is the report) or the file could not be written ("Unable to
// write/overwrite " + path); an existing file then keeps its contents.
bool WriteLibrary(Workspace& ws, const std::string& path, FileOps& ops = SystemFileOps());

}  // namespace krv
