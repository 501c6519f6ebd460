// krvtool's CC chart commands as a musician uses them: charts copied into the chart folder
// (and what is refused), listed and shown, and an instrument given to a group's controls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "file_test_support.h"
#include "files/library_file.h"
#include "model/hex_text.h"
#include "tool_runner.h"

namespace krv {
namespace {

using testing_files::ReadBytes;
using testing_files::TempDir;
using testing_files::WriteBytes;
using testing_tool::RunKrvtool;
using testing_tool::ToolRun;

// Source charts in the test data directory; imports copy from here into the fixture's own chart
// folder.
const std::string kCharts = std::string(KRV_TEST_DATA_DIR) + "/charts/";

// A chart folder of the test's own.
class KrvtoolCharts : public ::testing::Test {
 protected:
  // The tool is expected to find its chart folder under XDG_DATA_HOME, so pointing it at the
  // fixture's temporary directory keeps each test's charts apart; TearDown removes the variable so
  // that it does not outlive the directory.
  void SetUp() override { ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
  // Where the tool is expected to keep charts under that data home; the expected messages name
  // this path.
  std::string Folder() const { return home.Path() + "/krv-editor/charts"; }

  TempDir home;
};

TEST_F(KrvtoolCharts, ImportCopiesChartsAndRefusesTheRest) {
  ToolRun r = RunKrvtool({"chart", "import", kCharts + "quill8.csv", kCharts + "not_a_chart.csv"});
  // One good file and one that is not a chart: the good one is copied, the other reported, and the
  // mixed result exits 1.
  EXPECT_EQ(r.status, 1);
  // quill8.csv has two rows that cannot be read; they are passed over, not fatal, and only the
  // first is quoted.
  const std::string badRows =
      "; 2 bad rows passed over (the first: quill8.csv line 13: cc_msb 'x76' is not a number (0 "
      "to 127))";
  EXPECT_EQ(r.out, "quill8.csv: Velmora Quill 8, 9 parameters" + badRows + "\ncharts in " +
                       Folder() + "\n");
  EXPECT_EQ(r.err,
            "krvtool: not_a_chart.csv: not a CC chart: the header lacks the columns manufacturer, "
            "device, parameter_name, cc_msb; not copied\n");
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/quill8.csv"));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/not_a_chart.csv"));

  // The same chart again is there already; another chart of that name never replaces it.
  r = RunKrvtool({"chart", "import", kCharts + "quill8.csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "quill8.csv: Velmora Quill 8, 9 parameters (already there)" + badRows +
                       "\ncharts in " + Folder() + "\n");
  TempDir other;
  const std::vector<uint8_t> mine = ReadBytes(Folder() + "/quill8.csv");
  // A different chart under the same file name: importing its folder stores it as quill8-2.csv,
  // and the existing quill8.csv keeps its bytes.
  WriteBytes(other.File("quill8.csv"), ReadBytes(kCharts + "brisa_first.csv"));
  r = RunKrvtool({"chart", "import", other.Path()});  // a folder: its charts
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "quill8.csv: Orvane Brisa 2, 2 parameters (stored as quill8-2.csv)\ncharts in " +
                       Folder() + "\n");
  EXPECT_EQ(ReadBytes(Folder() + "/quill8.csv"), mine);

  r = RunKrvtool({"chart", "list"});
  EXPECT_EQ(r.status, 0);
  // One tab-separated line per imported chart: instrument, parameter count, sections.
  EXPECT_EQ(r.out,
            "Orvane Brisa 2\t2 parameters\tDistortion\n"
            "Velmora Quill 8\t9 parameters\tFilter, Amp, Oscillators, Mixer\n");
  // The chart's two bad rows are told, not hidden.
  EXPECT_EQ(r.err,
            "krvtool: note: 2 chart rows passed over (the first: quill8.csv line 13: cc_msb "
            "'x76' is not a number (0 to 127))\n");
}

TEST_F(KrvtoolCharts, ShowAndApplyAnInstrument) {
  ASSERT_EQ(RunKrvtool({"chart", "import", kCharts + "quill8.csv"}).status, 0);
  // quill names the instrument by part of its name; each line shown is section, parameter,
  // message, value range and LCD text.
  ToolRun r = RunKrvtool({"chart", "show", "quill"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Oscillators\tOscillator 1 Waveform\tNRPN 3:20\t0-4\tOsc 1 Wave\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Amp\tVolume\tCC 7/39\t0-127\tVolume\n"), std::string::npos);
  EXPECT_NE(r.out.find("Mixer\tLevel\tCC 21\t0-127\tLevel 2\n"), std::string::npos);

  TempDir dir;
  const std::string lib = dir.File("live.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  const std::vector<uint8_t> before = ReadBytes(lib);
  // A dry run limited to the Oscillators section and the eight sliders only prints the
  // differences; the library bytes must not change.
  r = RunKrvtool({"apply-chart", lib, "2", "Velmora Quill 8", "--section", "oscillators",
                  "--controls", "slider 0-7", "--dry-run"});
  EXPECT_EQ(r.status, 0);  // the differences printed, as diff prints them
  EXPECT_NE(r.out.find("group 2, Slider 0 (col 0): lcd: \"\" -> \"Osc 1 Wave\""), std::string::npos)
      << r.out;
  EXPECT_EQ(ReadBytes(lib), before);

  r = RunKrvtool({"apply-chart", lib, "2", "quill 8"});
  EXPECT_EQ(r.status, 0) << r.err;
  Library read;
  const std::vector<uint8_t> image = ReadBytes(lib);
  ParseLibraryImage(image.data(), image.size(), read);
  // The MIDI string of a control in group 2 as hex, to compare with what the chart gives.
  const auto string = [&](int control) {
    const ControlRecord& rec = RecordAt(read, 2, control);
    return FormatHex(rec.midiString(), rec.midiLength());
  };
  EXPECT_EQ(string(8), "B04A00");
  EXPECT_EQ(LcdTextAt(read, 2, 8), "Cutoff");
  // NRPN 3:20 becomes three control changes: B0 63 03 (CC 99, NRPN MSB 3), 62 14 (CC 98, LSB 0x14
  // = 20) and 06 00 (CC 6, data entry); the range 0-4 sets maxValue 4.
  EXPECT_EQ(string(13), "B0630362140600");  // Oscillator 1 Waveform
  EXPECT_EQ(RecordAt(read, 2, 13).maxValue(), 4);
  // The nine parameters fill controls 8 to 16, the eight of row 0 and the first of row 1, so
  // control 17 stays undefined.
  EXPECT_EQ(LcdTextAt(read, 2, 16), "Level 2");  // the ninth parameter: row 1
  EXPECT_TRUE(RecordAt(read, 2, 17).IsUndefined());

  // Refusals: exit 2, the library untouched.
  const std::vector<uint8_t> applied = ReadBytes(lib);
  // Brisa was never imported into this test's folder, so it is no instrument here; Arp is no
  // section of the Quill chart; 21 is past the last group, 20.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } refused[] = {
      {{"apply-chart", lib, "2", "Brisa"},
       "krvtool: apply-chart: 'Brisa': no such instrument (see 'krvtool help apply-chart')\n"},
      {{"apply-chart", lib, "2", "quill", "--section", "Arp"},
       "krvtool: apply-chart: --section 'Arp': Velmora Quill 8 has 'Filter', 'Amp', "
       "'Oscillators' or 'Mixer' (see 'krvtool help apply-chart')\n"},
      {{"apply-chart", lib, "21", "quill"},
       "krvtool: apply-chart: GROUP 21: not a group (0 to 20) (see 'krvtool help "
       "apply-chart')\n"},
  };
  for (const auto& c : refused) {
    r = RunKrvtool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
  }
  // After all three refusals the library still has the bytes the successful apply wrote.
  EXPECT_EQ(ReadBytes(lib), applied);
}

TEST_F(KrvtoolCharts, WithoutChartsApplyChartSaysWhereTheyGo) {
  TempDir dir;
  const std::string lib = dir.File("live.krv");
  ASSERT_EQ(RunKrvtool({"new", lib}).status, 0);
  const ToolRun r = RunKrvtool({"apply-chart", lib, "0", "quill"});
  // An empty chart folder is a failure, exit 1, not a usage error, and the message names the
  // folder and how to fill it.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "krvtool: no CC chart in " + Folder() +
                       " ('krvtool chart import FILE...' adds some)\n");
}

}  // namespace
}  // namespace krv
