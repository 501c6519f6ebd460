/*
 * Finds, reads and imports the user's CSV charts. ChartFolder picks the folder from an XDG or home
 * path. LoadChartFolder reads each .csv file of that folder in sorted order through ReadText and
 * ReadChart, gathering instruments, notes and per-file problems into one collection. ImportCharts
 * expands the folders it is given, keeps only files that parse as a chart with at least one
 * instrument, and copies their exact bytes into the folder under a free name, or finds an
 * identical copy already there. The message helpers turn the resulting ChartImport records into
 * the lines the editor shows.
 */
#include "files/chart_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/file_ops.h"

namespace krv {
namespace fs = std::filesystem;

namespace {

// Case is ignored, so "Pro.CSV" counts. Only the last extension is checked, so "Pro.csv.bak" does
// not.
bool IsCsvName(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".csv";
}

// The *.csv files of a folder (in its subfolders too when `deep`), by name order.
std::vector<std::string> CsvFiles(const std::string& folder, bool deep) {
  std::vector<std::string> files;
  std::error_code ec;
  const auto take = [&](const fs::directory_entry& e) {
    std::error_code ignored;
    if (e.is_regular_file(ignored) && IsCsvName(e.path())) files.push_back(e.path().string());
  };
  // Any error, a missing folder for example, ends the walk quietly and keeps what was found so
  // far. The recursive walk passes over folders it may not open.
  if (deep) {
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec))
      take(*it);
  } else {
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  // Sorted as full path strings, byte by byte, so the order stays the same whatever order the
  // directory hands back.
  std::sort(files.begin(), files.end());
  return files;
}

// A folder is refused up front with the EISDIR text. At most kMaxChartSize + 1 bytes are read, one
// more than the limit, so text from a larger file still comes out longer than kMaxChartSize.
bool ReadText(const std::string& path, std::string& text, std::string& reason) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileHead(path, kMaxChartSize + 1, bytes)) {
    reason = std::strerror(errno);
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace

std::string ChartFolder(const char* xdgDataHome, const char* home) {
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    return std::string(xdgDataHome) + "/krv-editor/charts";
  if (home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/krv-editor/charts";
  return "";
}

std::string UserChartFolder() {
  return ChartFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool ReadChartFile(const std::string& path, std::vector<ChartInstrument>& instruments,
                   ChartReadNotes& notes, std::string& reason) {
  std::string text;
  if (!ReadText(path, text, reason)) return false;
  return ReadChart(text, fs::path(path).filename().string(), instruments, notes, reason);
}

ChartCollection LoadChartFolder(const std::string& folder) {
  ChartCollection c;
  if (folder.empty()) return c;
  // Only the folder itself is read, not its subfolders. A file that fails adds a problem, and the
  // rest are still read, their instruments appended to the same list.
  for (const std::string& path : CsvFiles(folder, false)) {
    std::string reason;
    if (!ReadChartFile(path, c.instruments, c.notes, reason)) c.problems.push_back({path, reason});
  }
  return c;
}

bool ImportCharts(const std::vector<std::string>& paths, const std::string& folder,
                  std::vector<ChartImport>& results) {
  results.clear();
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      // An empty folder's result is pushed here, during expansion, so all such entries come before
      // the results of the files.
      const std::vector<std::string> inside = CsvFiles(p, true);
      if (inside.empty())
        results.push_back({p, "", false, "no .csv file in this folder", 0, {}, {}});
      files.insert(files.end(), inside.begin(), inside.end());
    } else {
      // A file named directly is taken whatever its extension; ReadText and ReadChart alone decide
      // whether it is a chart.
      files.push_back(p);
    }
  }
  bool any = false;
  bool madeFolder = false;
  for (const std::string& path : files) {
    ChartImport r;
    r.source = path;
    std::string text;
    std::vector<ChartInstrument> instruments;
    ChartReadNotes notes;
    if (!ReadText(path, text, r.refused) ||
        !ReadChart(text, fs::path(path).filename().string(), instruments, notes, r.refused)) {
      results.push_back(r);
      continue;
    }
    if (instruments.empty()) {
      r.refused = "not a CC chart: no parameter row" +
                  (notes.firstSkipped.empty() ? std::string() : " (" + notes.firstSkipped + ")");
      results.push_back(r);
      continue;
    }
    r.parameters = notes.rows;
    r.notes = notes;
    for (const ChartInstrument& i : instruments) r.instruments.push_back(i.Name());
    // The folder is made only once a chart has passed the checks. A failure is not remembered, so
    // each later chart tries again.
    if (!madeFolder && !MakeFolders(folder)) {
      r.refused = "cannot make " + folder + ": " + std::strerror(errno);
      results.push_back(r);
      continue;
    }
    madeFolder = true;
    // The chart's own name, or the first NAME-N.csv that is free or holds this very chart.
    const fs::path name = fs::path(path).filename();
    const std::string stem = name.stem().string(), ext = name.extension().string();
    // The loop ends at the first name that is free or that holds byte-identical text. If "Pro
    // 2.csv" holds another chart, the copy goes to "Pro 2-2.csv". Because of symlink_status, a
    // link, even a dangling one, is never free and never the same chart, so it is stepped over.
    for (int n = 1;; ++n) {
      const std::string candidate =
          folder + "/" + (n == 1 ? name.string() : stem + "-" + std::to_string(n) + ext);
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(candidate, ec))) {
        r.stored = candidate;
        break;
      }
      std::string there, ignored;
      if (fs::is_regular_file(fs::symlink_status(candidate, ec)) &&
          ReadText(candidate, there, ignored) && there == text) {
        r.stored = candidate;
        r.alreadyThere = true;
        break;
      }
    }
    // A copy already there counts as success without a write. When the write fails, stored is
    // cleared so it stays empty for a file that was not copied.
    if (!r.alreadyThere &&
        !WriteFileAtomically(r.stored, std::vector<uint8_t>(text.begin(), text.end()))) {
      r.refused = "cannot write " + r.stored + ": " + std::strerror(errno);
      r.stored.clear();
      results.push_back(r);
      continue;
    }
    any = true;
    results.push_back(r);
  }
  // True as soon as one chart was copied or found already there.
  return any;
}

std::string ChartImportLine(const ChartImport& r) {
  const std::string file = fs::path(r.source).filename().string();
  if (!r.refused.empty()) return file + ": " + r.refused;
  std::string names;
  for (size_t i = 0; i < r.instruments.size(); ++i) names += (i ? ", " : "") + r.instruments[i];
  std::string line = file + ": " + names + ", " + std::to_string(r.parameters) + " parameter" +
                     (r.parameters == 1 ? "" : "s");
  const std::string stored = fs::path(r.stored).filename().string();
  // The stored name differs from the source name only when the naming loop had to pick NAME-N.
  if (r.alreadyThere)
    line += " (already there)";
  else if (stored != file)
    line += " (stored as " + stored + ")";
  if (r.notes.skipped > 0)
    line += "; " + std::to_string(r.notes.skipped) + " bad row" +
            (r.notes.skipped == 1 ? "" : "s") + " passed over (the first: " + r.notes.firstSkipped +
            ")";
  return line;
}

std::string ChartGearName(const ChartInstrument& instrument) {
  return instrument.Name() + " (CC chart)";
}

std::string ChartParameterEntry(const ChartParameter& p) {
  return p.section.empty() ? p.name : p.section + ": " + p.name;
}

std::string ChartImportMessage(const std::vector<ChartImport>& results, const std::string& folder,
                               bool& failed) {
  failed = false;
  std::string text;
  bool copied = false;
  for (const ChartImport& r : results) {
    // Each line ends in a newline. A result that was already there counts as copied because its
    // refused is empty. An empty-folder entry has refused set, so it sets failed.
    text += ChartImportLine(r) + (r.refused.empty() ? "" : "; not copied") + "\n";
    failed = failed || !r.refused.empty();
    copied = copied || r.refused.empty();
  }
  if (copied)
    text +=
        "\nThe instruments are offered under \"Use preset\" and by \"Map instrument to "
        "group\u2026\". The charts are kept in " +
        folder + ".";
  else if (!text.empty())
    text.pop_back();
  return text;
}

}  // namespace krv
