#pragma once
// The preset library's source text and its compiler into the chunked file that
// files/preset_library.h reads.
//
// Source text: '#' starts a comment line, blank lines are ignored. "[Preset name]" starts a
// preset; each following line is one parameter with eight fields separated by '|':
//   name | LCD text | MIDI string | channel pos | value pos | checksum from | min | max
// The MIDI string is hexadecimal, either case, spaces allowed ("B0 07 00"). Fields are
// trimmed; a field in double quotes keeps its spaces ("  Volume").

#include <cstdint>
#include <string>
#include <vector>

namespace krv {

struct PresetSourceError {
  int line = 0;  // 1-based line of the fault; 0 when it concerns the whole text
  std::string message;
};

// Compiles the source text into a preset library image. Refuses (false, with the line)
// anything the reader could not offer or the device would not accept: malformed fields,
// names too long to select, duplicate names, texts outside printable ASCII, and records
// that the parameter check rejects.
bool CompilePresetSource(const std::string& text, std::vector<uint8_t>& image,
                         PresetSourceError& error);

// Appends one chunk: identifier, little-endian size, data and the pad byte of odd data.
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data);

}  // namespace krv
