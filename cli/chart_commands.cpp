// krvtool's CC chart commands: chart list|show|import, and apply-chart, which gives a group's
// controls an instrument's parameters as the editor's "Map instrument to group..." does.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "files/chart_mapping.h"
#include "files/chart_store.h"
#include "model/place_list.h"
#include "model/printable_text.h"

namespace krvtool {
namespace {

// The charts of the user's folder; notes on stderr for files that are none (and, with
// `rowNotes`, for rows passed over). False (after the message) when there is no instrument.
bool LoadCharts(krv::ChartCollection& charts, bool rowNotes = false) {
  // The folder name is kept so that the message about an empty collection can name it.
  const std::string folder = krv::UserChartFolder();
  charts = krv::LoadChartFolder(folder);
  // Each file that is no chart is named with its reason; the others still load.
  for (const krv::ChartFileProblem& p : charts.problems)
    std::fprintf(stderr, "krvtool: %s: %s; left out\n", krv::PrintableText(p.path).c_str(),
                 krv::PrintableText(p.reason).c_str());
  // Only the list command asks for row notes; a single note gives the count and the first skipped
  // row.
  if (rowNotes && charts.notes.skipped > 0)
    std::fprintf(stderr, "krvtool: note: %d chart row%s passed over (the first: %s)\n",
                 charts.notes.skipped, charts.notes.skipped == 1 ? "" : "s",
                 krv::PrintableText(charts.notes.firstSkipped).c_str());
  // Fail reports on stderr, and the caller turns false into kExitFailure.
  if (!charts.instruments.empty()) return true;
  Fail("no CC chart in " + folder + " ('krvtool chart import FILE...' adds some)");
  return false;
}

// Instruments sorted as the editor lists them: by manufacturer, then device (any case).
std::vector<const krv::ChartInstrument*> Sorted(const std::vector<krv::ChartInstrument>& all) {
  // The pointers point into all, so they hold only while that vector is left unchanged.
  std::vector<const krv::ChartInstrument*> sorted;
  for (const auto& i : all) sorted.push_back(&i);
  // Comparing lowered names puts "alpha" before "Beta"; the stable sort keeps the loaded order for
  // names that differ only in case.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return Lower(a->Name()) < Lower(b->Name());
  });
  return sorted;
}

int RunList(const Options& o) {
  // positional[0] is the word "list" itself, so anything more is an unwanted FILE.
  if (o.positional.size() != 1) return UsageError("chart", "list takes no FILE");
  krv::ChartCollection charts;
  if (!LoadCharts(charts, true)) return kExitFailure;
  for (const krv::ChartInstrument* i : Sorted(charts.instruments)) {
    std::string sections;
    // Sections are joined with ", ", and an empty section name shows as "(none)": the sections ""
    // and "Filter" print "(none), Filter".
    for (const std::string& s : i->Sections())
      sections += (sections.empty() ? "" : ", ") + (s.empty() ? std::string("(none)") : s);
    std::printf("%s\t%zu parameters\t%s\n", krv::PrintableText(i->Name()).c_str(),
                i->parameters.size(), krv::PrintableText(sections).c_str());
  }
  return kExitOk;
}

int RunShow(const Options& o) {
  // positional[1] is the instrument, matched by FindInstrument as the help describes.
  if (o.positional.size() != 2) return UsageError("chart", "show expects one INSTRUMENT");
  krv::ChartCollection charts;
  if (!LoadCharts(charts)) return kExitFailure;
  std::string error;
  const krv::ChartInstrument* i = krv::FindInstrument(charts.instruments, o.positional[1], error);
  if (!i) return UsageError("chart", krv::PrintableText(error));
  const std::vector<std::string> names = krv::LcdNames(*i);
  krv::ControlRecord present;  // what a control that sends nothing yet becomes
  // names[k] is read as the LCD text of parameter k, in chart order.
  for (size_t k = 0; k < i->parameters.size(); ++k) {
    const krv::ChartParameter& p = i->parameters[k];
    // The printed range is that of the record ChartRecord builds from the default record, not the
    // raw chart values.
    const krv::ControlRecord r = krv::ChartRecord(p, present);
    std::printf("%s\t%s\t%s\t%d-%d\t%s\n", krv::PrintableText(p.section).c_str(),
                krv::PrintableText(p.name).c_str(), krv::ChartMessageText(p).c_str(), r.minValue(),
                r.maxValue(), names[k].c_str());
  }
  return kExitOk;
}

int RunImport(const Options& o) {
  if (o.positional.size() < 2) return UsageError("chart", "import expects FILE...");
  const std::string folder = krv::UserChartFolder();
  // The folder is checked before anything is copied, so a missing one copies nothing.
  if (folder.empty()) return Fail("no folder for charts: neither XDG_DATA_HOME nor HOME is set");
  std::vector<krv::ChartImport> results;
  // Every argument after "import" is passed on; any decides whether the closing line naming the
  // folder is printed.
  const bool any = krv::ImportCharts(
      std::vector<std::string>(o.positional.begin() + 1, o.positional.end()), folder, results);
  bool refused = false;
  // Accepted imports go to stdout and refused ones to stderr; one refusal makes the exit 1, but
  // the other files are still copied.
  for (const krv::ChartImport& r : results) {
    const std::string line = krv::PrintableText(krv::ChartImportLine(r));
    if (r.refused.empty()) {
      std::printf("%s\n", line.c_str());
    } else {
      std::fprintf(stderr, "krvtool: %s; not copied\n", line.c_str());
      refused = true;
    }
  }
  if (any) std::printf("charts in %s\n", krv::PrintableText(folder).c_str());
  return refused ? kExitFailure : kExitOk;
}

int RunChart(const Args& args) {
  Options o;
  // No options, and one positional or more: the subcommand word and its arguments.
  if (!ParseOptions("chart", args, {}, 1, SIZE_MAX, o)) return kExitUsage;
  const std::string& what = o.positional[0];
  if (what == "list") return RunList(o);
  if (what == "show") return RunShow(o);
  if (what == "import") return RunImport(o);
  return UsageError("chart", "expects list, show or import with their arguments");
}

// The knobs and the sliders, the controls an instrument is laid on unless --controls says.
constexpr const char* kMappedControls = "8-47";

// Arguments, charts and section are all settled before the library is read, so any usage error
// leaves the file unopened.
int RunApplyChart(const Args& args) {
  Options o;
  if (!ParseOptions(
          "apply-chart", args,
          {{"--section", true}, {"--controls", true}, {"--firmware", true}, {"--dry-run", false}},
          3, 3, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("apply-chart", o, s.editor.firmwareVersion)) return kExitUsage;
  s.dryRun = o.Has("--dry-run");
  const std::string& path = o.positional[0];
  std::vector<EditPlace> places;
  std::string error;
  const std::string* controls = o.Value("--controls");
  // Without --controls the places are the knobs and sliders, 8-47, in each group that GROUP names.
  if (!ParsePlaces(o.positional[1], controls ? *controls : kMappedControls, places, error))
    return UsageError("apply-chart", error);
  krv::ChartCollection charts;
  if (!LoadCharts(charts)) return kExitFailure;
  const krv::ChartInstrument* instrument =
      krv::FindInstrument(charts.instruments, o.positional[2], error);
  if (!instrument) return UsageError("apply-chart", krv::PrintableText(error));
  const std::string* section = o.Value("--section");
  // The section is matched regardless of case; an unknown one lists every section of the
  // instrument, quoted, as the choices.
  if (section) {
    const std::vector<std::string> sections = instrument->Sections();
    if (std::none_of(sections.begin(), sections.end(),
                     [&](const std::string& s) { return Lower(s) == Lower(*section); })) {
      std::vector<std::string> quoted;
      for (const std::string& s : sections) quoted.push_back("'" + s + "'");
      return UsageError("apply-chart",
                        krv::PrintableText("--section '" + *section + "': " + instrument->Name() +
                                           " has " + krv::JoinedAsChoice(quoted)));
    }
  }
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  // The places of each group in their order; a group gets the parameters from the first.
  std::vector<int> groups;
  // The map gives each group its controls in place order, while groups keeps the order in which
  // groups first appear: places (3,8), (1,8), (3,9) give groups 3, 1 and controlsOf {1: 8; 3: 8,
  // 9}.
  std::map<int, std::vector<int>> controlsOf;
  for (const EditPlace& p : places) {
    if (!controlsOf.count(p.group)) groups.push_back(p.group);
    controlsOf[p.group].push_back(p.control);
  }
  std::vector<EditedControl> edited;
  int left = 0, given = 0;
  // Each group is planned and applied in turn, so later plans see the changes already made to the
  // library.
  for (int g : groups) {
    const krv::InstrumentMapping m =
        krv::PlanOnControls(s.library, g, *instrument, controlsOf[g], section);
    krv::ApplyChartChanges(s.library, m.changes);
    for (const krv::ChartChange& c : m.changes)
      edited.push_back({c.group, c.control, {"midiString", "channel", "minValue", "maxValue"}});
    // left and given are replaced on each pass, so the note describes the last group only.
    left = m.left;
    given = static_cast<int>(controlsOf[g].size());
  }
  if (left > 0)
    std::fprintf(stderr, "krvtool: note: %d parameter%s of %s found no control (%d given)\n", left,
                 left == 1 ? "" : "s", krv::PrintableText(instrument->Name()).c_str(), given);
  if (!edited.empty()) {
    // The editor state points at the last changed control, making it current and the only
    // selection.
    s.editor.currentGroup = edited.back().group;
    s.editor.currentControl = edited.back().control;
    s.editor.selection.assign(1, edited.back().control);
  }
  // WriteWarned gets the problems from before the edit and the list of edited controls.
  return WriteWarned(s, path, before, edited);
}

// The help names the chart folder under $XDG_DATA_HOME or ~/.local/share that UserChartFolder is
// expected to give.
const Registration kChart{
    {"chart", "list | show INSTRUMENT | import FILE|FOLDER...",
     "list, show or add the CC charts of instruments",
     "  list           every instrument of the charts: NAME<tab>N parameters<tab>SECTIONS\n"
     "  show INSTRUMENT  its parameters: SECTION<tab>NAME<tab>MESSAGE<tab>RANGE<tab>LCD TEXT\n"
     "  import FILE|FOLDER...  copy charts (a folder: its .csv files, subfolders too) into\n"
     "                 the chart folder; a file that is no chart is refused (exit 1) with\n"
     "                 its reason, and a chart whose name is taken by another file there is\n"
     "                 stored as NAME-2.csv, never over it\n"
     "  INSTRUMENT     'MANUFACTURER DEVICE', the device alone or a part of one name (any case)\n"
     "the charts are CSV files with the header manufacturer,device,section,parameter_name,...\n"
     "(one instrument per file); they live in $XDG_DATA_HOME/krv-editor/charts (or\n"
     "~/.local/share/krv-editor/charts)\n",
     "krvtool chart import quill8.csv", &RunChart}};

// The help describes the mapping that PlanOnControls and ApplyChartChanges carry out, and the exit
// 3 refusal.
const Registration kApplyChart{
    {"apply-chart",
     "LIB.krv GROUP INSTRUMENT [--section S] [--controls PLACES] [--firmware X.Y] [--dry-run]",
     "give controls an instrument's parameters from its CC chart, in chart order",
     "  GROUP        a group, a range or a list, as set takes it; each gets the parameters\n"
     "  INSTRUMENT   as 'krvtool chart' takes it\n"
     "  --section S  only the parameters of that section of the chart\n"
     "  --controls PLACES  the controls, in their order, as set takes CONTROL (by default the\n"
     "               knobs row by row, then the sliders: 8-47)\n"
     "  --dry-run    check the edit and print the differences it would make; write nothing\n"
     "each control gets the next parameter: its CC (standard event and MIDI string alike) or\n"
     "NRPN on the channel the control uses, the chart's range where it fits 0..127, and the\n"
     "parameter's name shortened to 16 characters as its LCD text; controls beyond the\n"
     "parameters keep what they had. An edit that brings in a problem of the check is\n"
     "refused (exit 3) and the file is not touched\n",
     "krvtool apply-chart my.krv 0 'Quill 8' --section Filter --controls 'slider 0-7'",
     &RunApplyChart}};

}  // namespace
}  // namespace krvtool
