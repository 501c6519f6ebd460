/*
 * Compiles preset source text into the chunked image that the preset reader expects. Parser walks
 * the text line by line and collects presets and their parameters. On the first fault it stores
 * the line and message in the caller's PresetSourceError and stops. Assemble then nests one LIBR
 * chunk per preset, holding a NAME and a CTRL for each parameter, using AppendChunk.
 * CompilePresetSource reads every parameter back through LookupPresetParameter and checks the
 * resulting record. `image` is written only after all of these steps pass.
 */
#include "files/preset_source.h"

#include <cctype>
#include <set>
#include <sstream>

#include "files/preset_library.h"
#include "model/check.h"
#include "model/hex_text.h"
#include "model/library.h"
#include "model/reporter.h"

namespace krv {

namespace {

constexpr int kFieldCount = 8;

// One parsed parameter line; `line` is kept so that faults found later, in the duplicate check or
// the read-back, can point at the source line.
struct SourceParameter {
  int line;
  std::string name, lcd, hex;  // hex: upper case, no spaces
  // Stored in POS chunk order (channel, checksum, value, minimum, maximum), not in source field
  // order.
  uint8_t pos[kPresetPosSize];
};

struct SourcePreset {
  int line;
  std::string name;
  std::vector<SourceParameter> parameters;
};

// Also strips '\r', so text with CRLF line endings parses like LF text; an all-blank string gives
// "".
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Removes one pair of quotes only when both ends have one, and runs after Trim, so "\"  Volume\""
// keeps its two leading spaces; a lone '"' stays as it is.
std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Only bytes 32 to 126 pass, so tabs and any UTF-8 byte above 126 are refused.
bool Printable(const std::string& s) {
  for (const unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Every check returns through Fail, so the first fault ends parsing and only that one is reported.
struct Parser {
  PresetSourceError& error;

  bool Fail(int line, const std::string& message) {
    error.line = line;
    error.message = message;
    return false;
  }

  // Only one to three plain digits are accepted, so std::stoi can neither throw nor overflow; a
  // sign, a space or "1000" counts as not a number, and "200" against 127 gives "minimum 200 is
  // above 127".
  bool Number(int line, const std::string& field, const char* what, int max, uint8_t& out) {
    if (field.empty() || field.size() > 3 ||
        field.find_first_not_of("0123456789") != std::string::npos)
      return Fail(line, std::string(what) + " is not a number: \"" + field + "\"");
    const int v = std::stoi(field);
    if (v > max)
      return Fail(line, std::string(what) + " " + field + " is above " + std::to_string(max));
    out = static_cast<uint8_t>(v);
    return true;
  }

  bool Name(int line, const std::string& name, const char* what, size_t max) {
    if (name.empty()) return Fail(line, std::string(what) + " is empty");
    if (name.size() > max)
      return Fail(line,
                  std::string(what) + " is longer than " + std::to_string(max) + " characters");
    if (!Printable(name)) return Fail(line, std::string(what) + " holds a non-printable character");
    return true;
  }

  bool Parameter(int line, const std::string& text, SourceParameter& p) {
    std::vector<std::string> fields;
    std::stringstream ss(text);
    std::string field;
    while (std::getline(ss, field, '|')) fields.push_back(Unquote(Trim(field)));
    if (!text.empty() && text.back() == '|') fields.push_back("");
    if (static_cast<int>(fields.size()) != kFieldCount)
      return Fail(line,
                  "expected 8 fields separated by '|' (name | LCD text | MIDI string | "
                  "channel pos | value pos | checksum from | min | max), found " +
                      std::to_string(fields.size()));
    p.line = line;
    p.name = fields[0];
    p.lcd = fields[1];
    if (!Name(line, p.name, "parameter name", kPresetNameMax)) return false;
    if (p.lcd.size() > kPresetLcdTextMax)
      return Fail(line, "LCD text is longer than 16 characters");
    if (!Printable(p.lcd)) return Fail(line, "LCD text holds a non-printable character");
    p.hex.clear();
    // Spaces are skipped and digits are stored in upper case, so "b0 07 00" becomes "B00700"; the
    // odd-length check comes before the empty check.
    for (const char c : fields[2]) {
      if (c == ' ') continue;
      if (HexDigitValue(c) < 0)
        return Fail(line, std::string("MIDI string holds '") + c + "', not a hexadecimal digit");
      p.hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (p.hex.size() % 2 != 0) return Fail(line, "MIDI string has an odd number of digits");
    if (p.hex.empty()) return Fail(line, "MIDI string is empty");
    // Two hex digits per byte: 42 digits hold 21 bytes.
    if (p.hex.size() > kPresetMsgTextMax) return Fail(line, "MIDI string is longer than 21 bytes");
    // POS chunk order: channel position, checksum start, value 1 position, minimum, maximum.
    return Number(line, fields[3], "channel position", kMaxMidiLength, p.pos[0]) &&
           Number(line, fields[4], "value position", kMaxMidiLength, p.pos[2]) &&
           Number(line, fields[5], "checksum position", kMaxMidiLength, p.pos[1]) &&
           Number(line, fields[6], "minimum", 127, p.pos[3]) &&
           Number(line, fields[7], "maximum", 127, p.pos[4]);
  }

  bool Parse(const std::string& text, std::vector<SourcePreset>& presets) {
    std::stringstream in(text);
    std::string raw;
    int line = 0;
    // `line` counts every physical line, including blanks and comments, so reported numbers match
    // the source text.
    while (std::getline(in, raw)) {
      ++line;
      const std::string s = Trim(raw);
      if (s.empty() || s[0] == '#') continue;
      if (s[0] == '[') {
        if (s.back() != ']') return Fail(line, "a preset line must end with ']'");
        // "[]" gives an empty name, which Name refuses; "[" alone fails the ']' check.
        const std::string name = Trim(s.substr(1, s.size() - 2));
        // Longer names are listed cut and could then never be opened.
        if (!Name(line, name, "preset name", kPresetNameShown)) return false;
        for (const auto& p : presets)
          if (p.name == name)
            return Fail(
                line, "preset \"" + name + "\" already defined on line " + std::to_string(p.line));
        // An empty preset is only noticed when the next header starts, and it is reported at its
        // own header line; the last preset is checked after the loop.
        if (!presets.empty() && presets.back().parameters.empty())
          return Fail(presets.back().line, "preset has no parameters");
        // The count is checked before the push, so the 513th header is the one refused.
        if (static_cast<int>(presets.size()) == kMaxPresets)
          return Fail(line, "more than 512 presets");
        presets.push_back({line, name, {}});
        continue;
      }
      if (presets.empty()) return Fail(line, "parameter before the first [preset]");
      SourceParameter p;
      if (!Parameter(line, s, p)) return false;
      auto& params = presets.back().parameters;
      for (const auto& q : params)
        if (q.name == p.name)
          return Fail(line, "parameter \"" + p.name + "\" already defined on line " +
                                std::to_string(q.line));
      if (static_cast<int>(params.size()) == kMaxPresetParameters)
        return Fail(line, "more than 1024 parameters in one preset");
      params.push_back(p);
    }
    if (presets.empty()) return Fail(0, "no preset defined");
    if (presets.back().parameters.empty())
      return Fail(presets.back().line, "preset has no parameters");
    return true;
  }
};

// Each inner chunk is built in its own buffer first, because a chunk's size must be known before
// its header is written. MSG holds the hex text itself, not the decoded bytes.
std::vector<uint8_t> Assemble(const std::vector<SourcePreset>& presets) {
  std::vector<uint8_t> image;
  for (const auto& preset : presets) {
    std::vector<uint8_t> libr;
    AppendChunk(libr, "NAME", Bytes(preset.name));
    for (const auto& p : preset.parameters) {
      std::vector<uint8_t> ctrl;
      AppendChunk(ctrl, "LGNM", Bytes(p.name));
      AppendChunk(ctrl, "SHNM", Bytes(p.lcd));
      AppendChunk(ctrl, "MSG ", Bytes(p.hex));
      AppendChunk(ctrl, "POS ", std::vector<uint8_t>(p.pos, p.pos + kPresetPosSize));
      AppendChunk(libr, "CTRL", ctrl);
    }
    AppendChunk(image, "LIBR", libr);
  }
  return image;
}

}  // namespace

// `id` must point to at least four characters. Example: 5 data bytes give the id, 05 00 00 00, the
// five bytes and a 00 pad, 14 bytes in all.
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
  out.insert(out.end(), id, id + 4);
  const auto size = static_cast<uint32_t>(data.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(size >> shift));
  out.insert(out.end(), data.begin(), data.end());
  if (size & 1u) out.push_back(0);
}

bool CompilePresetSource(const std::string& text, std::vector<uint8_t>& image,
                         PresetSourceError& error) {
  Parser parser{error};
  std::vector<SourcePreset> presets;
  if (!parser.Parse(text, presets)) return false;
  // The image is built into a local so that a failed read-back leaves the caller's `image`
  // unchanged.
  PresetImage built{Assemble(presets)};

  // Read every parameter back through the reader and check the record it assigns, so the
  // shipped file holds only what the editor can offer and the device accepts.
  for (const auto& preset : presets)
    for (const auto& p : preset.parameters) {
      // The RecordingReporter collects the reader's messages instead of showing them; the first
      // one becomes the compile error, or "?" when there is none.
      RecordingReporter reporter;
      ControlRecord record;
      std::string lcd;
      if (!LookupPresetParameter(built, preset.name, p.name, record, lcd, reporter))
        return parser.Fail(
            p.line, "the parameter cannot be read back: " +
                        (reporter.messages.empty() ? std::string("?") : reporter.messages[0].text));
      // The record is classified as if it sat on the first group control.
      const int code = ClassifyRecord(record, kFirstGroupControl);
      if (!IsUsable(code)) return parser.Fail(p.line, CheckMessage(code, record.midiLength()));
    }
  image = std::move(built.bytes);
  return true;
}

}  // namespace krv
