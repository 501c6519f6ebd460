#include "files/preset_library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_ops.h"
#include "model/hex_text.h"
#include "model/library.h"
#include "model/reporter.h"
#include "model/workspace.h"

namespace krv {

namespace {

constexpr size_t kPresetPathMax = 512;

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A chunk's text, ended at its first NUL like the C string it is copied into.
std::string ChunkText(const ChunkReader& reader, const ChunkInfo& info) {
  const char* begin = reinterpret_cast<const char*>(reader.image + info.dataPos);
  const char* end = begin + info.size;
  return std::string(begin, std::find(begin, end, '\0'));
}

void Corrupted(Reporter& reporter, const char* text) {
  reporter.Report({MessageKind::FileFailure, text, kPresetErrorCaption});
}

bool ReportIfMissing(const PresetImage& image, Reporter& reporter) {
  if (image.Available()) return false;
  Corrupted(reporter, "Cannot open Preset File\nqlnlib.xkr missing");
  return true;
}

// Finds the next `outer` chunk and the `name` chunk inside it, and reads the name; the
// reader then stands after the name chunk. False when there is no `outer` chunk, or after
// the matching message when the name is missing or too large.
bool FindNamedChunk(ChunkReader& reader, const char* outer, const char* name, ChunkInfo& found,
                    std::string& text, Reporter& reporter, const char* missing,
                    const char* tooLarge) {
  found = ChunkInfo(outer);
  if (!FindChunk(reader, found)) return false;
  ChunkInfo nameChunk(name);
  if (!FindChunk(reader, nameChunk, &found)) {
    Corrupted(reporter, missing);
    return false;
  }
  if (nameChunk.size > kPresetNameMax) {
    Corrupted(reporter, tooLarge);
    return false;
  }
  text = ChunkText(reader, nameChunk);
  SkipChunk(reader, nameChunk);
  return true;
}

// The next preset: its "LIBR" and "NAME"; the reader then stands inside the "LIBR".
bool FindNextPreset(ChunkReader& reader, ChunkInfo& libr, std::string& name, Reporter& reporter) {
  return FindNamedChunk(reader, "LIBR", "NAME", libr, name, reporter,
                        "Preset File corrupted : preset name not found",
                        "Preset File corrupted (name chunk too large)");
}

// The next parameter: its "CTRL" and "LGNM". The "CTRL" is searched on to the end of the
// image, not of the current "LIBR": a well-formed file holds none outside a "LIBR", and the
// walk steps over the following presets whole.
bool FindNextParameter(ChunkReader& reader, ChunkInfo& ctrl, std::string& name,
                       Reporter& reporter) {
  return FindNamedChunk(reader, "CTRL", "LGNM", ctrl, name, reporter,
                        "Preset File corrupted : Parameter name not found",
                        "Preset File corrupted (Chunk name too large)");
}

// Positions the reader inside the first preset named `preset`, after its "NAME".
bool SeekPreset(ChunkReader& reader, const std::string& preset, Reporter& reporter) {
  ChunkInfo libr;
  std::string name;
  while (FindNextPreset(reader, libr, name, reporter)) {
    if (name == preset) return true;
    SkipChunk(reader, libr);
  }
  return false;
}

// A fresh reader inside the first preset named `preset`, after its "NAME"; false after
// the missing-file message or `notFound`.
bool OpenPreset(const PresetImage& image, const std::string& preset, const char* notFound,
                ChunkReader& reader, Reporter& reporter) {
  if (ReportIfMissing(image, reporter)) return false;
  reader = MakeChunkReader(image);
  if (SeekPreset(reader, preset, reporter)) return true;
  Corrupted(reporter, notFound);
  return false;
}

// Upper-case digits only: anything else, lower-case letters too, counts as 0.
int HexDigit(uint8_t c) {
  const int d = HexDigitValue(static_cast<char>(c), false);
  return d < 0 ? 0 : d;
}

std::string Cut(const std::string& text, size_t length) {
  return text.substr(0, length);
}

}  // namespace

ChunkInfo::ChunkInfo(const char* identifier) {
  std::memcpy(id, identifier, 4);
}

ChunkReader MakeChunkReader(const PresetImage& image) {
  ChunkReader reader;
  reader.image = image.bytes.data();
  reader.end = image.bytes.size();
  return reader;
}

bool FindChunk(ChunkReader& reader, ChunkInfo& info, const ChunkInfo* parent) {
  size_t limit = reader.end;
  if (parent) limit = std::min(limit, parent->DataEnd());
  size_t pos = reader.pos;
  while (pos <= limit && limit - pos >= kChunkHeaderSize) {
    const uint8_t* header = reader.image + pos;
    const uint32_t size = ReadLe32(header + 4);
    const size_t dataPos = pos + kChunkHeaderSize;
    if (size > limit - dataPos) return false;  // reaches past its container: the end
    if (std::memcmp(header, info.id, 4) == 0) {
      info.dataPos = dataPos;
      info.size = size;
      reader.pos = dataPos;
      return true;
    }
    pos = dataPos + size + (size & 1u);
  }
  return false;
}

void SkipChunk(ChunkReader& reader, const ChunkInfo& info) {
  reader.pos = info.DataEnd() + (info.size & 1u);
}

bool ReadPresetFile(const std::string& path, PresetImage& image) {
  std::vector<uint8_t> bytes;
  if (!ReadFileHead(path, kMaxPresetFileSize + 1, bytes)) return false;
  if (bytes.size() > kMaxPresetFileSize) {
    errno = EFBIG;
    return false;
  }
  image.bytes = std::move(bytes);
  return true;
}

bool IsPresetLibrary(const PresetImage& image) {
  if (!image.Available()) return false;
  ChunkReader reader = MakeChunkReader(image);
  ChunkInfo libr("LIBR");
  ChunkInfo name("NAME");
  return FindChunk(reader, libr) && FindChunk(reader, name, &libr);
}

PresetImage LoadPresetFile(const std::string& programDirectory, Reporter& reporter) {
  std::string path = programDirectory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kPresetFileName;
  PresetImage image;
  // A read error (a directory in the file's place, an I/O error) is reported like a
  // missing file; the stream iterators would throw here instead.
  if (ReadPresetFile(path, image)) return image;
  reporter.Report(
      {MessageKind::FileFailure,
       "Cannot load preset file qlnlib.xkr\nPlease copy this file to " + Cut(path, kPresetPathMax),
       kLibraryErrorCaption});
  return image;
}

std::vector<std::string> ListPresets(const PresetImage& image, Reporter& reporter, int limit) {
  std::vector<std::string> names;
  if (ReportIfMissing(image, reporter)) return names;
  ChunkReader reader = MakeChunkReader(image);
  ChunkInfo libr;
  std::string name;
  while (static_cast<int>(names.size()) < limit && FindNextPreset(reader, libr, name, reporter)) {
    SkipChunk(reader, libr);
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> ListParameters(const PresetImage& image, const std::string& preset,
                                        Reporter& reporter, int limit) {
  std::vector<std::string> names;
  ChunkReader reader;
  if (!OpenPreset(image, preset, "Preset not found", reader, reporter)) return names;
  ChunkInfo ctrl;
  std::string name;
  while (static_cast<int>(names.size()) < limit &&
         FindNextParameter(reader, ctrl, name, reporter)) {
    SkipChunk(reader, ctrl);
    names.push_back(name);
  }
  return names;
}

bool LookupPresetParameter(const PresetImage& image, const std::string& preset,
                           const std::string& parameter, ControlRecord& record,
                           std::string& lcdText, Reporter& reporter) {
  ChunkReader reader;
  if (!OpenPreset(image, preset, "Library not found", reader, reporter)) return false;
  ChunkInfo ctrl;
  std::string name;
  bool found = false;
  while (FindNextParameter(reader, ctrl, name, reporter)) {
    if (name == parameter) {
      found = true;
      break;
    }
    SkipChunk(reader, ctrl);
  }
  if (!found) {
    Corrupted(reporter, "Control not found");
    return false;
  }

  ChunkInfo shnm("SHNM");
  if (!FindChunk(reader, shnm, &ctrl)) {
    Corrupted(reporter, "Preset file corrupted : LCD string not found");
    return false;
  }
  if (shnm.size > kPresetLcdTextMax) {
    Corrupted(reporter, "Preset File corrupted (sh name too long)");
    return false;
  }
  const std::string lcd = ChunkText(reader, shnm);
  SkipChunk(reader, shnm);

  ChunkInfo msg("MSG ");
  if (!FindChunk(reader, msg, &ctrl)) {
    Corrupted(reporter, "Preset file corrupted : MIDI Event not found");
    return false;
  }
  if (msg.size > kPresetMsgTextMax) {
    Corrupted(reporter, "Preset File corrupted (msg name too long)");
    return false;
  }
  const size_t length = msg.size / 2;
  uint8_t midi[kMaxMidiLength] = {};
  const uint8_t* hex = reader.image + msg.dataPos;
  for (size_t i = 0; i < length; ++i)
    midi[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  SkipChunk(reader, msg);

  ChunkInfo pos("POS ");
  if (!FindChunk(reader, pos, &ctrl)) {
    Corrupted(reporter, "Preset File corrupted : MIDI Position not found");
    return false;
  }
  if (pos.size != kPresetPosSize) {
    Corrupted(reporter, "Preset File corrupted (msg name too long)");
    return false;
  }
  const uint8_t* p = reader.image + pos.dataPos;

  // Outputs: MIDI Out 1 and 2 and USB; linear curve, no nibbles, no chain.
  record.bytes[0] = 0;
  record.bytes[1] = kByte1AllOutputs;
  record.bytes[2] = 0;
  record.setMidiLength(static_cast<unsigned>(length));
  record.setChannelPos(p[0]);
  record.setValue1Pos(p[2]);
  record.setValue2Pos(0);
  record.setMinValue(p[3]);
  record.setMaxValue(p[4]);
  record.setChecksumFrom(p[1]);
  record.bytes[10] = 0;
  std::copy(midi, midi + length, record.midiString());
  // The string is ended with a 0 when shorter than the area; the rest is carried along.
  if (length < static_cast<size_t>(kMaxMidiLength)) record.midiString()[length] = 0;
  lcdText = lcd;
  return true;
}

std::string PresetShownName(const std::string& name) {
  return Cut(name, kPresetNameShown);
}

bool ApplyPresetParameter(Workspace& ws, const PresetImage& image, const std::string& presetText,
                          const std::string& parameterText) {
  const std::string preset = Cut(presetText, kPresetNameMax);
  const std::string parameter = Cut(parameterText, kPresetNameMax);
  const int group = ws.editor.currentGroup;
  for (const int control : ws.editor.selection) {
    if (!IsValidControl(control)) continue;
    ControlRecord copy = RecordAt(ws.library, group, control);
    // The transport buttons have no LCD text: theirs is looked up and dropped.
    std::string scratch;
    std::string& lcd = IsGroupControl(control) ? LcdTextAt(ws.library, group, control) : scratch;
    if (!LookupPresetParameter(image, preset, parameter, copy, lcd, ws.reporter)) {
      ws.reporter.Report({MessageKind::FileFailure, "No parameter found", kLibraryErrorCaption});
      return false;
    }
    RecordAt(ws.library, group, control) = copy;
  }
  ws.fields.ShowCurrentControl();
  return true;
}

}  // namespace krv
