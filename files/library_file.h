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

extern const char kFileErrorCaption[];   // "File I/O Error..."
extern const char kKrvFileFilter[];      // "KRV files (*.krv)|*.krv"
extern const char kConversionNotice[];   // "The library file format has changed ..."
extern const char kConversionCaption[];  // "Library format ..."
extern const char kWriteFailureText[];   // "Unable to write/overwrite ", before the path
extern const char kNotSavedText[];       // after the check's message when a save stops

// The shortest images that still hold every control record, with and without the
// signature. A file that ends later (in the group names, globals or curves) is a library
// with its last parts missing; one that ends earlier, or is longer than the current layout,
// is not a library.
constexpr size_t kRecordsEndWithSignature =
    kSignatureSize + kVersionTextSize +
    (kTransportCount + kGroupCount * kGroupControlCount) * kRecordSize +
    kGroupCount * kGroupControlCount * kLcdTextLength;  // 62689
constexpr size_t kRecordsEndHeaderless =
    kRecordsEndWithSignature - kSignatureSize - kVersionTextSize;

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

// True when an image of `size` bytes can be a library file (see kRecordsEndWithSignature).
bool IsLibraryImage(const uint8_t* data, size_t size);
// "not a Korvane library (N bytes)"; kUnknownSize gives "(more than 63281 bytes)".
constexpr size_t kUnknownSize = static_cast<size_t>(-1);
std::string NotALibraryText(size_t size);

// The size NotALibraryText names for a file of which `readSize` bytes were read: that
// many when it is no more than the current layout, else the size of the file, or
// kUnknownSize when it is no regular file (a device, a pipe).
size_t ShownFileSize(const std::string& path, size_t readSize);

enum class LibraryReadStatus { Read, CannotRead, NotALibrary };
// Reads a library file's image, at most one byte more than the current layout so that a
// longer file is told apart. Only a regular file is read, and opening it never blocks.
// CannotRead: errno holds the system's reason, `problem` the reason to show (the system's,
// or "a pipe, not a regular file"). NotALibrary: the image fails IsLibraryImage; `fileSize`
// is the file's size. Only Read fills `image`.
LibraryReadStatus ReadLibraryImage(const std::string& path, std::vector<uint8_t>& image,
                                   size_t& fileSize, std::string* problem = nullptr);

// Reads the file into lib, reporting "Unable to read " + path followed by a line with the
// reason (NotALibraryText for a file that is not a library), or the conversion notice.
// False when the file could not be read or is not a library; lib is then unchanged.
bool ReadLibraryFile(const std::string& path, Library& lib, Reporter& reporter);
// The reader of the file commands: ReadLibraryFile, then CheckAll (whose result does not
// change what was read) and ShowCurrentControl. False when the file could not be read.
bool ReadLibrary(Workspace& ws, const std::string& path);
// CheckAll, then the current-layout image written atomically. False when the check
// failed (its message is the report, followed by an empty line and kNotSavedText) or the
// file could not be written ("Unable to write/overwrite PATH: REASON", the system's
// reason); an existing file then keeps its contents.
bool WriteLibrary(Workspace& ws, const std::string& path, FileOps& ops = SystemFileOps());

}  // namespace krv
