// krvtool get, fields and controls: what a control holds, as set takes it back; every field
// with what it takes and does; the controls with their numbers.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "files/csv_table.h"
#include "model/control_names.h"
#include "model/device_text.h"
#include "model/field_table.h"
#include "model/midi_string.h"
#include "model/place_list.h"
#include "model/printable_text.h"
#include "model/user_curves.h"
#include "model/value_ranges.h"

namespace krvtool {
namespace {

// Every field of a control as set takes it: the musician's first, then the stored ones.
std::vector<std::pair<std::string, std::string>> ControlFields(const krv::Library& lib,
                                                               const EditPlace& place) {
  const krv::ControlRecord& r = krv::RecordAt(lib, place.group, place.control);
  std::vector<std::pair<std::string, std::string>> all = MusicianRecordValues(r);
  all.emplace_back("midiString", krv::FormatMidiString(r));
  if (krv::IsGroupControl(place.control))
    all.emplace_back("lcd",
                     krv::TrimmedDeviceText(krv::LcdTextAt(lib, place.group, place.control)));
  for (const auto& f : krv::RecordFields()) all.emplace_back(f.name, std::to_string(f.get(r)));
  return all;
}

// The fields asked for, in the order asked and matched without regard to case (a name
// given twice is shown twice); every field when none is asked for. A field that is not
// there (channel, cc or note on a control that has none) is left out.
std::vector<std::pair<std::string, std::string>> Wanted(
    const std::vector<std::pair<std::string, std::string>>& all,
    const std::vector<std::string>& wanted) {
  if (wanted.empty()) return all;
  std::vector<std::pair<std::string, std::string>> shown;
  for (const std::string& w : wanted)
    for (const auto& field : all)
      if (Lower(w) == Lower(field.first)) shown.push_back(field);
  return shown;
}

// get LIB GROUPS name: the names of groups, as set-global takes them (group-name=G:NAME),
// trimmed; the bare names with --value; {"group", "name"} objects with --json.
int GetGroupNames(const Options& o) {
  if (o.positional.size() > 3)
    return UsageError("get", "GROUP name takes no FIELD (" + o.positional[3] + ")");
  std::vector<int> groups;
  std::string error;
  if (!krv::ParseGroupList(o.positional[1], groups, error))
    return UsageError("get", "GROUP '" + o.positional[1] + "': " + error);
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (int g : groups) {
    const std::string name = krv::TrimmedDeviceText(s.library.groupNames[g]);
    if (o.Has("--json")) {
      nlohmann::ordered_json item;
      item["group"] = g;
      item["name"] = TextToJson(name);
      list.push_back(item);
    } else if (o.Has("--value")) {
      std::printf("%s\n", krv::PrintableText(name).c_str());
    } else {
      std::printf("group-name=%d:%s\n", g, krv::PrintableText(name).c_str());
    }
  }
  if (o.Has("--json"))
    std::cout << (groups.size() == 1 ? list[0] : list)
                     .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  return kExitOk;
}

// The global fields as set-global takes them: bpm, then every stored field, a value with a
// name by its name; the group names last (group-name=G:NAME).
std::vector<std::pair<std::string, std::string>> GlobalValues(const krv::Library& lib,
                                                              krv::Version fw) {
  std::vector<std::pair<std::string, std::string>> all;
  const krv::GlobalField* tempo = krv::FindGlobalField("tempo");
  all.emplace_back("bpm", std::to_string(tempo->get(lib.globals) + krv::kTempoMinBpm));
  const auto named = [&](const krv::GlobalField& f) {
    const unsigned v = f.get(lib.globals);
    const krv::ValueRange range = krv::GlobalRange(f, fw);
    return v >= range.min && v - range.min < range.names.size() ? range.names[v - range.min]
                                                                : std::to_string(v);
  };
  all.emplace_back("analogMode", named(*krv::FindGlobalField("analogHookOld")));
  for (const auto& f : krv::GlobalFields()) all.emplace_back(f.name, named(f));
  // The curves always as their values, whatever they hold: a script reads one form.
  for (int i = 0; i < krv::kCurveCount; ++i)
    all.emplace_back("curve" + std::to_string(i + 1), CurveValuesText(lib.userCurves[i]));
  for (int g = 0; g < krv::kGroupCount; ++g)
    all.emplace_back("group-name",
                     std::to_string(g) + ":" + krv::TrimmedDeviceText(lib.groupNames[g]));
  return all;
}

int RunGetGlobal(const Args& args) {
  Options o;
  if (!ParseOptions("get-global", args,
                    {{"--json", false}, {"--value", false}, {"--firmware", true}}, 1, 64, o))
    return kExitUsage;
  krv::Version fw;
  if (!FirmwareOption("get-global", o, fw)) return kExitUsage;
  if (o.Has("--json") && o.Has("--value"))
    return UsageError("get-global", "--json and --value: one or the other");
  const std::vector<std::string> wanted(o.positional.begin() + 1, o.positional.end());
  for (const std::string& w : wanted)
    if (GlobalFieldName(w).empty()) return UsageError("get-global", NoSuchFieldText(w, true));
  Session s;
  s.editor.firmwareVersion = fw;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const auto shown = Wanted(GlobalValues(s.library, fw), wanted);
  if (o.Has("--json")) {
    // Numbers as numbers, named values as their names, the group names as one array.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : shown) {
      long number = 0;
      if (name == "group-name") {
        if (!out.contains("groupNames")) out["groupNames"] = nlohmann::ordered_json::array();
        out["groupNames"].push_back(TextToJson(value.substr(value.find(':') + 1)));
      } else if (const int curve = UserCurveIndex(name); curve >= 0) {
        // The values as an array, and the shape they make when they make one (else null).
        const krv::Curve& values = s.library.userCurves[static_cast<size_t>(curve)];
        out[name] = std::vector<int>(values.begin(), values.end());
        const std::string shape = CurveShapeName(values);
        out[name + "Shape"] =
            shape.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(shape);
      } else if (ParseInt(value, 0, 255, number)) {
        out[name] = number;
      } else {
        out[name] = value;
      }
    }
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return kExitOk;
  }
  for (const auto& [name, value] : shown) {
    const std::string shownValue =
        name == "group-name" && o.Has("--value") ? value.substr(value.find(':') + 1) : value;
    if (o.Has("--value"))
      std::printf("%s\n", krv::PrintableText(shownValue).c_str());
    else
      std::printf("%s=%s\n", name.c_str(), krv::PrintableText(value).c_str());
  }
  return kExitOk;
}

int RunGet(const Args& args) {
  Options o;
  if (!ParseOptions("get", args, {{"--json", false}, {"--value", false}}, 3, 64, o))
    return kExitUsage;
  if (o.Has("--json") && o.Has("--value"))
    return UsageError("get", "--json and --value: one or the other");
  if (Lower(o.positional[2]) == "name") return GetGroupNames(o);
  std::vector<EditPlace> places;
  std::string error;
  if (!ParsePlaces(o.positional[1], o.positional[2], places, error))
    return UsageError("get", error);
  const std::vector<std::string> wanted(o.positional.begin() + 3, o.positional.end());
  for (const std::string& field : wanted)
    if (!IsControlFieldName(field)) return UsageError("get", NoSuchFieldText(field, false));
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  // One control: FIELD=VALUE lines (or an object). More: one row per control, as apply
  // takes it back (GROUP,CONTROL,FIELD=VALUE,...), or an array of objects.
  const bool one = places.size() == 1;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EditPlace& place : places) {
    // The fields asked for in the order asked; channel, cc or note on a control that has
    // none is not there.
    const auto shown = Wanted(ControlFields(s.library, place), wanted);
    if (o.Has("--json")) {
      nlohmann::ordered_json item = nlohmann::ordered_json::object();
      if (!one) {
        item["group"] = place.group;
        item["control"] = place.control;
        item["name"] = krv::ControlName(place.control);
      }
      for (const auto& [name, value] : shown) {
        long number = 0;
        if (name != "midiString" && name != "lcd" && ParseInt(value, 0, 255, number))
          item[name] = number;
        else
          item[name] = TextToJson(value);
      }
      list.push_back(item);
    } else if (o.Has("--value")) {
      for (const auto& field : shown) std::printf("%s\n", field.second.c_str());
    } else if (one) {
      for (const auto& [name, value] : shown) std::printf("%s=%s\n", name.c_str(), value.c_str());
    } else {
      const std::string name = krv::ControlName(place.control);
      std::string row =
          std::to_string(place.group) + "," + krv::CsvCell(name.substr(0, name.find(" (")));
      for (const auto& [field, value] : shown) row += "," + krv::CsvCell(field + "=" + value);
      std::printf("%s\n", row.c_str());
    }
  }
  if (o.Has("--json"))
    std::cout << (one ? list[0] : list)
                     .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  return kExitOk;
}

// One line of the list: name, values, meaning; with `names`, then each named value as
// "    VALUE\tNAME" (what FIELD alone prints, and completion offers).
void PrintField(const char* name, const std::string& values, const char* meaning,
                const std::vector<krv::ValueRange>* names) {
  std::printf("  %-22s %s: %s\n", name, values.c_str(), meaning);
  if (names)
    for (const krv::ValueRange& range : *names)
      for (size_t i = 0; i < range.names.size(); ++i)
        std::printf("    %zu\t%s\n", range.min + i, range.names[i].c_str());
}

int RunFields(const Args& args) {
  Options o;
  if (!ParseOptions("fields", args, {{"--firmware", true}}, 0, 1, o)) return kExitUsage;
  krv::Version fw;
  if (!FirmwareOption("fields", o, fw)) return kExitUsage;
  const bool one = !o.positional.empty();
  const std::string wanted = one ? Lower(o.positional[0]) : "";
  const auto shown = [&](const char* name) { return !one || Lower(name) == wanted; };
  bool found = false;
  if (!one) std::printf("control fields (krvtool set, get):\n");
  for (const auto& m : MusicianRecordFields())
    if (shown(m.name)) {
      found = true;
      PrintField(m.name, m.values, m.meaning, nullptr);
    }
  for (const auto& f : krv::RecordFields())
    if (shown(f.name)) {
      found = true;
      // latchMode's names are those of a button and of an analog control.
      std::vector<krv::ValueRange> names = {krv::RecordRange(f)};
      if (std::strcmp(f.name, "latchMode") == 0)
        names = {krv::RecordRange(f, krv::kLastAnalogBeforeButtons + 1),
                 krv::RecordRange(f, krv::kFirstAnalogControl)};
      PrintField(f.name, krv::RecordRange(f).Text(), f.meaning, one ? &names : nullptr);
    }
  if (!one) std::printf("\nglobal fields (krvtool set-global), firmware %s:\n", fw.Text().c_str());
  for (const auto& m : MusicianGlobalFields())
    if (shown(m.name)) {
      found = true;
      // analogMode takes the names of the field it sets.
      const std::vector<krv::ValueRange> names = {
          krv::GlobalRange(*krv::FindGlobalField("analogHookOld"), fw)};
      PrintField(m.name, m.values, m.meaning,
                 one && std::strcmp(m.name, "analogMode") == 0 ? &names : nullptr);
      // A user curve takes the shapes by name: "    shape<tab>NAME".
      if (one && UserCurveIndex(m.name) >= 0)
        for (const char* shape : krv::kCurveModelNames) std::printf("    shape\t%s\n", shape);
    }
  for (const auto& f : krv::GlobalFields())
    if (shown(f.name)) {
      found = true;
      const std::vector<krv::ValueRange> names = {krv::GlobalRange(f, fw)};
      PrintField(f.name, krv::GlobalAllowedText(f, fw), f.meaning, one ? &names : nullptr);
    }
  if (!found) return UsageError("fields", NoSuchAnyFieldText(o.positional[0]));
  return kExitOk;
}

int RunControls(const Args& args) {
  Options o;
  if (!ParseOptions("controls", args, {}, 0, 0, o)) return kExitUsage;
  for (int c = 0; c <= krv::kLastControl; ++c)
    std::printf("%d\t%s\n", c, krv::ControlName(c).c_str());
  return kExitOk;
}

const Registration kGet{
    {"get", "LIB.krv GROUP CONTROL [FIELD...] [--json|--value]",
     "print fields of controls, as set and apply take them",
     "  GROUP    " + krv::GroupRangeText() + ", a range (" + krv::GroupSpanText() +
         "), all, or a list (1,3,5-7)\n"
         "  CONTROL  a number or a name as set takes it, a range (40-47, 'slider 0-7'), all, or a\n"
         "           list ('Knob 0,slider 2-3')\n"
         "  FIELD    only these fields (see 'krvtool fields'); channel is printed when the\n"
         "           MIDI string has one, cc or note when the control sends that message in\n"
         "           every operating mode\n"
         "  --json   the fields as a JSON object (an array of them for several controls)\n"
         "  --value  only the values, one a line, in the order of the fields\n"
         "with the word name for CONTROL, the names of the groups: group-name=G:NAME, as\n"
         "set-global takes them ('krvtool get my.krv all name')\n"
         "one control: FIELD=VALUE lines; several: one line per control, "
         "GROUP,CONTROL,FIELD=VALUE,...\n"
         "as 'krvtool apply' takes it back\n",
     "krvtool get my.krv 0 'Slider 0' channel cc maxValue", &RunGet}};
const Registration kGetGlobal{
    {"get-global", "LIB.krv [FIELD...] [--json|--value] [--firmware X.Y]",
     "print the global parameters and group names, as set-global takes them",
     "  FIELD            only these: bpm, analogMode, a stored global field, curve1, curve2\n"
     "                   or group-name (see 'krvtool fields'); a value with a name is printed\n"
     "                   by its name, a user curve as its 128 values (0,9,18,...) whatever\n"
     "                   shape it holds, so that a script always reads one form\n"
     "  --json           one JSON object: numbers as numbers, named values as their names,\n"
     "                   a curve as an array of numbers with curve1Shape beside it (the\n"
     "                   shape's name, or null), groupNames as an array\n"
     "  --value          only the values, one a line\n"
     "  --firmware X.Y   the firmware whose names the values take (" +
         kDefaultFirmware.Text() + ")\n",
     "krvtool get-global my.krv bpm operatingMode", &RunGetGlobal}};
const Registration kFields{
    {"fields", "[FIELD] [--firmware X.Y]",
     "list the fields that set, get and set-global take: their values, names and meaning",
     "  FIELD            only this field, then each value that has a name: VALUE<tab>NAME\n"
     "                   (for a user curve, each shape it takes: shape<tab>NAME)\n"
     "  --firmware X.Y   the firmware whose global values are listed (" +
         kDefaultFirmware.Text() + ")\n",
     "krvtool fields curve", &RunFields}};
const Registration kControls{
    {"controls", "", "list the controls: number and name", "", "krvtool controls", &RunControls}};

}  // namespace
}  // namespace krvtool
