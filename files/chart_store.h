#pragma once
// The user's CC charts: the folder the editor's "Add CC chart..." and the tool's
// `chart import` copy charts into, and from which both read the instruments they offer.

#include <string>
#include <vector>

#include "files/cc_chart.h"

namespace krv {

// $XDG_DATA_HOME/krv-editor/charts, or ~/.local/share/krv-editor/charts when XDG_DATA_HOME is
// not set or not an absolute path; empty when neither names a folder.
std::string ChartFolder(const char* xdgDataHome, const char* home);
// The same from the environment.
std::string UserChartFolder();

// A file that was not read as a chart, and why ("not a CC chart: the header lacks ...").
struct ChartFileProblem {
  std::string path;
  std::string reason;
};

// Every instrument of the folder's charts (*.csv, by name order, so the same folder gives the
// same list), what they skipped, and the files that are no charts. A folder that does not
// exist holds none.
struct ChartCollection {
  std::vector<ChartInstrument> instruments;
  ChartReadNotes notes;
  std::vector<ChartFileProblem> problems;
};
ChartCollection LoadChartFolder(const std::string& folder);

// Reads one chart file into `instruments` (see ReadChart); false with `reason` one line.
bool ReadChartFile(const std::string& path, std::vector<ChartInstrument>& instruments,
                   ChartReadNotes& notes, std::string& reason);

// What became of one file given to ImportCharts.
struct ChartImport {
  std::string source;
  std::string stored;         // the file in the chart folder; empty when nothing was copied
  bool alreadyThere = false;  // the folder held the same chart already: nothing copied
  std::string refused;        // why nothing was copied ("", when copied or already there)
  int parameters = 0;
  std::vector<std::string> instruments;  // the names of the instruments it holds
  ChartReadNotes notes;                  // the rows it passed over
};

// The files and folders given (a folder: its *.csv files, in its subfolders too, by name
// order) copied into `folder`, made when missing. A file that is no chart is refused with its
// reason and not copied. A chart goes in under its own name; when the folder holds another
// file of that name, under NAME-2.csv (-3, ...): a chart of the user's is never replaced. The
// results in the order of the files; false when none could be copied or was there already.
bool ImportCharts(const std::vector<std::string>& paths, const std::string& folder,
                  std::vector<ChartImport>& results);

// The editor's "Use preset" lists: an instrument among the preset library's gear, "Maker
// Device (CC chart)", and a parameter with its section, "Filter: Cutoff".
std::string ChartGearName(const ChartInstrument& instrument);
std::string ChartParameterEntry(const ChartParameter& parameter);

// What "Add CC chart..." tells: a line per file (ChartImportLine) and where the charts are.
// `failed` is set when some file was refused.
std::string ChartImportMessage(const std::vector<ChartImport>& results, const std::string& folder,
                               bool& failed);

// One line for a result: "Pro 2.csv: Maker Pro 2, 40 parameters (stored as Pro 2-2.csv)",
// with "; 2 bad rows passed over (the first: Pro 2.csv line 7: ...)" when it had such.
std::string ChartImportLine(const ChartImport& import);

}  // namespace krv
