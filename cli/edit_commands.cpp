// krvtool's edits: set, set-global, apply-template and apply-preset. Each reads the
// library, changes it through the model's accessors or the core's template and preset
// operations, and saves it as the editor's Save does: when the check fails, the file is
// left as it was.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "files/csv_table.h"
#include "files/preset_library.h"
#include "files/standard_templates.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/midi_string.h"
#include "model/place_list.h"
#include "model/printable_text.h"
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

// The control the core operations act on, as a click on the front panel makes it.
void MakeCurrent(Session& s, const EditPlace& place) {
  s.editor.currentGroup = place.group;
  s.editor.currentControl = place.control;
  s.editor.selection.assign(1, place.control);
}

// The command line of an edit: its arguments, --firmware, --dry-run and the `extra`
// options. False after a usage error.
bool StartEdit(const char* command, const Args& args, size_t minArgs, size_t maxArgs, Options& o,
               Session& s, std::vector<OptionDef> extra = {}) {
  extra.push_back({"--firmware", true});
  extra.push_back({"--dry-run", false});
  if (!ParseOptions(command, args, extra, minArgs, maxArgs, o) ||
      !FirmwareOption(command, o, s.editor.firmwareVersion))
    return false;
  s.dryRun = o.Has("--dry-run");
  return true;
}

// GROUP and CONTROL arguments; false after a usage error.
bool Places(const char* command, const std::string& groups, const std::string& controls,
            std::vector<EditPlace>& places) {
  std::string error;
  if (ParsePlaces(groups, controls, places, error)) return true;
  UsageError(command, error);
  return false;
}

// FIELD=VALUE edits of one control, as set takes them: what makes the MIDI string first
// (midiString=, cc=, note=), then the fields that adjust it (channel=, value1Pos=, ...), whatever
// order they were given in. False with `error` (the edit and why it is refused).
bool EditControl(krv::Library& lib, const EditPlace& place,
                 const std::vector<std::string>& assignments, std::string& error) {
  krv::ControlRecord& record = krv::RecordAt(lib, place.group, place.control);
  const auto given = [&](const char* prefix) {
    return std::any_of(assignments.begin(), assignments.end(),
                       [prefix](const std::string& a) { return a.rfind(prefix, 0) == 0; });
  };
  if (given("cc=") && given("note=")) {
    error = "cc= and note=: a control sends one message (cc= a control change, note= a note)";
    return false;
  }
  std::vector<std::string> ordered;
  for (int pass = 0; pass < 2; ++pass)
    for (const std::string& a : assignments) {
      const bool makesString =
          a.rfind("midiString=", 0) == 0 || a.rfind("cc=", 0) == 0 || a.rfind("note=", 0) == 0;
      if (makesString == (pass == 0)) ordered.push_back(a);
    }
  for (const std::string& assignment : ordered) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = assignment + ": not FIELD=VALUE";
      return false;
    }
    const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    if (SetMusicianRecordField(record, name, value, error)) {
      if (!error.empty()) {
        error = name + "=" + value + ": " + error;
        return false;
      }
    } else if (name == "lcd") {
      if (!krv::IsGroupControl(place.control)) {
        error = "lcd: the transport buttons have no LCD text";
        return false;
      }
      // A NUL would end the stored text early (the check reads up to it): refused as any
      // other character outside the display's.
      if (value.size() > static_cast<size_t>(krv::kLcdTextLength) ||
          value.find('\0') != std::string::npos || !krv::LcdTextIsAllowed(value)) {
        error = "lcd=" + value + ": not an LCD text (at most 16 characters from space to ~)";
        return false;
      }
      krv::LcdTextAt(lib, place.group, place.control) = value;
    } else if (name == "midiString") {
      std::string hex;
      for (char ch : value)
        if (ch != ' ') hex += ch;
      std::vector<unsigned char> bytes;
      if (hex.empty()) {  // no string: what get shows for a control without one
        record.setMidiLength(0);
        continue;
      }
      if (!FromHex(hex, bytes) || bytes.size() > static_cast<size_t>(krv::kMaxMidiLength)) {
        error = "midiString=" + value + ": not 1 to 21 hex pairs";
        return false;
      }
      krv::ParseMidiString(hex, lib, place.group, {place.control});
    } else if (const krv::RecordField* field = krv::FindRecordField(name)) {
      const krv::ValueRange range = krv::RecordRange(*field, place.control);
      unsigned v = 0;
      if (const long named = NamedValue(range, value); named >= 0)
        v = static_cast<unsigned>(named);
      else if (!FieldValue(value, range.max, v) || !range.Holds(v)) {
        error =
            name + "=" + value + ": not a value " + range.Text() + NearestValueHint(range, value);
        return false;
      }
      field->set(record, v);
    } else {
      error = NoSuchFieldText(name, false);
      return false;
    }
  }
  return true;
}

// FIELD=FIRST-LAST for the control at `index` of `count`: a number field counts from
// FIRST to LAST (up or down) over the controls, so that there are as many values as
// controls ("cc=70-77" for eight sliders). Any other assignment is as given.
bool SpreadValue(const std::string& assignment, size_t index, size_t count, std::string& out,
                 std::string& error) {
  out = assignment;
  const auto eq = assignment.find('=');
  if (count < 2 || eq == std::string::npos) return true;
  const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  const auto dash = value.find('-', 1);
  long first = 0, last = 0;
  if (name == "lcd" || name == "midiString" || dash == std::string::npos ||
      !ParseInt(value.substr(0, dash), 0, 255, first) ||
      !ParseInt(value.substr(dash + 1), 0, 255, last))
    return true;
  const size_t values = static_cast<size_t>(std::labs(last - first)) + 1;
  if (values != count) {
    error = assignment + ": " + std::to_string(values) + " values for " + std::to_string(count) +
            " controls";
    return false;
  }
  const long step = last >= first ? 1 : -1;
  out = name + "=" + std::to_string(first + step * static_cast<long>(index));
  return true;
}

// The same edits on every place (a FIELD=FIRST-LAST spread over them); an error names the
// place when there is more than one. Each place with the fields set there joins `edited`.
bool EditControls(krv::Library& lib, const std::vector<EditPlace>& places,
                  const std::vector<std::string>& assignments, std::string& error,
                  std::vector<EditedControl>& edited) {
  // Field names in any case, as the field's own from here on.
  std::vector<std::string> names, canonical;
  for (const std::string& a : assignments) {
    const auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = a + ": not FIELD=VALUE";
      return false;
    }
    const std::string name = ControlFieldName(a.substr(0, eq));
    if (name.empty()) {
      error = NoSuchFieldText(a.substr(0, eq), false);
      return false;
    }
    names.push_back(name);
    canonical.push_back(name + a.substr(eq));
  }
  for (size_t i = 0; i < places.size(); ++i) {
    edited.push_back({places[i].group, places[i].control, names});
    std::vector<std::string> these(canonical.size());
    for (size_t a = 0; a < canonical.size(); ++a)
      if (!SpreadValue(canonical[a], i, places.size(), these[a], error)) return false;
    if (!EditControl(lib, places[i], these, error)) {
      if (places.size() > 1) error = PlaceText(places[i].group, places[i].control) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace

int WriteWarned(Session& s, const std::string& path, const std::vector<krv::CheckProblem>& before,
                const std::vector<EditedControl>& edited) {
  // Nothing changed: the file stays as it is, its time too.
  const bool same = !s.dryRun && path != "-" && s.library == s.original;
  const int written = same ? kExitOk : s.Write(path, &before);
  if (written == kExitOk)
    if (const std::string warning =
            IgnoredFieldsWarning(s.library, s.editor.firmwareVersion, edited);
        !warning.empty())
      std::fprintf(stderr, "krvtool: %s: %s\n", krv::PrintableText(ShownPath(path)).c_str(),
                   warning.c_str());
  return written;
}

namespace {

int RunSet(const Args& args) {
  Options o;
  Session s;
  if (!StartEdit("set", args, 4, SIZE_MAX, o, s)) return kExitUsage;
  std::vector<EditPlace> places;
  if (!Places("set", o.positional[1], o.positional[2], places)) return kExitUsage;
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  const std::vector<std::string> assignments(o.positional.begin() + 3, o.positional.end());
  std::string error;
  std::vector<EditedControl> edited;
  if (!EditControls(s.library, places, assignments, error, edited)) return UsageError("set", error);
  MakeCurrent(s, places.back());
  return WriteWarned(s, path, before, edited);
}

int RunSetGlobal(const Args& args) {
  Options o;
  Session s;
  if (!StartEdit("set-global", args, 2, SIZE_MAX, o, s)) return kExitUsage;
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  for (size_t i = 1; i < o.positional.size(); ++i) {
    std::string name, value;
    if (!SplitAssignment("set-global", o.positional[i], name, value)) return kExitUsage;
    const std::string given = name;
    name = GlobalFieldName(given);
    if (name.empty()) return UsageError("set-global", NoSuchFieldText(given, true));
    if (name == "group-name") {
      // group-name=GROUPS:NAME
      const auto colon = value.find(':');
      std::vector<int> groups;
      std::string error;
      if (colon == std::string::npos || !krv::ParseGroupList(value.substr(0, colon), groups, error))
        return UsageError("set-global", "group-name=" + value + ": not GROUP:NAME" +
                                            (error.empty() ? "" : " (GROUP " + error + ")"));
      const std::string text = value.substr(colon + 1);
      if (text.size() > static_cast<size_t>(krv::kGroupNameLength) ||
          !krv::GroupNameIsAllowed(text) || text.find('\0') != std::string::npos)
        return UsageError("set-global", "group-name=" + value + ": not a group name (" +
                                            krv::kGroupNameAllowed + ")");
      for (int g : groups) s.library.groupNames[g] = text;
    } else if (std::string error; SetUserCurveField(s.library, name, value, error)) {
      // The value is left out of the message: 128 numbers would bury the reason.
      if (!error.empty()) return UsageError("set-global", name + ": " + error);
    } else if (std::string error; SetMusicianGlobalField(
                   s.library.globals, s.editor.firmwareVersion, name, value, error)) {
      if (!error.empty()) return UsageError("set-global", name + "=" + value + ": " + error);
    } else if (const krv::GlobalField* field = krv::FindGlobalField(name)) {
      const krv::Version fw = s.editor.firmwareVersion;
      unsigned v = 0;
      if (!FieldValue(value, field->Max(), v) || !krv::GlobalRange(*field, fw).Holds(v))
        return UsageError("set-global", std::string(field->name) + "=" + value + ": not allowed (" +
                                            krv::GlobalAllowedText(*field, fw) + ")" +
                                            NearestValueHint(krv::GlobalRange(*field, fw), value));
      field->set(s.library.globals, v);
    } else {
      return UsageError("set-global", NoSuchFieldText(name, true));
    }
  }
  if (!s.dryRun && path != "-" && s.library == s.original) return kExitOk;
  return s.Write(path, &before);
}

// A template by index, by whole name or by a part of one name only; -1 after an error
// (a part of several names lists them).
int FindTemplate(const std::string& text) {
  long index = 0;
  if (ParseInt(text, 0, krv::kTemplateCount - 1, index)) return static_cast<int>(index);
  const auto& templates = krv::StandardTemplates();
  std::vector<int> found;
  for (size_t i = 0; i < templates.size(); ++i) {
    const std::string name = TypedName(templates[i].text);
    if (name == TypedName(text)) return static_cast<int>(i);
    if (name.find(TypedName(text)) != std::string::npos) found.push_back(static_cast<int>(i));
  }
  if (found.size() == 1) return found[0];
  constexpr size_t kListed = 6;  // more would not make one readable line
  std::vector<std::string> names;
  for (size_t i = 0; i < found.size() && i < kListed; ++i)
    names.push_back("'" + std::string(templates[found[i]].text) + "'");
  if (found.empty())
    UsageError("apply-template", "'" + text + "': no template matches (see 'krvtool template')");
  else if (found.size() <= kListed)
    UsageError("apply-template", "'" + text + "' is " + krv::JoinedAsChoice(names));
  else {
    std::string listed;
    for (const std::string& name : names) listed += name + ", ";
    UsageError("apply-template", "'" + text + "' matches " + std::to_string(found.size()) +
                                     " templates: " + listed + "...");
  }
  return -1;
}

int RunApplyTemplate(const Args& args) {
  Options o;
  Session s;
  if (!StartEdit("apply-template", args, 4, 4, o, s)) return kExitUsage;
  std::vector<EditPlace> places;
  if (!Places("apply-template", o.positional[1], o.positional[2], places)) return kExitUsage;
  const int index = FindTemplate(o.positional[3]);
  if (index < 0) return kExitUsage;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  for (const EditPlace& place : places) {
    MakeCurrent(s, place);
    krv::ApplyStandardTemplate(s.ws, index);  // the file keeps the name's first 16 characters
  }
  return s.Write(o.positional[0], &before);
}

int RunApplyPreset(const Args& args) {
  Options o;
  Session s;
  if (!StartEdit("apply-preset", args, 5, 5, o, s, {{"--presets", true}})) return kExitUsage;
  std::vector<EditPlace> places;
  if (!Places("apply-preset", o.positional[1], o.positional[2], places)) return kExitUsage;
  const std::string presets = o.Value("--presets") ? *o.Value("--presets") : ShippedPresetPath();
  krv::PresetImage image;
  if (!ReadPresetInput(presets, image)) return kExitFailure;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  s.reporter.file = presets;  // what the lookup did not find, it did not find there
  // Looked up first, so that a preset or parameter the file lacks is one line saying which
  // (the editor's operation adds its own "No parameter found" after it).
  krv::ControlRecord record;
  std::string lcd;
  if (!krv::LookupPresetParameter(image, o.positional[3], o.positional[4], record, lcd, s.reporter))
    return kExitFailure;
  for (const EditPlace& place : places) {
    MakeCurrent(s, place);
    if (!krv::ApplyPresetParameter(s.ws, image, o.positional[3], o.positional[4]))
      return kExitFailure;  // the core has said why
  }
  s.reporter.file.clear();
  return s.Write(o.positional[0], &before);
}

// The most control edits one table may make: a row counts its controls times its fields
// (at least one). Every field of every control is some 60 000 edits; a table that asks for
// more than this is refused before it takes minutes, and the library is not written.
constexpr size_t kMaxTableEdits = 1000000;

// One row of an edit table: where, and the edits, each FIELD=VALUE.
struct TableRow {
  int line = 0;
  std::vector<EditPlace> places;
  std::vector<std::string> assignments;
};

// The rows of an edit table, one at a time: GROUP,CONTROL,FIELD=VALUE,... or, under a first
// line group,control,FIELD,..., GROUP,CONTROL,VALUE,... (an empty cell leaves its field
// alone). Only the row being applied is held, however long the table.
class EditTableReader {
 public:
  EditTableReader(const std::string& text, char delimiter)
      : m_csv(text, delimiter), m_delimiter(delimiter) {}

  // The next row: true with `edit`; false at the end (`error` empty) or with `error`
  // ("line N: ...").
  bool Next(TableRow& edit, std::string& error) {
    krv::CsvRow row;
    if (!m_csv.Next(row, error)) return false;
    if (m_first) {
      m_first = false;
      if (row.cells.size() >= 2 && Lower(row.cells[0]) == "group" &&
          Lower(row.cells[1]) == "control") {
        for (size_t i = 2; i < row.cells.size(); ++i) {
          const std::string field = ControlFieldName(row.cells[i]);
          if (field.empty())
            return Fail(row, "column " + NoSuchFieldText(row.cells[i], false), error);
          m_columns.push_back(field);
        }
        m_header = true;
        if (!m_csv.Next(row, error)) return false;
      }
    }
    edit.line = row.line;
    edit.assignments.clear();
    // What the row was read as: a table saved with another separator shows here.
    const std::string separated = " (" + std::to_string(row.cells.size()) + " cell" +
                                  (row.cells.size() == 1 ? "" : "s") + " separated by " +
                                  krv::CsvDelimiterName(m_delimiter) + ")";
    if (row.cells.size() < 2 || (!m_header && row.cells.size() < 3))
      return Fail(row,
                  (m_header ? "not GROUP,CONTROL,VALUE..." : "not GROUP,CONTROL,FIELD=VALUE...") +
                      separated,
                  error);
    if (m_header && row.cells.size() > m_columns.size() + 2)
      return Fail(row, "more cells than the first line names" + separated, error);
    // Rows for the same controls follow each other: their places are looked up once (a
    // control's name costs a search of every name).
    if (row.cells[0] != m_groups || row.cells[1] != m_controls || m_places.empty()) {
      std::string why;
      m_places.clear();
      if (!ParsePlaces(row.cells[0], row.cells[1], m_places, why)) return Fail(row, why, error);
      m_groups = row.cells[0];
      m_controls = row.cells[1];
    }
    edit.places = m_places;
    for (size_t i = 2; i < row.cells.size(); ++i) {
      if (!m_header) {
        edit.assignments.push_back(row.cells[i]);
      } else if (!row.cells[i].empty()) {
        edit.assignments.push_back(m_columns[i - 2] + "=" + row.cells[i]);
      }
    }
    return true;
  }

 private:
  static bool Fail(const krv::CsvRow& row, const std::string& why, std::string& error) {
    error = "line " + std::to_string(row.line) + ": " + why;
    return false;
  }

  krv::CsvReader m_csv;
  char m_delimiter;
  bool m_first = true;
  bool m_header = false;
  std::vector<std::string> m_columns;  // the fields of a header, if there is one
  std::string m_groups, m_controls;    // the GROUP and CONTROL of the last row
  std::vector<EditPlace> m_places;     // and the places they name
};

int RunApply(const Args& args) {
  Options o;
  Session s;
  if (!StartEdit("apply", args, 2, 2, o, s, {{"--delimiter", true}})) return kExitUsage;
  char delimiter = 0;  // found in the table
  if (const std::string* d = o.Value("--delimiter")) {
    const std::string given = Lower(*d);
    if (given == "," || given == "comma")
      delimiter = ',';
    else if (given == ";" || given == "semicolon")
      delimiter = ';';
    else if (given == "\t" || given == "\\t" || given == "tab")
      delimiter = '\t';
    else
      return UsageError("apply", "--delimiter " + *d + ": not ',', ';' or tab");
  }
  const std::string& tablePath = o.positional[0];
  const std::string& path = o.positional[1];
  if (tablePath == "-" && path == "-")
    return UsageError("apply", "only one of TABLE and LIB can be standard input");
  if (const int refused = RefuseSameFile("apply", path, {tablePath})) return refused;
  constexpr size_t kMaxTable = 4 << 20;  // every field of every control is some 1 MB
  std::vector<uint8_t> bytes;
  if (!ReadInput(tablePath, kMaxTable + 1, bytes)) return kExitFailure;
  if (bytes.size() > kMaxTable) return FailFile("read", ShownPath(tablePath), "longer than 4 MB");
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  // Rows are applied as they are read, to the library in memory; it is written only once
  // the whole table has been applied and checked: one wrong row, and the file stays as it was.
  const std::string text(bytes.begin(), bytes.end());
  bytes.clear();
  bytes.shrink_to_fit();
  EditTableReader table(text, delimiter != 0 ? delimiter : krv::DetectCsvDelimiter(text));
  TableRow row;
  std::string error;
  const std::string shown = ShownPath(tablePath);
  // The line that last edited each control (a transport button under group -1: it is one
  // control in every group).
  std::vector<EditedControl> edited;
  std::vector<int> lastRow(static_cast<size_t>(krv::kGroupCount + 1) * krv::kControlCount, 0);
  const auto slot = [](int group, int control) {
    const int g = krv::IsTransportControl(control) ? 0 : group + 1;
    return static_cast<size_t>(g) * krv::kControlCount + static_cast<size_t>(control);
  };
  size_t edits = 0;
  while (table.Next(row, error)) {
    edits += row.places.size() * std::max<size_t>(1, row.assignments.size());
    if (edits > kMaxTableEdits)
      return Fail(shown + " line " + std::to_string(row.line) + ": more than " +
                  std::to_string(kMaxTableEdits) +
                  " control edits in the table (a row's controls times its fields); nothing "
                  "written");
    // A wrong row is a wrong value, as in set: a usage error.
    if (!EditControls(s.library, row.places, row.assignments, error, edited)) {
      Fail(shown + " line " + std::to_string(row.line) + ": " + error);
      return kExitUsage;
    }
    for (const EditPlace& place : row.places) lastRow[slot(place.group, place.control)] = row.line;
  }
  if (!error.empty()) {
    Fail(shown + " " + error);
    return kExitUsage;
  }
  // A check that fails names the row that made the control fail.
  krv::CheckProblem problem;
  if (FirstNewProblem(s.library, s.editor.firmwareVersion, before, problem)) {
    const ProblemPlace where = PlaceOfProblem(s.library, problem);
    const int line = where.atControl ? lastRow[slot(where.group, where.control)] : 0;
    ShowCheckProblem(s.library, problem,
                     shown + (line == 0 ? "" : " line " + std::to_string(line)));
    return kExitCheck;
  }
  return WriteWarned(s, path, before, edited);
}

// What the edits' help says of their arguments and options.
std::string PlaceHelp() {
  return "  GROUP     " + krv::GroupRangeText() +
         " (ignored for the transport buttons 0 to 4), a range (" + krv::GroupSpanText() +
         "), all, or a\n            list (1,3,5-7)\n" + "  CONTROL   " + krv::ControlRangeText() +
         ", or a control's name (\"Knob 0\", \"slider 3\", any case, or the start\n"
         "            of one name only); a range of numbers or names (40-47, 'slider 0-7'), all, "
         "or\n            a list ('Knob 0,slider 2-3')\n";
}
#define KRV_DRY_RUN_HELP \
  "  --dry-run  check the edit and print the differences it would make; write nothing\n"

const Registration kSet{
    {"set", "LIB.krv GROUP CONTROL FIELD=VALUE... [--firmware X.Y] [--dry-run]",
     "change fields of controls and save the library when it passes the check",
     PlaceHelp() +
         "  FIELD     channel=1..16|device, cc=N, note=N, midiString=HEX, lcd=TEXT, or a\n"
         "            stored field (channelPos, minValue, maxValue, latchMode, ...); see\n"
         "            'krvtool fields'. cc= and note= set the standard event and the MIDI\n"
         "            string alike; midiString=, cc= and note= go first, the others adjust them\n"
         "  VALUE     a number (decimal or 0x hex), true or false, or a name the field has\n"
         "  --dry-run  check the edit and print the differences it would make; write nothing\n"
         "every control named gets the same edits, but a number given as FIRST-LAST (cc=70-77)\n"
         "counts from FIRST to LAST over them, one value per control. An edit that brings in a\n"
         "problem of the check is refused: the file is not touched and krvtool exits 3; the\n"
         "problems the library had before may stay (a note says so). When the library's operating\n"
         "mode leaves out a field just set (channel=3 in Standard, where the standard event goes "
         "on\n"
         "the device's channel), one warning line says what the control sends; exit 0\n",
     "krvtool set my.krv 0 'slider 0-7' cc=70-77 channel=2 --dry-run", &RunSet}};
const Registration kSetGlobal{
    {"set-global", "LIB.krv FIELD=VALUE... [--firmware X.Y] [--dry-run]",
     "change global parameters or group names and save the library",
     "  FIELD   bpm=30..255, analogMode=jump|hook, or a stored global field (see 'krvtool\n"
     "          fields'; tempo is the stored BPM - 30); a field with named values takes the\n"
     "          name too (operatingMode=user, lfoWave=square)\n"
     "  curve1=VALUES, curve2=VALUES   a user curve: its 128 values 0 to 127 separated by\n"
     "          commas, or a shape of the curves dialog by name (curve1=log, curve2='inv expo';\n"
     "          'krvtool fields curve1' lists them)\n"
     "  group-name=GROUP:NAME   the name of groups (at most 14 characters); GROUP as set\n"
     "                          takes it (2, " +
         krv::GroupSpanText() + ", all, 1,3)\n" KRV_DRY_RUN_HELP,
     "krvtool set-global my.krv bpm=120 operatingMode=user group-name=2:Drums", &RunSetGlobal}};
const Registration kApplyTemplate{
    {"apply-template", "LIB.krv GROUP CONTROL INDEX|TEXT [--firmware X.Y] [--dry-run]",
     "give controls a standard template, as the editor's standard event selector does",
     PlaceHelp() + "  TEXT      a template's name, or a part of one name only\n" KRV_DRY_RUN_HELP,
     "krvtool apply-template my.krv 0 'Slider 0' 'CC#1 :Modulation'", &RunApplyTemplate}};
const Registration kApplyPreset{
    {"apply-preset",
     "LIB.krv GROUP CONTROL PRESET PARAMETER [--presets FILE.xkr] [--firmware X.Y] [--dry-run]",
     "give controls a parameter of the preset library",
     PlaceHelp() +
         "  --presets FILE.xkr   the preset library (the shipped qlnlib.xkr: beside krvtool, or\n"
         "                       where the package installs it, "
         "/usr/lib/krv-editor)\n" KRV_DRY_RUN_HELP,
     "krvtool apply-preset my.krv 1 'Knob 3' 'General MIDI Level 2' 'Brightness / Cutoff'",
     &RunApplyPreset}};
const Registration kApply{
    {"apply", "TABLE.csv LIB.krv [--delimiter ,|;|tab] [--firmware X.Y] [--dry-run]",
     "apply a table of edits to the library: every row or none",
     "  TABLE.csv  one row per edit: GROUP,CONTROL,FIELD=VALUE,... (GROUP, CONTROL and\n"
     "             FIELD=VALUE as set takes them; a cell with a comma in double quotes),\n"
     "             or under a first line group,control,FIELD,... naming the columns in any\n"
     "             case: GROUP,CONTROL,VALUE,... (an empty cell leaves its field as it is).\n"
     "             Cells are separated by what the first row has most of: commas, semicolons\n"
     "             or tabs. Blank lines and lines starting with # are skipped; - is standard\n"
     "             input\n"
     "  --delimiter ,|;|tab  the separator, whatever the first row has\n" KRV_DRY_RUN_HELP
     "the rows are applied in order and checked once; the library is written once, or, when\n"
     "a row is wrong (exit 2, its line named) or the check fails (exit 3), not at all.\n"
     "A table is at most 4 MB and makes at most " +
         std::to_string(kMaxTableEdits) +
         " control edits (a row counts its controls\n"
         "times its fields, or once when it has none); a larger one is refused (exit 1)\n",
     "krvtool apply edits.csv my.krv", &RunApply}};

#undef KRV_DRY_RUN_HELP

}  // namespace
}  // namespace krvtool
