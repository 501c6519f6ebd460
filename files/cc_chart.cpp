/*
 * Reads CC chart text into a list of instruments and finds one of them by name. ReadChart picks
 * the delimiter, maps the header names to cell indices, then checks each row into a
 * ChartParameter. Each parameter joins an instrument matched by manufacturer and device in any
 * case. The work is done on a copy, so a refused header leaves the caller's list as it was.
 * `notes` is never reset here, so its counts add up over several files read in a row.
 * FindInstrument tries the whole name, then the device, then part of the name.
 */
#include "files/cc_chart.h"

#include <algorithm>
#include <cctype>

#include "files/csv_table.h"
#include "model/number_text.h"
#include "model/place_list.h"

namespace krv {
namespace {

// Indices into `at` and kColumnNames; the order must match the names array, and kColumnCount sizes
// both.
enum Column {
  kManufacturer,
  kDevice,
  kSection,
  kName,
  kDescription,
  kCcMsb,
  kCcLsb,
  kCcMin,
  kCcMax,
  kCcDefault,
  kNrpnMsb,
  kNrpnLsb,
  kNrpnMin,
  kNrpnMax,
  kNrpnDefault,
  kOrientation,
  kNotes,
  kUsage,
  kColumnCount
};

// The header's names, in the order of Column.
const char* const kColumnNames[kColumnCount] = {
    "manufacturer", "device",   "section",        "parameter_name", "parameter_description",
    "cc_msb",       "cc_lsb",   "cc_min_value",   "cc_max_value",   "cc_default_value",
    "nrpn_msb",     "nrpn_lsb", "nrpn_min_value", "nrpn_max_value", "nrpn_default_value",
    "orientation",  "notes",    "usage"};

// Each byte is cast to unsigned char first because std::tolower accepts only unsigned char values
// or EOF, and bytes above 127 would otherwise reach it as negative values.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Range and default cells: charts write centred ranges as -64..63 and 14-bit ones up to 16383;
// anything a whole number within this reads, anything else is left empty.
constexpr long kChartValueMin = -65536;
// The bounds cover both -64..63 and 0..16383 with room to spare.
constexpr long kChartValueMax = 65535;

// A cell ParseWholeNumber refuses within these bounds becomes kChartNoValue, so a bad range or
// default cell empties that value but never makes the row skipped.
int ValueCell(const std::string& text) {
  long v = 0;
  return ParseWholeNumber(text, kChartValueMin, kChartValueMax, v) ? static_cast<int>(v)
                                                                   : kChartNoValue;
}

// A controller or NRPN number: empty, or 0..127. False for anything else.
bool NumberCell(const std::string& text, int& value) {
  // Set before any test, so the empty case and the refused case both leave a defined value.
  value = kChartNoValue;
  if (text.empty()) return true;
  long v = 0;
  if (!ParseWholeNumber(text, 0, 127, v)) return false;
  value = static_cast<int>(v);
  return true;
}

// Used only to merge rows into an existing instrument, so "Maker" and "MAKER" end up in one
// instrument.
bool SameName(const std::string& a, const std::string& b) {
  return Lowered(a) == Lowered(b);
}

}  // namespace

// Description, ranges, orientation, notes and usage are not compared, so a row that differs only
// in those counts as a duplicate of the first.
bool ChartParameter::operator==(const ChartParameter& o) const {
  return section == o.section && name == o.name && ccMsb == o.ccMsb && ccLsb == o.ccLsb &&
         nrpnMsb == o.nrpnMsb && nrpnLsb == o.nrpnLsb;
}

std::string ChartInstrument::Name() const {
  return manufacturer + " " + device;
}

// A linear search keeps the order of first appearance; the cost grows with sections times
// parameters.
std::vector<std::string> ChartInstrument::Sections() const {
  std::vector<std::string> sections;
  for (const ChartParameter& p : parameters)
    if (std::find(sections.begin(), sections.end(), p.section) == sections.end())
      sections.push_back(p.section);
  return sections;
}

bool ReadChart(const std::string& text, const std::string& fileName,
               std::vector<ChartInstrument>& instruments, ChartReadNotes& notes,
               std::string& error) {
  error.clear();
  // Checked before any parsing; the message matches kMaxChartSize (4 << 20 bytes).
  if (text.size() > kMaxChartSize) {
    error = "longer than 4 MB";
    return false;
  }
  // A chart saved by a spreadsheet may be separated by semicolons or tabs.
  CsvReader csv(text, DetectCsvDelimiter(text));
  CsvRow row;
  std::string why;
  // The header: the first row the table reader gives.
  if (!csv.Next(row, why)) {
    // An empty `why` means the reader found no row at all.
    error = why.empty() ? "empty file" : why;
    return false;
  }
  // at[c] is the header cell index of column c, or -1 when it is absent. The at[c] < 0 test makes
  // the first of two equal header names win, and trimming and lowering make " CC_MSB " match.
  int at[kColumnCount];
  std::fill(at, at + kColumnCount, -1);
  for (size_t i = 0; i < row.cells.size(); ++i)
    for (int c = 0; c < kColumnCount; ++c)
      if (at[c] < 0 && Lowered(TrimBlanks(row.cells[i])) == kColumnNames[c])
        at[c] = static_cast<int>(i);
  std::vector<std::string> missing;
  for (int c : {kManufacturer, kDevice, kName, kCcMsb})
    if (at[c] < 0) missing.push_back(kColumnNames[c]);
  // NRPN numbers come in pairs: one without the other names no parameter.
  if (at[kNrpnMsb] >= 0 && at[kNrpnLsb] < 0) missing.push_back(kColumnNames[kNrpnLsb]);
  if (at[kNrpnLsb] >= 0 && at[kNrpnMsb] < 0) missing.push_back(kColumnNames[kNrpnMsb]);
  if (!missing.empty()) {
    // For example, a header without device and cc_msb gives "not a CC chart: the header lacks the
    // columns device, cc_msb".
    error = "not a CC chart: the header lacks the column" +
            std::string(missing.size() > 1 ? "s " : " ");
    for (size_t i = 0; i < missing.size(); ++i) error += (i ? ", " : "") + missing[i];
    return false;
  }
  // Header width: a longer row is refused, while a shorter one reads its missing cells as empty.
  const size_t columns = row.cells.size();

  std::vector<ChartInstrument> read = instruments;  // untouched on a refusal
  const std::string where = fileName.empty() ? "" : fileName + " ";
  const auto skip = [&](int line, const std::string& reason) {
    ++notes.skipped;
    if (notes.firstSkipped.empty())
      notes.firstSkipped = where + "line " + std::to_string(line) + ": " + reason;
  };
  for (;;) {
    if (!csv.Next(row, why)) {
      // False with an empty `why` is the end of the text; false with a reason counts as one
      // skipped row and reading goes on.
      if (why.empty()) break;
      // "line N: ..." already; a quoted cell left open took the rest of the text.
      ++notes.skipped;
      if (notes.firstSkipped.empty()) notes.firstSkipped = where + why;
      continue;
    }
    if (row.cells.size() > columns) {
      skip(row.line, "more cells than the header names");
      continue;
    }
    // A column absent from the header, or past this row's end, reads as ""; the text is trimmed
    // and cut to kMaxChartCell bytes.
    const auto cell = [&](int c) -> std::string {
      if (at[c] < 0 || static_cast<size_t>(at[c]) >= row.cells.size()) return "";
      std::string t = TrimBlanks(row.cells[static_cast<size_t>(at[c])]);
      if (t.size() > kMaxChartCell) t.resize(kMaxChartCell);
      return t;
    };
    ChartParameter p;
    const std::string manufacturer = cell(kManufacturer), device = cell(kDevice);
    p.name = cell(kName);
    if (manufacturer.empty() || device.empty()) {
      skip(row.line, "no manufacturer or device");
      continue;
    }
    if (p.name.empty()) {
      skip(row.line, "no parameter_name");
      continue;
    }
    bool numbers = true;
    // The four number cells are checked in this order; only the first bad one is reported, and the
    // row is skipped.
    for (const auto& [c, field] : {std::pair<int, int*>{kCcMsb, &p.ccMsb},
                                   {kCcLsb, &p.ccLsb},
                                   {kNrpnMsb, &p.nrpnMsb},
                                   {kNrpnLsb, &p.nrpnLsb}})
      if (!NumberCell(cell(c), *field)) {
        skip(row.line,
             std::string(kColumnNames[c]) + " '" + cell(c) + "' is not a number (0 to 127)");
        numbers = false;
        break;
      }
    if (!numbers) continue;
    if (p.ccMsb == kChartNoValue) p.ccLsb = kChartNoValue;  // a fine half alone sends nothing
    // An NRPN needs both halves or neither; one half alone skips the row.
    if ((p.nrpnMsb == kChartNoValue) != (p.nrpnLsb == kChartNoValue)) {
      skip(row.line, "an NRPN needs both nrpn_msb and nrpn_lsb");
      continue;
    }
    if (!p.HasCc() && !p.HasNrpn()) {
      skip(row.line, "neither a CC nor an NRPN number");
      continue;
    }
    p.section = cell(kSection);
    p.description = cell(kDescription);
    // The range and default cells are read only after the row has been accepted.
    p.ccMin = ValueCell(cell(kCcMin));
    p.ccMax = ValueCell(cell(kCcMax));
    p.ccDefault = ValueCell(cell(kCcDefault));
    p.nrpnMin = ValueCell(cell(kNrpnMin));
    p.nrpnMax = ValueCell(cell(kNrpnMax));
    p.nrpnDefault = ValueCell(cell(kNrpnDefault));
    p.orientation = cell(kOrientation);
    p.notes = cell(kNotes);
    p.usage = cell(kUsage);

    // A new instrument keeps the spelling of the first row that names it.
    auto it = std::find_if(read.begin(), read.end(), [&](const ChartInstrument& i) {
      return SameName(i.manufacturer, manufacturer) && SameName(i.device, device);
    });
    if (it == read.end()) {
      read.push_back({manufacturer, device, {}, {}});
      it = read.end() - 1;
    }
    // Duplicates are tested before the cap, so they never count toward kMaxChartParameters or as
    // skipped rows.
    if (std::find(it->parameters.begin(), it->parameters.end(), p) != it->parameters.end()) {
      ++notes.duplicates;
      continue;
    }
    if (static_cast<int>(it->parameters.size()) >= kMaxChartParameters) {
      skip(row.line, "more than " + std::to_string(kMaxChartParameters) + " parameters");
      continue;
    }
    it->parameters.push_back(std::move(p));
    // A file is listed once, and only if it added at least one parameter to this instrument.
    if (std::find(it->files.begin(), it->files.end(), fileName) == it->files.end())
      it->files.push_back(fileName);
    ++notes.rows;
  }
  // Committed only here; the header refusals above return before this point.
  instruments = std::move(read);
  return true;
}

// Three tiers, in order: the exact "Maker Device" name, the device alone, then any name containing
// `name`. The first tier with a match decides, so two exact matches give an error even if a later
// tier would find exactly one. An empty name skips the part tier, because every string contains
// "".
const ChartInstrument* FindInstrument(const std::vector<ChartInstrument>& instruments,
                                      const std::string& name, std::string& error) {
  error.clear();
  const std::string wanted = Lowered(TrimBlanks(name));
  std::vector<const ChartInstrument*> whole, device, part;
  for (const ChartInstrument& i : instruments) {
    const std::string full = Lowered(i.Name());
    if (full == wanted) whole.push_back(&i);
    if (Lowered(i.device) == wanted) device.push_back(&i);
    if (!wanted.empty() && full.find(wanted) != std::string::npos) part.push_back(&i);
  }
  for (const auto* found : {&whole, &device, &part}) {
    if (found->size() == 1) return found->front();
    if (found->size() > 1) {
      std::vector<std::string> names;
      for (const ChartInstrument* i : *found) names.push_back(i->Name());
      error = "'" + name + "' is " + JoinedAsChoice(names);
      return nullptr;
    }
  }
  error = "'" + name + "': no such instrument";
  return nullptr;
}

}  // namespace krv
