#include "files/sibling_import.h"

#include "files/file_ops.h"
#include "files/library_file.h"
#include "files/own_file.h"
#include "model/check.h"
#include "model/defaults.h"
#include "model/hex_text.h"

namespace krv {

const char kLrsFileFilter[] = "LRS files (*.lrs)|*.lrs";

namespace {

// Sibling libraries are a few kilobytes; anything beyond this is not one.

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A scanner over the file's text; every read is bounded by its end.
class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
  }
  bool Literal(const char* s) {
    size_t p = pos_;
    for (; *s; ++s, ++p)
      if (p >= text_.size() || text_[p] != *s) return false;
    pos_ = p;
    return true;
  }
  // One or two digits in the given base (10 or 16).
  bool Number(int base, int& value) {
    int digits = 0;
    value = 0;
    while (digits < 2 && !AtEnd()) {
      const int d = base == 10 ? (text_[pos_] >= '0' && text_[pos_] <= '9' ? text_[pos_] - '0' : -1)
                               : HexDigitValue(text_[pos_]);
      if (d < 0) break;
      value = value * base + d;
      ++pos_;
      ++digits;
    }
    return digits > 0;
  }
  // The characters up to the next "."; the "." is consumed. False when no "." follows.
  bool Field(std::string& out) {
    const size_t dot = text_.find('.', pos_);
    if (dot == std::string::npos) return false;
    out = text_.substr(pos_, dot - pos_);
    pos_ = dot + 1;
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

struct Entry {
  int k = 0, g = 0;
  int h[10] = {};  // h[1]..h[9]
  std::string midiText, lcdText;
};

bool ReadEntry(Scanner& in, Entry& e) {
  if (!in.Literal("[K") || !in.Number(10, e.k) || !in.Literal("][G") || !in.Number(10, e.g) ||
      !in.Literal("]."))
    return false;
  for (int i = 1; i <= 9; ++i)
    if (!in.Number(16, e.h[i]) || !in.Literal(".")) return false;
  if (!in.Field(e.midiText) || !in.Field(e.lcdText)) return false;
  in.SkipSpace();
  return true;
}

// "[TAG]." and the free text up to and including its closing ".".
bool SkipHeaderEntry(Scanner& in, const char* tag) {
  in.SkipSpace();
  std::string text;
  return in.Literal(tag) && in.Field(text);
}

// N stands for one digit, CS and VV for two; all of them become zeros.
std::string ReplacePlaceholders(std::string text) {
  for (auto& c : text)
    if (c == 'N') c = '0';
  for (const char* pair : {"CS", "VV"})
    for (size_t p = text.find(pair); p != std::string::npos; p = text.find(pair, p + 2))
      text.replace(p, 2, "00");
  return text;
}

int OffsetFor(int k, int previous) {
  if (k < kFirstSlider) return 8;
  if (k <= kLastSlider) return 18;
  if (k == kCrossfaderRight) return 17;
  return previous;  // Crossfader L and the buttons
}

uint8_t Bits56(int h) {
  return static_cast<uint8_t>((h >> 5) & 3);
}

void BuildRecord(const Entry& e, ControlRecord& r) {
  const int* h = e.h;
  int length = h[1] & 0x1F;
  if (length > kMaxMidiLength) length = kMaxMidiLength;
  r.bytes[0] = 0;
  r.bytes[1] = static_cast<uint8_t>(kByte1AllOutputsLatched | (h[7] & 0x20) |
                                    ((h[4] & 0x80) ? 0x40 : 0) | Bits56(h[1]));
  r.bytes[2] = 0;
  r.bytes[3] = static_cast<uint8_t>(length);
  r.bytes[4] = static_cast<uint8_t>(h[3] & 0x1F);
  r.bytes[5] = static_cast<uint8_t>(h[4] & 0x1F);
  r.bytes[6] = 0;
  r.bytes[7] = static_cast<uint8_t>(h[8]);
  r.bytes[8] = static_cast<uint8_t>(h[9]);
  r.bytes[9] = static_cast<uint8_t>(h[6] & 0x1F);
  r.bytes[10] = static_cast<uint8_t>((Bits56(h[3]) << 4) | (Bits56(h[4]) << 2) | Bits56(h[5]) |
                                     ((h[6] & 0x40) ? 0x80 : 0));
  // Only the first 2 x L characters count; digits that are missing or not hexadecimal
  // count as 0.
  const std::string text =
      ReplacePlaceholders(e.midiText.substr(0, 2 * static_cast<size_t>(h[1] & 0x1F)));
  auto digit = [&text](size_t i) {
    const int d = i < text.size() ? HexDigitValue(text[i]) : 0;
    return d < 0 ? 0 : d;
  };
  for (int j = 0; j < length; ++j)
    r.midiString()[j] = static_cast<uint8_t>(digit(2 * j) * 16 + digit(2 * j + 1));

  bool rest_zero = length == 0;
  for (int i : {0, 2, 4, 5, 6, 7, 8, 9, 10}) rest_zero = rest_zero && r.bytes[i] == 0;
  if (rest_zero) r.bytes[1] = 0;  // the all-zero undefined record
}

}  // namespace

int ImportSiblingText(Workspace& ws, const std::string& text, int* entries) {
  Scanner in(text);
  if (SkipHeaderEntry(in, "[MANUF].") && SkipHeaderEntry(in, "[MODEL].") &&
      SkipHeaderEntry(in, "[COMMENTS]."))
    in.SkipSpace();

  int result = 0;
  int offset = 0;
  int placed = 0;
  for (int attempt = 0; attempt < kMaxSiblingEntries; ++attempt) {
    Entry e;
    // An entry that does not match its pattern ends the entries: every later attempt
    // would start at the same place.
    if (!ReadEntry(in, e)) break;
    offset = OffsetFor(e.k, offset);
    const int control = e.k + offset;
    // The library has no place for this entry.
    if (!IsValidGroup(e.g) || !IsGroupControl(control)) continue;
    ++placed;
    BuildRecord(e, RecordAt(ws.library, e.g, control));
    LcdTextAt(ws.library, e.g, control) = e.lcdText.substr(0, kLcdTextLength);
    ws.editor.currentGroup = e.g;
    ws.editor.currentControl = control;
    result = CheckControl(ws, e.g, control);
    if (result > kCheckUsableMax) break;
  }

  for (int g = 0; g < kGroupCount; ++g) ws.library.groupNames[g] = DefaultGroupName(g);
  ws.library.globals = DefaultGlobals(true, ws.editor.firmwareVersion);
  for (auto& curve : ws.library.userCurves) curve = DefaultCurve(true);
  ws.fields.ShowCurrentControl();
  if (entries) *entries = placed;
  return result;
}

int ImportSiblingLibrary(Workspace& ws, const std::string& path, int* entries) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!ReadRegularFile(path, kMaxSiblingFileSize, bytes, problem)) {
    ws.reporter.Report({MessageKind::FileFailure, "Unable to read " + path + "\n" + problem,
                        kFileErrorCaption, MessageButtons::Ok, MessageIcon::Warning});
    return kImportOpenFailed;
  }
  return ImportSiblingText(ws, std::string(bytes.begin(), bytes.end()), entries);
}

}  // namespace krv
