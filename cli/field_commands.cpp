// krvtool get, fields and controls: what a control holds, as set takes it back; every field
// with what it takes and does; the controls with their numbers.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/midi_string.h"
#include "model/value_ranges.h"

namespace krvtool {
namespace {

int RunGet(const Args& args) {
  Options o;
  if (!ParseOptions("get", args, {{"--json", false}}, 3, 64, o)) return kExitUsage;
  long group = 0;
  if (!ParseInt(o.positional[1], 0, krv::kGroupCount - 1, group))
    return UsageError("get", "GROUP " + o.positional[1] + ": not a group (0 to 20)");
  const int control = krv::FindControl(o.positional[2]);
  if (control < 0)
    return UsageError(
        "get", "CONTROL '" + o.positional[2] + "': not one control (see 'krvtool controls')");
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const krv::ControlRecord& r = krv::RecordAt(s.library, static_cast<int>(group), control);
  // Every field as set takes it: the musician's first, then the stored ones.
  std::vector<std::pair<std::string, std::string>> all = MusicianRecordValues(r);
  all.emplace_back("midiString", krv::FormatMidiString(r));
  if (krv::IsGroupControl(control))
    all.emplace_back("lcd", krv::LcdTextAt(s.library, static_cast<int>(group), control));
  for (const auto& f : krv::RecordFields()) all.emplace_back(f.name, std::to_string(f.get(r)));
  std::vector<std::pair<std::string, std::string>> shown;
  if (o.positional.size() == 3) {
    shown = all;
  } else {
    for (size_t i = 3; i < o.positional.size(); ++i) {
      const std::string& wanted = o.positional[i];
      bool found = false;
      for (const auto& field : all)
        if (field.first == wanted) {
          shown.push_back(field);
          found = true;
        }
      if (found) continue;
      const bool known = krv::FindRecordField(wanted) != nullptr || [&] {
        for (const auto& m : MusicianRecordFields())
          if (wanted == m.name) return true;
        return false;
      }();
      if (!known) return UsageError("get", wanted + ": no such field (see 'krvtool fields')");
      // channel, cc or note on a control that has none: not printed
    }
  }
  if (o.Has("--json")) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : shown) {
      long number = 0;
      if (name != "midiString" && name != "lcd" && ParseInt(value, 0, 255, number))
        out[name] = number;
      else
        out[name] = TextToJson(value);
    }
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (const auto& [name, value] : shown) std::printf("%s=%s\n", name.c_str(), value.c_str());
  }
  return kExitOk;
}

int RunFields(const Args& args) {
  Options o;
  if (!ParseOptions("fields", args, {{"--firmware", true}}, 0, 0, o)) return kExitUsage;
  krv::Version fw;
  if (!FirmwareOption("fields", o, fw)) return kExitUsage;
  std::printf("control fields (krvtool set, get):\n");
  for (const auto& m : MusicianRecordFields())
    std::printf("  %-22s %s: %s\n", m.name, m.values, m.meaning);
  for (const auto& f : krv::RecordFields())
    std::printf("  %-22s %s: stored field of the record\n", f.name,
                krv::RecordRange(f).Text().c_str());
  std::printf("\nglobal fields (krvtool set-global), firmware %s:\n", fw.Text().c_str());
  for (const auto& m : MusicianGlobalFields())
    std::printf("  %-22s %s: %s\n", m.name, m.values, m.meaning);
  for (const auto& f : krv::GlobalFields())
    std::printf("  %-22s %s\n", f.name, krv::GlobalAllowedText(f, fw).c_str());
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
    {"get", "LIB.krv GROUP CONTROL [FIELD...] [--json]",
     "print fields of one control, as set takes them",
     "  FIELD    only these fields (see 'krvtool fields'); channel, cc and note are\n"
     "           printed when the control's MIDI string has them\n"
     "  --json   the fields as a JSON object\n",
     "krvtool get my.krv 0 'Slider 0' channel cc maxValue", &RunGet}};
const Registration kFields{
    {"fields", "[--firmware X.Y]",
     "list the fields that set, get and set-global take, with their values",
     "  --firmware X.Y   the firmware whose global values are listed (1.8)\n", "krvtool fields",
     &RunFields}};
const Registration kControls{
    {"controls", "", "list the controls: number and name", "", "krvtool controls", &RunControls}};

}  // namespace
}  // namespace krvtool
