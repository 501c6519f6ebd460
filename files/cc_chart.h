#pragma once
// CC charts: comma-separated tables that list, for one instrument (a synthesizer, an effect),
// the parameters it lets a controller change and the Control Change or NRPN numbers that
// reach them. The program ships none; it reads the charts the user has, one instrument per
// file, with the header
//
//   manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,
//   cc_min_value,cc_max_value,cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,
//   nrpn_max_value,nrpn_default_value,orientation,notes,usage
//
// Columns are found by their name in the header (any order, any case); the reader needs
// manufacturer, device, parameter_name and cc_msb, and nrpn_msb with nrpn_lsb when either is
// there. The others may be missing; columns it does not know are passed over.

#include <string>
#include <vector>

namespace krv {

// A number cell left empty.
constexpr int kChartNoValue = -1;

struct ChartParameter {
  std::string section;  // may be empty
  std::string name;
  std::string description;
  int ccMsb = kChartNoValue;  // 0..127
  int ccLsb = kChartNoValue;  // 0..127: the fine half of a 14-bit controller
  int ccMin = kChartNoValue, ccMax = kChartNoValue, ccDefault = kChartNoValue;
  int nrpnMsb = kChartNoValue, nrpnLsb = kChartNoValue;  // 0..127 each, both or neither
  int nrpnMin = kChartNoValue, nrpnMax = kChartNoValue, nrpnDefault = kChartNoValue;
  std::string orientation;  // "0-based", "centered", ... as the chart says
  std::string notes;
  std::string usage;

  bool HasCc() const { return ccMsb != kChartNoValue; }
  bool HasNrpn() const { return nrpnMsb != kChartNoValue && nrpnLsb != kChartNoValue; }
  bool operator==(const ChartParameter& o) const;
};

struct ChartInstrument {
  std::string manufacturer;
  std::string device;
  std::vector<ChartParameter> parameters;  // in the order of the files and their rows
  std::vector<std::string> files;          // the files it was read from (names only)

  // "Manufacturer Device", the name the editor and the tool show.
  std::string Name() const;
  // The sections in the order they first appear ("" for parameters without one).
  std::vector<std::string> Sections() const;
};

// What reading some charts found besides the instruments.
struct ChartReadNotes {
  int rows = 0;        // parameter rows taken
  int skipped = 0;     // bad rows passed over
  int duplicates = 0;  // rows that repeat a parameter already taken (same section, name, numbers)
  std::string firstSkipped;  // "pro2.csv line 7: cc_msb 'x' is not a number (0 to 127)"
};

// A chart is at most this long; a longer file is no chart but something put in its place.
constexpr size_t kMaxChartSize = 4u << 20;
// Cells are cut to this many bytes: a name or a note longer than this is a broken file.
constexpr size_t kMaxChartCell = 1024;
// At most this many parameters per instrument: more rows are skipped as bad.
constexpr int kMaxChartParameters = 4096;

// Reads the text of one chart into `instruments`: a parameter joins the instrument of its
// manufacturer and device (compared in any case), which is added at the end when it is new,
// so that one instrument may come from several files read one after the other. A row that
// cannot be a parameter (a number out of its range, no name, no CC or NRPN number, more cells
// than the header) is passed over and counted in `notes`; a quoted cell left open ends the
// reading there, the rows before it kept.
// False, with `error` one line ("the header lacks the columns device, cc_msb", "empty file",
// "longer than 4 MB") and `instruments` untouched, for a text that is no chart.
bool ReadChart(const std::string& text, const std::string& fileName,
               std::vector<ChartInstrument>& instruments, ChartReadNotes& notes,
               std::string& error);

// The instrument `name` names: its whole name ("Maker Device") or its device alone (any
// case), else the one instrument whose name holds `name`. Null when none or several match;
// `error` then says which ("'x': no such instrument", "'pro' is A Pro 2 or B Pro 3").
const ChartInstrument* FindInstrument(const std::vector<ChartInstrument>& instruments,
                                      const std::string& name, std::string& error);

}  // namespace krv
