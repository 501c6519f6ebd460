/*
 * Compares two libraries and lists each differing value as text, together with where it was found.
 * Controls are walked first, transport before the groups, then group names. Global fields, unnamed
 * global bytes and curve values follow only when globals are selected. Texts are normalised to the
 * device's form before comparing but shown trimmed, and DifferenceText turns one entry into a
 * line, using ControlPlaceText for controls.
 */
#include "model/library_diff.h"

#include <algorithm>

#include "model/control_names.h"
#include "model/device_text.h"
#include "model/field_table.h"
#include "model/hex_text.h"
#include "model/midi_string.h"

namespace krv {

namespace {

// A text as the device holds it; a text it would refuse stays as it is.
std::string AsDevice(const std::string& text, bool lcd) {
  std::string out;
  // When the normaliser refuses a text, the raw text is compared instead, so two refused texts
  // differ only if their raw content does.
  if (lcd ? NormaliseLcdText(text, out) : NormaliseGroupName(text, out)) return out;
  return text;
}

// The global bytes that some named field covers.
std::vector<bool> NamedGlobalBytes() {
  std::vector<bool> named(kGlobalsSize, false);
  for (const auto& f : GlobalFields()) {
    GlobalParameters probe{};
    // Each field is set to its largest value on a zeroed image, and any byte that turns non-zero
    // is marked as covered; tempo at 255 marks byte 32.
    f.set(probe, f.Max());
    for (int i = 0; i < kGlobalsSize; ++i)
      if (probe.bytes[i] != 0) named[i] = true;
  }
  return named;
}

void DiffControl(const Library& a, const Library& b, int g, int c, const DiffOptions& o,
                 std::vector<LibraryDifference>& out) {
  auto add = [&](const std::string& field, const std::string& x, const std::string& y) {
    out.push_back({LibraryDifference::Kind::Control, g, c, 0, field, x, y});
  };
  const ControlRecord& ra = RecordAt(a, g, c);
  const ControlRecord& rb = RecordAt(b, g, c);
  // The whole-record comparison comes first, so identical records skip the field-by-field walk.
  if (o.records && ra != rb) {
    bool shown = false;
    for (const auto& f : RecordFields())
      if (f.get(ra) != f.get(rb)) {
        add(f.name, std::to_string(f.get(ra)), std::to_string(f.get(rb)));
        shown = true;
      }
    const std::string sa = FormatMidiString(ra), sb = FormatMidiString(rb);
    if (sa != sb) {
      add("midiString", sa, sb);
      shown = true;
    }
    // Raw bytes are reported only when the records differ but no named field and no MIDI string
    // does, so each difference appears once.
    if (!shown && o.unnamedBytes)
      add("bytes", FormatHex(ra.bytes.data(), kRecordSize),
          FormatHex(rb.bytes.data(), kRecordSize));
  }
  // Transport controls 0..4 have no LCD text, so only group controls are checked.
  if (o.lcdTexts && IsGroupControl(c)) {
    const std::string& la = LcdTextAt(a, g, c);
    const std::string& lb = LcdTextAt(b, g, c);
    if (AsDevice(la, true) != AsDevice(lb, true))
      add("lcd", TrimmedDeviceText(la), TrimmedDeviceText(lb));
  }
}

}  // namespace

std::vector<LibraryDifference> DiffLibraries(const Library& a, const Library& b,
                                             const DiffOptions& o) {
  std::vector<LibraryDifference> out;
  // A group is compared when it lies in the range and, if a list is given, also appears in the
  // list.
  const auto compared = [&o](int g) {
    return g >= o.firstGroup && g <= o.lastGroup &&
           (o.groups.empty() || std::find(o.groups.begin(), o.groups.end(), g) != o.groups.end());
  };
  // Transport records are compared under group 0, and only when group 0 is compared.
  if (o.transport && compared(0))
    for (int c = 0; c < kTransportCount; ++c) DiffControl(a, b, 0, c, o, out);
  for (int g = 0; g < kGroupCount; ++g)
    if (compared(g))
      for (int c = kFirstGroupControl; c <= kLastControl; ++c) DiffControl(a, b, g, c, o, out);
  // Group names follow the same group filter as the controls.
  if (o.globals || o.namesWithGroups)
    for (int g = 0; g < kGroupCount; ++g)
      if (compared(g) && AsDevice(a.groupNames[g], false) != AsDevice(b.groupNames[g], false))
        out.push_back({LibraryDifference::Kind::GroupName, g, 0, 0, "name",
                       TrimmedDeviceText(a.groupNames[g]), TrimmedDeviceText(b.groupNames[g])});
  if (!o.globals) return out;

  for (const auto& f : GlobalFields())
    if (f.get(a.globals) != f.get(b.globals))
      out.push_back({LibraryDifference::Kind::Global, 0, 0, 0, f.name,
                     std::to_string(f.get(a.globals)), std::to_string(f.get(b.globals))});
  if (o.unnamedBytes) {
    // Computed on the first call and reused afterwards.
    static const std::vector<bool> named = NamedGlobalBytes();
    for (int i = 0; i < kGlobalsSize; ++i)
      if (!named[i] && a.globals.bytes[i] != b.globals.bytes[i])
        out.push_back({LibraryDifference::Kind::Global, 0, 0, 0, "byte " + std::to_string(i),
                       std::to_string(a.globals.bytes[i]), std::to_string(b.globals.bytes[i])});
  }
  // The curve index k is stored 0-based; DifferenceText shows it as k + 1.
  for (int k = 0; k < kCurveCount; ++k)
    for (int i = 0; i < kCurveLength; ++i)
      if (a.userCurves[k][i] != b.userCurves[k][i])
        out.push_back({LibraryDifference::Kind::Curve, 0, 0, k, "value " + std::to_string(i),
                       std::to_string(a.userCurves[k][i]), std::to_string(b.userCurves[k][i])});
  return out;
}

std::string ControlPlaceText(int group, int control) {
  return (IsTransportControl(control) ? std::string("transport")
                                      : "group " + std::to_string(group)) +
         ", " + ControlName(control);
}

std::string DifferenceText(const LibraryDifference& d) {
  using Kind = LibraryDifference::Kind;
  std::string place;
  switch (d.kind) {
    case Kind::Control:
      place = ControlPlaceText(d.group, d.control);
      break;
    case Kind::GroupName:
      place = "group " + std::to_string(d.group);
      break;
    case Kind::Global:
      place = "globals";
      break;
    case Kind::Curve:
      place = "user curve " + std::to_string(d.curve + 1);
      break;
  }
  // Only LCD texts and group names are quoted, so an "lcd" entry from Drums to Keys reads "Drums"
  // -> "Keys".
  const char* quote = d.field == "lcd" || d.field == "name" ? "\"" : "";
  return place + ": " + d.field + ": " + quote + d.a + quote + " -> " + quote + d.b + quote;
}

}  // namespace krv
