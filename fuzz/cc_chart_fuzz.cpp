// Fuzzes the reading of CC charts and what the program makes of them: the input is the text
// of a chart. Besides the sanitizers' checks, a broken invariant traps: every parameter read
// names a CC or an NRPN within 0..127, the LCD texts of an instrument are printable, at most
// 16 characters and all different, every record a parameter makes passes the check, and an
// instrument laid on a group touches only its knobs and sliders.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "files/cc_chart.h"
#include "files/chart_mapping.h"
#include "fuzz/require.h"
#include "model/check.h"
#include "model/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<krv::ChartInstrument> instruments;
  krv::ChartReadNotes notes;
  std::string error;
  if (!krv::ReadChart(text, "fuzz.csv", instruments, notes, error)) {
    Require(!error.empty() && error.find('\n') == std::string::npos && instruments.empty());
    return 0;
  }
  int rows = 0;
  for (const krv::ChartInstrument& i : instruments) {
    Require(!i.parameters.empty() && !i.manufacturer.empty() && !i.device.empty());
    rows += static_cast<int>(i.parameters.size());
    for (const krv::ChartParameter& p : i.parameters) {
      Require(p.HasCc() || p.HasNrpn());
      for (int n : {p.ccMsb, p.ccLsb, p.nrpnMsb, p.nrpnLsb})
        Require(n == krv::kChartNoValue || (n >= 0 && n <= 127));
    }
    const std::vector<std::string> names = krv::LcdNames(i);
    Require(names.size() == i.parameters.size());
    Require(std::set<std::string>(names.begin(), names.end()).size() == names.size());
    for (const std::string& n : names) {
      Require(n.size() <= static_cast<size_t>(krv::kLcdTextLength));
      for (char c : n) Require(c >= 32 && c <= 126);
    }
    krv::ControlRecord present;
    krv::DefaultRecord(present, 0, 8, true);
    for (const krv::ChartParameter& p : i.parameters) {
      const krv::ControlRecord r = krv::ChartRecord(p, present);
      Require(krv::ClassifyRecord(r, 8) <= krv::kCheckUndefined);
    }
    krv::Library lib;
    const krv::InstrumentMapping m = krv::PlanInstrumentMapping(lib, 0, i);
    Require(m.placed + m.left == static_cast<int>(i.parameters.size()));
    for (const krv::ChartChange& c : m.changes) Require(c.control >= 8 && c.control <= 47);
  }
  Require(rows == notes.rows);
  return 0;
}
