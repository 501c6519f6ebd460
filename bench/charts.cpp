// CC charts: how long mapping one instrument's 40 parameters onto a group takes, the
// operation "Map instrument to group..." runs on OK (plan, records, LCD texts, the undo
// step), and reading the chart it comes from. The goal is under 100 ms. Prints figures with
// the machine's load; asserts nothing.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "files/cc_chart.h"
#include "files/chart_mapping.h"
#include "model/defaults.h"

namespace {

// A chart of 40 parameters in five sections, long names, CC and NRPN rows, as charts are.
std::string FortyParameterChart() {
  std::string text =
      "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,"
      "cc_min_value,cc_max_value,cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,"
      "nrpn_max_value,nrpn_default_value,orientation,notes,usage\r\n";
  const char* sections[] = {"Oscillators", "Filter", "Amplifier", "Modulation", "Effects"};
  for (int i = 0; i < 40; ++i) {
    const std::string section = sections[i / 8];
    const std::string name = section + " Envelope Parameter Amount " + std::to_string(i);
    if (i % 4 == 3)
      text += "Bench,Forty," + section + "," + name + ",\"a, description\",,,,,," +
              std::to_string(i / 8) + "," + std::to_string(i) + ",0,16383,0,0-based,,\r\n";
    else
      text += "Bench,Forty," + section + "," + name + ",,\"" + std::to_string(20 + i) +
              "\",,0,127,64,,,,,,0-based,,\r\n";
  }
  return text;
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

template <class F>
double BestMs(int runs, F&& f) {
  double best = 1e12;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    if (spent.count() < best) best = spent.count();
  }
  return best;
}

}  // namespace

int main() {
  const std::string chart = FortyParameterChart();
  std::vector<krv::ChartInstrument> instruments;
  const double readMs = BestMs(20, [&] {
    instruments.clear();
    krv::ChartReadNotes notes;
    std::string error;
    krv::ReadChart(chart, "forty.csv", instruments, notes, error);
  });
  const krv::ChartInstrument& forty = instruments.at(0);

  krv::Library lib;
  krv::EditorState editor;
  krv::RecordingReporter reporter;
  krv::LoadDefault(lib, editor);
  const krv::Library defaults = lib;
  size_t changes = 0;
  const double mapMs = BestMs(20, [&] {
    lib = defaults;
    const krv::InstrumentMapping m = krv::PlanInstrumentMapping(lib, 0, forty);
    krv::ApplyChartStep(lib, editor, reporter, "Map instrument", m.changes);
    changes = m.changes.size();
  });
  std::printf("machine load (1 min average): %.2f\n", LoadAverage());
  std::printf("read a chart of %zu parameters (%zu bytes):      %8.3f ms\n",
              forty.parameters.size(), chart.size(), readMs);
  std::printf("map %zu parameters to group 0 (one undo step): %8.3f ms  (goal: under 100 ms)\n",
              changes, mapMs);
  return 0;
}
