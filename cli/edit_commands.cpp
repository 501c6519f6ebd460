// krvtool's edits: set, set-global, apply-template and apply-preset. Each reads the
// library, changes it through the model's accessors or the core's template and preset
// operations, and saves it as the editor's Save does: when the check fails, the file is
// left as it was.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "files/preset_library.h"
#include "files/standard_templates.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/midi_string.h"
#include "model/value_ranges.h"

namespace krvtool {
namespace {

// FIELD=VALUE with a whole number (decimal or 0x hex) or true/false.
bool FieldValue(const std::string& text, unsigned max, unsigned& value) {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (t == "true" || t == "on" || t == "yes") t = "1";
  if (t == "false" || t == "off" || t == "no") t = "0";
  long v = 0;
  if (t.size() > 2 && t.compare(0, 2, "0x") == 0) {
    std::vector<unsigned char> bytes;
    if (t.size() > 4 || !FromHex(t.size() == 3 ? "0" + t.substr(2) : t.substr(2), bytes))
      return false;
    v = bytes[0];
  } else if (!ParseInt(t, 0, max, v)) {
    return false;
  }
  if (v > static_cast<long>(max)) return false;
  value = static_cast<unsigned>(v);
  return true;
}

bool SplitAssignment(const char* command, const std::string& arg, std::string& name,
                     std::string& value) {
  const auto eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) {
    UsageError(command, arg + ": not FIELD=VALUE");
    return false;
  }
  name = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

// GROUP and CONTROL arguments; false after a usage error.
bool Place(const char* command, const std::string& groupText, const std::string& controlText,
           int& group, int& control) {
  long g = 0;
  if (!ParseInt(groupText, 0, krv::kGroupCount - 1, g)) {
    UsageError(command, "GROUP " + groupText + ": not a group (0 to 20)");
    return false;
  }
  const int c = krv::FindControl(controlText);
  if (c == krv::kAmbiguousControl) {
    // The names it could mean, short ("Knob 0" for "Knob 0 (row 0 - col 0)").
    const auto matches = krv::ControlsStartingWith(controlText);
    std::string names;
    for (size_t i = 0; i < matches.size(); ++i) {
      const std::string name = krv::ControlName(matches[i]);
      names += (i == 0                    ? ""
                : i + 1 == matches.size() ? " or "
                                          : ", ") +
               name.substr(0, name.find(" ("));
    }
    UsageError(command, "CONTROL '" + controlText + "' is " + names);
    return false;
  }
  if (c == krv::kNoSuchControl) {
    UsageError(command, "CONTROL '" + controlText + "': no such control (0 to 66 or a name)");
    return false;
  }
  group = static_cast<int>(g);
  control = c;
  return true;
}

// The control the core operations act on, as a click on the front panel makes it.
void MakeCurrent(Session& s, int group, int control) {
  s.editor.currentGroup = group;
  s.editor.currentControl = control;
  s.editor.selection.assign(1, control);
}

int RunSet(const Args& args) {
  Options o;
  if (!ParseOptions("set", args, {{"--firmware", true}}, 4, 64, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("set", o, s.editor.firmwareVersion)) return kExitUsage;
  int group = 0, control = 0;
  if (!Place("set", o.positional[1], o.positional[2], group, control)) return kExitUsage;
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  krv::ControlRecord& record = krv::RecordAt(s.library, group, control);
  // What makes the MIDI string first (midiString=, cc=), then the fields that adjust it
  // (channel=, value1Pos=, ...), whatever order they were given in.
  std::vector<std::string> assignments;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 3; i < o.positional.size(); ++i) {
      const std::string& a = o.positional[i];
      const bool makesString = a.rfind("midiString=", 0) == 0 || a.rfind("cc=", 0) == 0;
      if (makesString == (pass == 0)) assignments.push_back(a);
    }
  for (const std::string& assignment : assignments) {
    std::string name, value, error;
    if (!SplitAssignment("set", assignment, name, value)) return kExitUsage;
    if (SetMusicianRecordField(record, name, value, error)) {
      if (!error.empty()) return UsageError("set", name + "=" + value + ": " + error);
    } else if (name == "lcd") {
      if (!krv::IsGroupControl(control))
        return UsageError("set", "lcd: the transport buttons have no LCD text");
      if (value.size() > static_cast<size_t>(krv::kLcdTextLength) || !krv::LcdTextIsAllowed(value))
        return UsageError("set", "lcd=" + value + ": not an LCD text (at most 16 characters " +
                                     "from space to ~)");
      krv::LcdTextAt(s.library, group, control) = value;
    } else if (name == "midiString") {
      std::string hex;
      for (char ch : value)
        if (ch != ' ') hex += ch;
      std::vector<unsigned char> bytes;
      if (!FromHex(hex, bytes) || bytes.empty() ||
          bytes.size() > static_cast<size_t>(krv::kMaxMidiLength))
        return UsageError("set", "midiString=" + value + ": not 1 to 21 hex pairs");
      krv::ParseMidiString(hex, s.library, group, {control});
    } else if (const krv::RecordField* field = krv::FindRecordField(name)) {
      const krv::ValueRange range = krv::RecordRange(*field);
      unsigned v = 0;
      if (!FieldValue(value, range.max, v) || !range.Holds(v))
        return UsageError("set", name + "=" + value + ": not a value " + range.Text());
      field->set(record, v);
    } else {
      return UsageError("set", name + ": no such field (see 'krvtool fields')");
    }
  }
  MakeCurrent(s, group, control);
  return s.Write(path, &before);
}

int RunSetGlobal(const Args& args) {
  Options o;
  if (!ParseOptions("set-global", args, {{"--firmware", true}}, 2, 64, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("set-global", o, s.editor.firmwareVersion)) return kExitUsage;
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  for (size_t i = 1; i < o.positional.size(); ++i) {
    std::string name, value;
    if (!SplitAssignment("set-global", o.positional[i], name, value)) return kExitUsage;
    if (name == "group-name") {
      // group-name=GROUP:NAME
      const auto colon = value.find(':');
      long g = 0;
      if (colon == std::string::npos || !ParseInt(value.substr(0, colon), 0, 20, g))
        return UsageError("set-global", "group-name=" + value + ": not GROUP:NAME");
      const std::string text = value.substr(colon + 1);
      if (text.size() > static_cast<size_t>(krv::kGroupNameLength) ||
          !krv::GroupNameIsAllowed(text) || text.find('\0') != std::string::npos)
        return UsageError("set-global", "group-name=" + value + ": not a group name (" +
                                            krv::kGroupNameAllowed + ")");
      s.library.groupNames[g] = text;
    } else if (std::string error; SetMusicianGlobalField(
                   s.library.globals, s.editor.firmwareVersion, name, value, error)) {
      if (!error.empty()) return UsageError("set-global", name + "=" + value + ": " + error);
    } else if (const krv::GlobalField* field = krv::FindGlobalField(name)) {
      const krv::Version fw = s.editor.firmwareVersion;
      unsigned v = 0;
      if (!FieldValue(value, field->Max(), v) || !krv::GlobalRange(*field, fw).Holds(v))
        return UsageError("set-global", std::string(field->name) + "=" + value + ": not allowed (" +
                                            krv::GlobalAllowedText(*field, fw) + ")");
      field->set(s.library.globals, v);
    } else {
      return UsageError("set-global", name + ": no such global field (see 'krvtool fields')");
    }
  }
  return s.Write(path, &before);
}

// A template by index, by whole name or by a part of one name only; -1 after an error.
int FindTemplate(const std::string& text) {
  long index = 0;
  if (ParseInt(text, 0, krv::kTemplateCount - 1, index)) return static_cast<int>(index);
  const auto& templates = krv::StandardTemplates();
  int found = -1, matches = 0;
  for (size_t i = 0; i < templates.size(); ++i) {
    const std::string name = Lower(templates[i].text);
    if (name == Lower(text)) return static_cast<int>(i);
    if (name.find(Lower(text)) != std::string::npos) {
      found = static_cast<int>(i);
      ++matches;
    }
  }
  if (matches == 1) return found;
  UsageError("apply-template", "'" + text + "': " +
                                   (matches == 0 ? "no template matches"
                                                 : std::to_string(matches) + " templates match"));
  return -1;
}

int RunApplyTemplate(const Args& args) {
  Options o;
  if (!ParseOptions("apply-template", args, {{"--firmware", true}}, 4, 4, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("apply-template", o, s.editor.firmwareVersion)) return kExitUsage;
  int group = 0, control = 0;
  if (!Place("apply-template", o.positional[1], o.positional[2], group, control)) return kExitUsage;
  const int index = FindTemplate(o.positional[3]);
  if (index < 0) return kExitUsage;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  MakeCurrent(s, group, control);
  krv::ApplyStandardTemplate(s.ws, index);  // the file keeps the name's first 16 characters
  return s.Write(o.positional[0], &before);
}

int RunApplyPreset(const Args& args) {
  Options o;
  if (!ParseOptions("apply-preset", args, {{"--firmware", true}, {"--presets", true}}, 5, 5, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("apply-preset", o, s.editor.firmwareVersion)) return kExitUsage;
  int group = 0, control = 0;
  if (!Place("apply-preset", o.positional[1], o.positional[2], group, control)) return kExitUsage;
  const std::string presets = o.Value("--presets") ? *o.Value("--presets") : ShippedPresetPath();
  krv::PresetImage image;
  if (!ReadPresetInput(presets, image)) return kExitFailure;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  MakeCurrent(s, group, control);
  s.reporter.file = presets;  // what the lookup did not find, it did not find there
  // Looked up first, so that a preset or parameter the file lacks is one line saying which
  // (the editor's operation adds its own "No parameter found" after it).
  krv::ControlRecord record;
  std::string lcd;
  if (!krv::LookupPresetParameter(image, o.positional[3], o.positional[4], record, lcd,
                                  s.reporter) ||
      !krv::ApplyPresetParameter(s.ws, image, o.positional[3], o.positional[4]))
    return kExitFailure;  // the core has said why
  s.reporter.file.clear();
  return s.Write(o.positional[0], &before);
}

const Registration kSet{
    {"set", "LIB.krv GROUP CONTROL FIELD=VALUE... [--firmware X.Y]",
     "change fields of one control and save the library when it passes the check",
     "  GROUP     0 to 20 (ignored for the transport buttons 0 to 4)\n"
     "  CONTROL   0 to 66, or a control's name (\"Knob 0\", \"slider 3\", any case, or the\n"
     "            start of one name only)\n"
     "  FIELD     channel=1..16|device, cc=N, note=N, midiString=HEX, lcd=TEXT, or a\n"
     "            stored field (channelPos, minValue, maxValue, latchMode, ...); see\n"
     "            'krvtool fields'. midiString= and cc= go first, the others adjust them\n"
     "  VALUE     a number (decimal or 0x hex), true or false\n"
     "an edit that brings in a problem of the check is refused: the file is not touched and\n"
     "krvtool exits 3; the problems the library had before may stay (a note says so)\n",
     "krvtool set my.krv 0 'Slider 0' cc=70 channel=2 lcd=Cutoff", &RunSet}};
const Registration kSetGlobal{
    {"set-global", "LIB.krv FIELD=VALUE... [--firmware X.Y]",
     "change global parameters or group names and save the library",
     "  FIELD   bpm=30..255, or a stored global field (see 'krvtool fields'; tempo is the\n"
     "          stored BPM - 30); a field with named values takes the name too\n"
     "          (operatingMode=user)\n"
     "  group-name=GROUP:NAME   the name of a group (at most 14 characters)\n",
     "krvtool set-global my.krv bpm=120 operatingMode=user group-name=2:Drums", &RunSetGlobal}};
const Registration kApplyTemplate{
    {"apply-template", "LIB.krv GROUP CONTROL INDEX|TEXT [--firmware X.Y]",
     "give a control a standard template, as the editor's standard event selector does",
     "  TEXT   a template's name, or a part of one name only\n",
     "krvtool apply-template my.krv 0 'Slider 0' 'CC#1 :Modulation'", &RunApplyTemplate}};
const Registration kApplyPreset{
    {"apply-preset", "LIB.krv GROUP CONTROL PRESET PARAMETER [--presets FILE.xkr]",
     "give a control a parameter of the preset library",
     "  --presets FILE.xkr   the preset library (the shipped qlnlib.xkr: beside krvtool, or\n"
     "                       where the package installs it, /usr/lib/krv-editor)\n",
     "krvtool apply-preset my.krv 1 'Knob 3' 'General MIDI Level 2' 'Brightness / Cutoff'",
     &RunApplyPreset}};

}  // namespace
}  // namespace krvtool
