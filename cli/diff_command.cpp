// krvtool diff: the differences of two libraries (or of a library and a .syx of Download
// All) by group, control and field, and by global field.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/session.h"
#include "model/control_names.h"
#include "model/printable_text.h"

namespace krvtool {

namespace {

bool IsText(const krv::LibraryDifference& d) {
  return d.field == "lcd" || d.field == "name";
}

}  // namespace

int ReportDifferences(const std::vector<krv::LibraryDifference>& differences, bool json) {
  if (json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& d : differences) {
      nlohmann::ordered_json item;
      using Kind = krv::LibraryDifference::Kind;
      item["kind"] = d.kind == Kind::Control     ? "control"
                     : d.kind == Kind::GroupName ? "groupName"
                     : d.kind == Kind::Global    ? "global"
                                                 : "curve";
      if (d.kind == Kind::Control || d.kind == Kind::GroupName) item["group"] = d.group;
      if (d.kind == Kind::Control) {
        item["control"] = d.control;
        item["name"] = krv::ControlName(d.control);
      }
      // "value 5" of a curve and "byte 12" of the globals: the field and its index apart.
      std::string field = d.field;
      long index = -1;
      if (const auto blank = field.find(' ');
          blank != std::string::npos && ParseInt(field.substr(blank + 1), 0, 1000, index))
        field.resize(blank);
      if (d.kind == Kind::Curve) item["curve"] = d.curve + 1;
      item["field"] = field;
      if (index >= 0) item["index"] = index;
      // Values as numbers where they are numbers; texts and hex as strings.
      long a = 0, b = 0;
      if (!IsText(d) && ParseInt(d.a, 0, 255, a) && ParseInt(d.b, 0, 255, b)) {
        item["a"] = a;
        item["b"] = b;
      } else {
        item["a"] = IsText(d) ? TextToJson(d.a) : d.a;
        item["b"] = IsText(d) ? TextToJson(d.b) : d.b;
      }
      out.push_back(item);
    }
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (const auto& d : differences) {
      std::printf("%s\n", krv::PrintableText(krv::DifferenceText(d)).c_str());
    }
  }
  return differences.empty() ? kExitOk : kExitDiffers;
}

namespace {

int RunDiff(const Args& args) {
  Options o;
  if (!ParseOptions("diff", args,
                    {{"--json", false},
                     {"--groups", true},
                     {"--globals", false},
                     {"--bytes", false},
                     {"--quiet", false}},
                    2, 2, o))
    return kExitUsage;
  if (o.Has("--quiet") && o.Has("--json"))
    return UsageError("diff", "--quiet and --json: one or the other");
  krv::DiffOptions options;
  if (!GroupSetOption("diff", o, options.groups)) return kExitUsage;
  // Groups asked for are those groups (their names too): the globals only when asked as well.
  if (o.Has("--groups")) {
    options.globals = o.Has("--globals");
    options.namesWithGroups = true;
  }
  if (o.positional[0] == "-" && o.positional[1] == "-")
    return UsageError("diff", "only one of A and B can be standard input");
  Session a, b;
  if (!a.Read(o.positional[0]) || !b.Read(o.positional[1])) return kExitTrouble;
  // What the device keeps, unless asked for every byte (which a .syx does not carry).
  options.unnamedBytes = o.Has("--bytes") && !a.fromDevice && !b.fromDevice;
  const auto differences = krv::DiffLibraries(a.library, b.library, options);
  if (o.Has("--quiet")) return differences.empty() ? kExitOk : kExitDiffers;
  return ReportDifferences(differences, o.Has("--json"));
}

const Registration kDiff{
    {"diff", "A B [--json|-q] [--groups GROUPS [--globals]] [--bytes]",
     "the differences of two libraries, or of a library and a .syx of Download All",
     "  --json               the differences as a JSON array\n"
     "  -q, --quiet          print nothing: the exit status says whether they differ\n"
     "  --groups GROUPS      compare these groups only, their controls and names:\n"
     "                       " +
         GroupSetHelpText() +
         "\n"
         "  --globals            with --groups: the global parameters and user curves too\n"
         "  --bytes              also the bytes the device does not keep (unused bits, the MIDI\n"
         "                       string after its length, unnamed global bytes); not for a .syx\n"
         "one line per difference: PLACE: FIELD: A -> B\n"
         "exits 0 when equal, 1 when they differ, 2 when they could not be compared (as diff(1))\n",
     "krvtool diff old.krv new.krv", &RunDiff}};

}  // namespace
}  // namespace krvtool
