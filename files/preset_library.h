#pragma once
// The preset library: a read-only chunked file ("qlnlib.xkr" beside the program) that
// describes, per piece of external gear, named parameters with the MIDI string, positions,
// range and LCD text that control them. The file is loaded once and parsed afresh for every
// list or lookup.
//
// Layout: a sequence of chunks, each a 4-character identifier, a 32-bit little-endian data
// size, the data and one pad byte after odd-sized data. "LIBR" chunks hold a "NAME" and any
// number of "CTRL" chunks; a "CTRL" holds "LGNM", "SHNM", "MSG " and "POS " in this order.
// Other identifiers are skipped wherever they stand.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/control_record.h"

namespace krv {

class Reporter;
struct Workspace;

constexpr const char* kPresetFileName = "qlnlib.xkr";
constexpr int kMaxPresets = 512;
constexpr int kMaxPresetParameters = 1024;
constexpr size_t kPresetNameShown = 33;   // the preset selector shows names cut to this
constexpr size_t kPresetNameMax = 127;    // preset and parameter names, and selector texts
constexpr size_t kPresetLcdTextMax = 16;  // "SHNM"
constexpr size_t kPresetMsgTextMax = 42;  // "MSG ": 21 bytes as hex text
constexpr size_t kPresetPosSize = 5;      // "POS "
constexpr size_t kChunkHeaderSize = 8;

// Captions of the preset messages.
constexpr const char* kPresetErrorCaption = "Error while opening presets";
constexpr const char* kLibraryErrorCaption = "Library error";

// The file's bytes; empty means no preset library is available.
struct PresetImage {
  std::vector<uint8_t> bytes;
  bool Available() const { return !bytes.empty(); }
};

// Reads over [start, end) of an image; positions are offsets into the image.
struct ChunkReader {
  const uint8_t* image = nullptr;
  size_t start = 0;
  size_t end = 0;
  size_t pos = 0;
};

ChunkReader MakeChunkReader(const PresetImage& image);

struct ChunkInfo {
  char id[4] = {0, 0, 0, 0};
  size_t dataPos = 0;
  uint32_t size = 0;

  ChunkInfo() = default;
  explicit ChunkInfo(const char* identifier);  // four characters
  size_t DataEnd() const { return dataPos + size; }
};

// Looks for the next chunk whose identifier is info.id, from the reader's position to the
// end of the parent's data (or of the reader's range without a parent). Found: fills in
// dataPos and size, moves the reader to the data and returns true. Not found: returns false
// and leaves the reader where it was. A chunk whose header or data would reach past that
// end counts as the end, so nothing outside the image is ever read.
bool FindChunk(ChunkReader& reader, ChunkInfo& info, const ChunkInfo* parent = nullptr);
// Moves the reader past a found chunk's data and pad byte.
void SkipChunk(ChunkReader& reader, const ChunkInfo& info);

// Preset library files are small (the shipped one holds some 15 KB); a larger file is not
// read at all, so that a device or a huge file in its place costs nothing.
constexpr size_t kMaxPresetFileSize = 4 << 20;
// Reads a preset library file whole. False when it cannot be read (errno says why) or is
// longer than kMaxPresetFileSize (errno EFBIG); `image` is then untouched.
bool ReadPresetFile(const std::string& path, PresetImage& image);
// True when the image holds a "LIBR" chunk with a "NAME" inside, as every preset library
// does; a library file, a text or a run of zero bytes has none.
bool IsPresetLibrary(const PresetImage& image);

// Reads the file whole (see ReadPresetFile). When it cannot be opened or read, shows "Cannot load
// preset file qlnlib.xkr\nPlease copy this file to " + the expected path (caption "Library error")
// and returns an empty image. An empty file gives an empty image without a message.
PresetImage LoadPresetFile(const std::string& programDirectory, Reporter& reporter);

// The preset names in file order, at most `limit`. Corruption messages end the list where
// they occur; no image gives "Cannot open Preset File\nqlnlib.xkr missing" and no names.
std::vector<std::string> ListPresets(const PresetImage& image, Reporter& reporter,
                                     int limit = kMaxPresets);
// The parameter names of the first preset named exactly `preset`, at most `limit`;
// "Preset not found" and no names when there is none.
std::vector<std::string> ListParameters(const PresetImage& image, const std::string& preset,
                                        Reporter& reporter, int limit = kMaxPresetParameters);
// Writes the parameter's assignment into `record` and sets `lcdText`; returns false after
// showing why ("Library not found", "Control not found" or a corruption message), with
// `record` and `lcdText` untouched.
bool LookupPresetParameter(const PresetImage& image, const std::string& preset,
                           const std::string& parameter, ControlRecord& record,
                           std::string& lcdText, Reporter& reporter);

// The preset selector's text for a preset name: its first 33 characters.
std::string PresetShownName(const std::string& name);

// "Parameter chosen": looks the parameter up for every control of the selection list in
// list order and writes each record (and, for group controls, the LCD text of
// currentGroup). On the first failure shows "No parameter found" (caption "Library error")
// and returns false at once: earlier controls keep their new assignment, later ones are
// untouched and the editor is not refreshed. The selector texts are cut to 127
// characters. On success the editor is asked to show the current control.
bool ApplyPresetParameter(Workspace& ws, const PresetImage& image, const std::string& presetText,
                          const std::string& parameterText);

}  // namespace krv
