/*
 * Maps the field names a musician types onto the stored record and global fields, and turns their
 * values into stored ones. The two static tables of musician fields are searched before the core's
 * stored-field tables, both when a name is looked up (case-insensitively, giving back the
 * canonical spelling) and when candidates are gathered for a "did you mean" hint. The curve and
 * global setters return true when they recognize the field name and report a refused value through
 * `error`, so a caller can fall through to other setters on false. The operating-mode warnings
 * collect the edited or checked controls whose two assignments send different messages, describe
 * only the first and count the rest.
 */
#include "cli/musician_fields.h"

#include "cli/commands.h"
#include "model/control_message.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/global_fields.h"
#include "model/library_diff.h"
#include "model/midi_string.h"
#include "model/name_suggestion.h"
#include "model/record_events.h"
#include "model/user_curves.h"
#include "model/value_ranges.h"

namespace krvtool {

// Built once on the first call, so the returned reference stays valid for the program's life; this
// order is also the order FieldNames lists them in.
const std::vector<MusicianField>& MusicianRecordFields() {
  static const std::vector<MusicianField> fields = {
      {"channel", "1 to 16, or device",
       "the MIDI string's channel: a fixed one (the status byte's channel, channelPos=0), or "
       "the device's own (channelPos at the status byte); the standard event always goes on "
       "the device's channel, so in the Standard operating mode only device is what is sent"},
      {"cc", "0 to 127",
       "a control change of that number in every operating mode: the standard event "
       "(stdNumber, stdIsNote=0) and the MIDI string Bn CC VV with the value in byte 3 (a "
       "control without a string gets the device's channel, 0 to 127 and the USB and MIDI "
       "Out 1 outputs)"},
      {"note", "0 to 127",
       "a note of that number in every operating mode, the value as its velocity: the "
       "standard event (stdNumber, stdIsNote=1) and the MIDI string 9n NN VV, as cc= does"},
      {"midiString", "1 to 21 hex pairs", "the MIDI string the control sends"},
      {"lcd", "at most 16 characters from space to ~", "the LCD text of the control"},
  };
  return fields;
}

const std::vector<MusicianField>& MusicianGlobalFields() {
  static const std::vector<MusicianField> fields = {
      {"bpm", "30 to 255", "the tempo in BPM (stored as tempo = BPM - 30)"},
      {"group-name", "GROUP:NAME", "the name of a group (at most 14 characters)"},
      {"analogMode", "jump or hook",
       "how every analog control takes over: analogHookOld (firmware 1.7 and earlier; with "
       "1.8 each analog control has its own, latchMode=jump|hook)"},
      {"curve1", "128 values 0 to 127 (0,1,2,...), or a shape",
       "the first user curve, which controls with curve=user1 follow; a shape fills it as the "
       "curves dialog does"},
      {"curve2", "128 values 0 to 127 (0,1,2,...), or a shape",
       "the second user curve, which controls with curve=user2 follow"},
  };
  return fields;
}

namespace {

// Local name for ParseInt with the given bounds, used by the curve and tempo parsers below.
bool Number(const std::string& text, long min, long max, long& value) {
  return ParseInt(text, min, max, value);
}

}  // namespace

// Musician fields are searched first, so a name found in both tables gives the musician spelling;
// both sides are lowercased ("CC" gives "cc"), then FindRecordField is tried, and the result is
// empty when neither knows the name.
std::string ControlFieldName(const std::string& name) {
  for (const auto& m : MusicianRecordFields())
    if (Lower(name) == Lower(m.name)) return m.name;
  const krv::RecordField* f = krv::FindRecordField(name);
  return f ? f->name : "";
}

// The same for the globals: "BPM" gives "bpm"; other names go to FindGlobalField.
std::string GlobalFieldName(const std::string& name) {
  for (const auto& m : MusicianGlobalFields())
    if (Lower(name) == Lower(m.name)) return m.name;
  const krv::GlobalField* f = krv::FindGlobalField(name);
  return f ? f->name : "";
}

// True exactly when ControlFieldName finds a canonical name.
bool IsControlFieldName(const std::string& name) {
  return !ControlFieldName(name).empty();
}

namespace {
// Candidate names for hints: musician names before stored ones, controls before globals; with both
// flags false the list is empty.
std::vector<std::string> FieldNames(bool control, bool global) {
  std::vector<std::string> names;
  if (control) {
    for (const auto& m : MusicianRecordFields()) names.push_back(m.name);
    for (const auto& f : krv::RecordFields()) names.push_back(f.name);
  }
  if (global) {
    for (const auto& m : MusicianGlobalFields()) names.push_back(m.name);
    for (const auto& f : krv::GlobalFields()) names.push_back(f.name);
  }
  return names;
}
}  // namespace

// A control name (global false) is compared only with control fields, a global one only with
// globals; without a hint the text points to the fields command instead.
std::string NoSuchFieldText(const std::string& name, bool global) {
  const std::string hint = krv::DidYouMean(name, FieldNames(!global, global));
  return name + (global ? ": no such global field" : ": no such field") +
         (hint.empty() ? " (see 'krvtool fields')" : "; " + hint);
}

// Searches the control and global fields together.
std::string NoSuchAnyFieldText(const std::string& name) {
  const std::string hint = krv::DidYouMean(name, FieldNames(true, true));
  return name + ": no such field" + (hint.empty() ? " (see 'krvtool fields')" : "; " + hint);
}

// `squeezed` stays index-aligned with range.names, so the loop maps the nearest squeezed name back
// to its displayed spelling; the first index wins when two names squeeze alike, and an empty
// `nearest` gives "".
std::string NearestValueHint(const krv::ValueRange& range, const std::string& value) {
  // Compared as the names are matched: without blanks, dashes and dots ("lgo" is "Log.").
  std::vector<std::string> squeezed;
  for (const std::string& name : range.names) squeezed.push_back(krv::SqueezedName(name));
  const std::string nearest = krv::NearestName(krv::SqueezedName(value), squeezed);
  for (size_t i = 0; i < squeezed.size(); ++i)
    if (!nearest.empty() && squeezed[i] == nearest) return "; did you mean " + range.names[i] + "?";
  return "";
}

namespace {

// Fields that only the MIDI string's message reads, and those that only the standard event
// reads (lower case).
bool IsStringField(const std::string& name) {
  // Compared against the lowercased input, so every entry must stay lower case.
  static const char* const names[] = {"midistring", "channel", "channelpos",   "value1pos",
                                      "value2pos",  "nibbles", "checksumfrom", "midilength"};
  for (const char* n : names)
    if (Lower(name) == n) return true;
  return false;
}
bool IsStandardField(const std::string& name) {
  return Lower(name) == "stdnumber" || Lower(name) == "stdisnote";
}

// A group and control index pair, as RecordAt takes them.
struct Place {
  int group;
  int control;
};

// "in the Standard operating mode, group 0, Knob 0 sends its standard event ..., not its MIDI
// string ... (and N more controls); ...": the first place named, the others counted.
std::string ModeWarning(const krv::Library& lib, krv::Version fw, const std::vector<Place>& at) {
  if (at.empty()) return "";
  const bool standard = krv::InStandardOperatingMode(lib.globals, fw);
  const std::vector<std::string> modes = krv::OperatingModeNames(fw);
  const int index = krv::OperatingModeIndex(lib.globals, fw);
  // Falls back to the raw index when it is outside the name list, so an index of -1 shows as "-1".
  const std::string mode = index >= 0 && index < static_cast<int>(modes.size())
                               ? modes[static_cast<size_t>(index)]
                               : std::to_string(index);
  // Only the first place's record is described; `at` is known to be non-empty here.
  const krv::ControlRecord& r = krv::RecordAt(lib, at[0].group, at[0].control);
  const std::string event = std::string(r.stdIsNote() ? "Note On " : "Control Change ") +
                            std::to_string(r.stdNumber()) + " on the device's channel";
  const std::string string = r.midiLength() == 0 ? "(none)" : krv::FormatMidiString(r);
  // Two places give " (and 1 more control)", three give " (and 2 more controls)".
  const std::string more = at.size() == 1 ? ""
                                          : " (and " + std::to_string(at.size() - 1) +
                                                " more control" + (at.size() == 2 ? ")" : "s)");
  const std::string place = krv::ControlPlaceText(at[0].group, at[0].control);
  // In the standard mode the strings are what goes unsent, so the text suggests the user mode;
  // otherwise it is the reverse.
  if (standard)
    return "warning: in the " + mode + " operating mode, " + place + " sends its standard event, " +
           event + ", not its MIDI string " + string + more +
           "; set-global operatingMode=user sends the strings";
  return "warning: in the " + mode + " operating mode, " + place + " sends its MIDI string " +
         string + ", not its standard event, " + event + more +
         "; set-global operatingMode=standard sends the standard events";
}

}  // namespace

std::string IgnoredFieldsWarning(const krv::Library& lib, krv::Version fw,
                                 const std::vector<EditedControl>& edited) {
  const bool standard = krv::InStandardOperatingMode(lib.globals, fw);
  std::vector<Place> at;
  for (const EditedControl& e : edited) {
    const krv::ControlRecord& r = krv::RecordAt(lib, e.group, e.control);
    // Undefined controls and those whose string sends the same message as the standard event are
    // skipped, since the mode cannot change what they send.
    if (r.IsUndefined() || krv::UserStringIsStandardEvent(r)) continue;
    bool ignored = false;
    // A control is listed once when any field set on it is ignored in the current mode: a string
    // field in the standard mode, stdNumber or stdIsNote otherwise.
    for (const std::string& f : e.fields)
      ignored = ignored || (standard ? IsStringField(f) : IsStandardField(f));
    if (ignored) at.push_back({e.group, e.control});
  }
  return ModeWarning(lib, fw, at);
}

std::string StandardModeWarning(const krv::Library& lib, krv::Version fw,
                                const std::vector<int>& groups) {
  // Only the standard mode is warned about here.
  if (!krv::InStandardOperatingMode(lib.globals, fw)) return "";
  std::vector<Place> at;
  // Controls below kFirstGroupControl are checked once, in group 0; controls kFirstGroupControl
  // through kLastControl inclusive are checked in each listed group, so the order of `groups` sets
  // the order of the places.
  for (int c = 0; c < krv::kFirstGroupControl; ++c)
    if (const auto& r = krv::RecordAt(lib, 0, c);
        !r.IsUndefined() && !krv::UserStringIsStandardEvent(r))
      at.push_back({0, c});
  for (int g : groups)
    for (int c = krv::kFirstGroupControl; c <= krv::kLastControl; ++c)
      if (const auto& r = krv::RecordAt(lib, g, c);
          !r.IsUndefined() && !krv::UserStringIsStandardEvent(r))
        at.push_back({g, c});
  return ModeWarning(lib, fw, at);
}

// Case-insensitive match of curve1 through curveN, N being kCurveCount: "Curve2" gives 1, and
// "curve0" or any number past N gives -1.
int UserCurveIndex(const std::string& field) {
  for (int i = 0; i < krv::kCurveCount; ++i)
    if (Lower(field) == "curve" + std::to_string(i + 1)) return i;
  return -1;
}

std::string CurveValuesText(const krv::Curve& curve) {
  std::string text;
  // Commas only between values; an empty curve gives "".
  for (size_t i = 0; i < curve.size(); ++i) text += (i > 0 ? "," : "") + std::to_string(curve[i]);
  return text;
}

std::string CurveShapesText() {
  std::string text;
  // The names joined with ", " in kCurveModelNames order.
  for (const char* name : krv::kCurveModelNames)
    text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

std::string CurveShapeName(const krv::Curve& curve) {
  // Each shape is generated afresh and compared with the curve; the first equal one wins, Random
  // is skipped because its values are drawn, and a shape that fails to generate is passed over.
  for (const char* name : krv::kCurveModelNames) {
    krv::Curve shape{};
    if (std::string(name) != "Random" && krv::GenerateCurveModel(name, shape) && shape == curve)
      return name;
  }
  return "";
}

bool SetUserCurveField(krv::Library& lib, const std::string& name, const std::string& value,
                       std::string& error) {
  // Cleared first, so an empty `error` after a true return means success.
  error.clear();
  const int index = UserCurveIndex(name);
  // The only false return: the field is no user curve, and the caller tries other setters.
  if (index < 0) return false;
  krv::Curve& curve = lib.userCurves[static_cast<size_t>(index)];
  // A shape name is matched (squeezed) before any numbers are parsed, and the generated shape is
  // written straight into the library's curve.
  for (const char* shape : krv::kCurveModelNames)
    if (krv::SqueezedName(value) == krv::SqueezedName(shape)) {
      krv::GenerateCurveModel(shape, curve);
      return true;
    }
  // The values, separated by commas; blanks around each are allowed ("0, 1, 2").
  std::vector<std::string> cells(1);
  for (char c : value) {
    if (c == ',')
      cells.emplace_back();
    else if (c != ' ' && c != '\t')
      cells.back() += c;
  }
  // Any digit marks the value as a list of numbers, which tells a mistyped shape name (one word
  // without digits) from a wrong count.
  const bool numbers = value.find_first_of("0123456789") != std::string::npos;
  // "0,1,2" has 3 cells and gets "3 values; a curve takes ..."; "lgo" has no digit and one cell,
  // so it is taken for a shape name and gets a hint. Either way the call returns true with the
  // curve untouched.
  if (cells.size() != static_cast<size_t>(krv::kCurveLength)) {
    // A wrong count: say how many were given; a word is taken for a shape's name.
    if (!numbers && cells.size() == 1)
      error = "no such shape (" + CurveShapesText() + ")" +
              NearestValueHint(
                  krv::ValueRange{
                      0, 0, {std::begin(krv::kCurveModelNames), std::end(krv::kCurveModelNames)}},
                  value);
    else
      error = std::to_string(cells.size()) + " values; a curve takes " +
              std::to_string(krv::kCurveLength) + ", each 0 to 127, or a shape (" +
              CurveShapesText() + ")";
    return true;
  }
  // Parsed into a temporary so that a bad value leaves the curve as it was; the curve is assigned
  // only once every cell passes.
  krv::Curve read{};
  for (size_t i = 0; i < cells.size(); ++i) {
    long v = 0;
    if (!Number(cells[i], 0, 127, v)) {
      // The position is 1-based, as in "value 5 ('200') is not 0 to 127".
      error = "value " + std::to_string(i + 1) + " ('" + cells[i] + "') is not 0 to 127";
      return true;
    }
    read[i] = static_cast<uint8_t>(v);
  }
  curve = read;
  return true;
}

long NamedGlobalValue(const std::string& field, krv::Version firmware, const std::string& value) {
  // analogMode is the musician name of analogHookOld; an unknown field gives -1.
  const krv::GlobalField* f = krv::FindGlobalField(field == "analogMode" ? "analogHookOld" : field);
  if (!f) return -1;
  // The names as typed in either spelling (currentAutomation=arpeggio for "Arppeggio").
  krv::ValueRange range = krv::GlobalRange(*f, firmware);
  // Both the range's names and the value go through TypedName so that spelling variants compare
  // alike; `range` is a local copy, so the field's own range is not changed.
  for (std::string& name : range.names) name = TypedName(name);
  return NamedValue(range, TypedName(value));
}

bool SetMusicianGlobalField(krv::GlobalParameters& g, krv::Version firmware,
                            const std::string& name, const std::string& value, std::string& error) {
  error.clear();
  // bpm=120 is stored as tempo 90; a value out of range still returns true, with `error` set and
  // the tempo unchanged.
  if (name == "bpm") {
    long v = 0;
    const krv::GlobalField* tempo = krv::FindGlobalField("tempo");
    if (!Number(value, krv::kTempoMinBpm, krv::kTempoMaxBpm, v))
      error = "not a tempo (30 to 255 BPM)";
    else
      tempo->set(g, static_cast<unsigned>(v - krv::kTempoMinBpm));
    return true;
  }
  // The editor's "Analog mode" of the global page.
  if (name == "analogMode") {
    // A name of the range is tried first, then the plain numbers 0 and 1.
    long v = NamedGlobalValue(name, firmware, value);
    if (v < 0 && !Number(value, 0, 1, v))
      error = "not an analog mode (jump or hook)";
    else
      krv::FindGlobalField("analogHookOld")->set(g, static_cast<unsigned>(v));
    return true;
  }
  // Any other global is handled only when the value is a name from its range; otherwise, and for
  // an unknown field, false leaves it to other setters.
  const long named = NamedGlobalValue(name, firmware, value);
  if (named < 0) return false;
  // FindGlobalField cannot return null here, because NamedGlobalValue already found the field
  // (analogMode, the one renamed field, returned above).
  krv::FindGlobalField(name)->set(g, static_cast<unsigned>(named));
  return true;
}

}  // namespace krvtool
