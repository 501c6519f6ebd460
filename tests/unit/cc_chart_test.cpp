// CC charts: reading them, the names they give the LCD, the records their parameters make,
// and an instrument laid out on a group.

#include "files/cc_chart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "files/chart_mapping.h"
#include "model/check.h"
#include "model/control_message.h"
#include "model/defaults.h"
#include "model/field_table.h"
#include "model/hex_text.h"

namespace krv {
namespace {

const std::string kCharts = std::string(KRV_TEST_DATA_DIR) + "/charts/";
const std::string kHeader =
    "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,"
    "cc_min_value,cc_max_value,cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,"
    "nrpn_max_value,nrpn_default_value,orientation,notes,usage\n";

std::string FileText(const std::string& name) {
  std::ifstream in(kCharts + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<ChartInstrument> Read(const std::string& text, ChartReadNotes* notes = nullptr) {
  std::vector<ChartInstrument> instruments;
  ChartReadNotes n;
  std::string error;
  EXPECT_TRUE(ReadChart(text, "t.csv", instruments, n, error)) << error;
  if (notes) *notes = n;
  return instruments;
}

std::string StringOf(const ControlRecord& r) {
  return FormatHex(r.midiString(), r.midiLength());
}

// The chart written with the quirks of the files people share: a byte order mark, CRLF,
// quoted commas and line breaks, empty cells, NRPN-only and 14-bit rows, centred ranges,
// long names, a repeated row and two rows that name no parameter.
TEST(ChartReader, ReadsTheQuirksOfSharedCharts) {
  ChartReadNotes notes;
  const auto instruments = Read(FileText("quill8.csv"), &notes);
  ASSERT_EQ(instruments.size(), 1u);
  const ChartInstrument& q = instruments[0];
  EXPECT_EQ(q.Name(), "Velmora Quill 8");
  std::vector<std::string> names;
  for (const auto& p : q.parameters) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Cutoff", "Resonance", "Filter Envelope Amount", "Pan",
                                             "Volume", "Oscillator 1 Waveform",
                                             "Oscillator 2 Fine Tune", "Level", "Level"}));
  EXPECT_EQ(q.Sections(), (std::vector<std::string>{"Filter", "Amp", "Oscillators", "Mixer"}));
  EXPECT_EQ(q.parameters[0].description, "Filter cutoff, low-pass");
  EXPECT_EQ(q.parameters[2].description, "How far the envelope\nopens the filter");
  EXPECT_EQ(q.parameters[3].ccMin, -64);
  EXPECT_EQ(q.parameters[4].ccLsb, 39);
  EXPECT_FALSE(q.parameters[5].HasCc());
  EXPECT_EQ(q.parameters[5].nrpnLsb, 20);
  EXPECT_EQ(q.parameters[5].usage, "0: saw, 1: square");
  EXPECT_EQ(notes.rows, 9);
  EXPECT_EQ(notes.duplicates, 1);
  EXPECT_EQ(notes.skipped, 2);
  EXPECT_EQ(notes.firstSkipped, "t.csv line 13: cc_msb 'x76' is not a number (0 to 127)");
}

TEST(ChartReader, OneInstrumentFromTwoFilesWithColumnsInAnyOrder) {
  std::vector<ChartInstrument> instruments;
  ChartReadNotes notes;
  std::string error;
  ASSERT_TRUE(ReadChart(FileText("brisa_first.csv"), "brisa_first.csv", instruments, notes, error));
  ASSERT_TRUE(
      ReadChart(FileText("brisa_second.csv"), "brisa_second.csv", instruments, notes, error));
  ASSERT_EQ(instruments.size(), 1u);
  const ChartInstrument& b = instruments[0];
  EXPECT_EQ(b.Name(), "Orvane Brisa 2");  // as the first file writes it
  ASSERT_EQ(b.parameters.size(), 4u);
  EXPECT_EQ(b.parameters[2].name, "Delay Time");
  EXPECT_EQ(b.parameters[3].nrpnMsb, 1);
  EXPECT_EQ(b.Sections(), (std::vector<std::string>{"Distortion", "Delay"}));
  EXPECT_EQ(b.files, (std::vector<std::string>{"brisa_first.csv", "brisa_second.csv"}));
}

TEST(ChartReader, ASpreadsheetsSemicolonsSeparateTheCells) {
  const auto instruments = Read(
      "manufacturer;device;parameter_name;cc_msb;notes\r\nA;B;Cutoff, low-pass;74;\"1;2\"\r\n");
  ASSERT_EQ(instruments.size(), 1u);
  EXPECT_EQ(instruments[0].parameters[0].name, "Cutoff, low-pass");
  EXPECT_EQ(instruments[0].parameters[0].ccMsb, 74);
  EXPECT_EQ(instruments[0].parameters[0].notes, "1;2");
}

TEST(ChartReader, RefusesWhatIsNoChartInOneLine) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "empty file"},
      {"group,control,cc\n0,slider 0,70\n",
       "not a CC chart: the header lacks the columns manufacturer, device, parameter_name, "
       "cc_msb"},
      {"manufacturer,device,parameter_name,cc_msb,nrpn_msb\n",
       "not a CC chart: the header lacks the column nrpn_lsb"},
      {"manufacturer,device,\"parameter_name\"x,cc_msb\n", "line 1: text after a quoted cell"},
  };
  for (const auto& c : cases) {
    std::vector<ChartInstrument> instruments(1);  // left as it was
    ChartReadNotes notes;
    std::string error;
    EXPECT_FALSE(ReadChart(c.text, "t.csv", instruments, notes, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(instruments.size(), 1u);
  }
}

TEST(ChartReader, BadRowsArePassedOverAndCounted) {
  ChartReadNotes notes;
  const auto instruments = Read(kHeader +
                                    "A,B,,One,,1\n"
                                    "A,B,,Two,,200\n"                    // no controller number
                                    "A,B,,Three,,3,,,,,,,,,,,,,extra\n"  // a cell too many
                                    "A,B,,Four,,,,,,,5\n"                // half an NRPN
                                    ",B,,Five,,5\n"                      // no manufacturer
                                    "A,B,,\"Six\"oops,,6\n"              // text after a quoted cell
                                    "A,B,,Seven,,7\n"
                                    "A,B,,\"Eight,,8\n",  // never closed: the end
                                &notes);
  ASSERT_EQ(instruments.size(), 1u);
  ASSERT_EQ(instruments[0].parameters.size(), 2u);
  EXPECT_EQ(instruments[0].parameters[1].name, "Seven");
  EXPECT_EQ(notes.skipped, 6);
  EXPECT_EQ(notes.firstSkipped, "t.csv line 3: cc_msb '200' is not a number (0 to 127)");
}

TEST(ChartReader, FindsAnInstrumentByNameDeviceOrPart) {
  std::vector<ChartInstrument> instruments = {{"Velmora", "Quill 8", {}, {}},
                                              {"Velmora", "Quill 6", {}, {}},
                                              {"Orvane", "Brisa 2", {}, {}}};
  std::string error;
  EXPECT_EQ(FindInstrument(instruments, "velmora quill 6", error), &instruments[1]);
  EXPECT_EQ(FindInstrument(instruments, "BRISA 2", error), &instruments[2]);
  EXPECT_EQ(FindInstrument(instruments, "brisa", error), &instruments[2]);
  EXPECT_EQ(FindInstrument(instruments, "quill", error), nullptr);
  EXPECT_EQ(error, "'quill' is Velmora Quill 8 or Velmora Quill 6");
  EXPECT_EQ(FindInstrument(instruments, "Moog", error), nullptr);
  EXPECT_EQ(error, "'Moog': no such instrument");
}

// The rule the help book writes down, step by step.
TEST(ChartNames, ShortenedToSixteenReadableCharacters) {
  const struct {
    const char* name;
    const char* lcd;
  } cases[] = {
      {"Cutoff", "Cutoff"},
      {"  Filter   Cutoff\t", "Filter Cutoff"},    // blanks
      {"Cutoff Frequency", "Cutoff Frequency"},    // 16: kept
      {"Filter Envelope Amount", "Filt Env Amt"},  // the usual words
      {"Oscillator 2 Fine Tune", "Osc 2 Fine Tune"},
      {"LFO 1 (Frequency)", "LFO 1 (Freq)"},                           // 17: abbreviated...
      {"Modulation Wheel Destination Amount", "Mod Whl Dest Amt"},     // then vowels go
      {"Arpeggiator Pattern Gate Length Offset", "ArpPttrnGtLngthO"},  // then blanks, then cut
      {"Lautst\xC3\xA4rke Gesamtpegel", "Ltstrk Gsmtpgl"},             // accents, then vowels
      {"Tempo \xE2\x86\x92 Sync", "Tempo Sync"},                       // no such character
  };
  for (const auto& c : cases) {
    const std::string lcd = ShortenName(c.name);
    EXPECT_EQ(lcd, c.lcd) << c.name;
    EXPECT_LE(lcd.size(), 16u);
    EXPECT_EQ(ShortenName(c.name), lcd);  // the same every time
  }
}

TEST(ChartNames, NoTwoParametersOfAnInstrumentAlike) {
  ChartInstrument i{"A", "B", {}, {}};
  for (const char* name :
       {"Level", "Level", "Level", "Envelope Attack Time 1", "Envelope Attack Time 1 ",
        "Filter Envelope Amount", "Filter Envelope Amounts"}) {
    ChartParameter p;
    p.name = name;
    i.parameters.push_back(p);
  }
  EXPECT_EQ(LcdNames(i),
            (std::vector<std::string>{"Level", "Level 2", "Level 3", "Env Atk Time 1",
                                      "Env Atk Time 1 2", "Filt Env Amt", "Filt Env Amounts"}));
}

// Records a chart parameter makes, on a control holding the default record (the device's
// channel) and on one whose string has the fixed channel 3.
TEST(ChartRecords, MessageChannelRangeAndDelay) {
  const auto q = Read(FileText("quill8.csv"))[0];
  ControlRecord device;
  DefaultRecord(device, 0, 8, true);
  ControlRecord fixed = device;
  fixed.midiString()[0] = 0xB2;
  fixed.setChannelPos(0);
  ControlRecord empty;  // New: undefined
  const struct {
    int parameter;
    const ControlRecord* present;
    const char* string;
    int channelPos, value1Pos, min, max, delay;
  } cases[] = {
      {0, &device, "B04A00", 1, 3, 0, 127, 0},           // Cutoff, CC 74
      {0, &fixed, "B24A00", 0, 3, 0, 127, 0},            // its fixed channel kept
      {0, &empty, "B04A00", 1, 3, 0, 127, 0},            // a control that sent nothing
      {7, &device, "B01400", 1, 3, 0, 100, 0},           // Level: the chart's 0..100
      {3, &device, "B00A00", 1, 3, 0, 127, 0},           // Pan: centred -64..63
      {4, &device, "B00700", 1, 3, 0, 127, 0},           // Volume: 14-bit, the coarse half
      {5, &device, "B0630362140600", 1, 7, 0, 4, 0},     // NRPN: one status byte
      {5, &fixed, "B26303B26214B20600", 0, 9, 0, 4, 0},  // NRPN on channel 3
      {6, &device,
       "B063036215060026"
       "00",
       1, 7, 0, 127, 0},                                         // 14-bit NRPN: 9 bytes
      {6, &fixed, "B26303B26215B20600B22600", 0, 9, 0, 127, 1},  // 12 bytes: 30 ms delay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(q.parameters[c.parameter].name + " on " + StringOf(*c.present));
    const ControlRecord r = ChartRecord(q.parameters[c.parameter], *c.present);
    EXPECT_EQ(StringOf(r), c.string);
    EXPECT_EQ(r.channelPos(), c.channelPos);
    EXPECT_EQ(r.value1Pos(), c.value1Pos);
    EXPECT_EQ(r.minValue(), c.min);
    EXPECT_EQ(r.maxValue(), c.max);
    EXPECT_EQ(r.midiDelay(), c.delay);
    EXPECT_LE(ClassifyRecord(r, 8), kCheckUndefined);  // the check takes it whole
    EXPECT_TRUE(r.toMidiOut1() || r.toMidiOut2());
  }
  // A CC parameter sends its controller in Standard mode too; the fields the chart does not
  // speak of stay as they were.
  ControlRecord styled = device;
  styled.setCurve(static_cast<unsigned>(CurveModel::Log));
  styled.setAutoSend(true);
  const ControlRecord cutoff = ChartRecord(q.parameters[0], styled);
  EXPECT_EQ(cutoff.stdNumber(), 74);
  EXPECT_FALSE(cutoff.stdIsNote());
  EXPECT_EQ(cutoff.curve(), static_cast<unsigned>(CurveModel::Log));
  EXPECT_TRUE(cutoff.autoSend());
  EXPECT_EQ(cutoff.bytes[1], styled.bytes[1]);
}

// What the device sends for an NRPN on its own channel: every message on that channel.
TEST(ChartRecords, AnNrpnOnTheDevicesChannelGoesOutOnItWhole) {
  const auto q = Read(FileText("quill8.csv"))[0];
  Library lib;
  FindGlobalField("operatingMode")->set(lib.globals, 3);  // User: the strings are sent
  DefaultRecord(RecordAt(lib, 0, 8), 0, 8, true);
  const ControlRecord r = ChartRecord(q.parameters[5], RecordAt(lib, 0, 8));
  const std::vector<uint8_t> sent = RenderMessage(r, lib, kLatestFirmware, 127, 4);
  EXPECT_EQ(FormatHex(sent.data(), sent.size()), "B4630362140604");
}

ChartInstrument Numbered(int count, int perSection) {
  ChartInstrument i{"Test", "Forty", {}, {}};
  for (int n = 0; n < count; ++n) {
    ChartParameter p;
    p.section = "S" + std::to_string(n / perSection);
    p.name = "Param " + std::to_string(n);
    p.ccMsb = n;
    i.parameters.push_back(p);
  }
  return i;
}

TEST(ChartMapping, FortyParametersFillKnobsThenSliders) {
  Library lib;
  const ChartInstrument forty = Numbered(44, 8);
  const InstrumentMapping m = PlanInstrumentMapping(lib, 3, forty);
  ASSERT_EQ(m.changes.size(), 40u);
  EXPECT_EQ(m.placed, 40);
  EXPECT_EQ(m.left, 4);
  for (size_t k = 0; k < 40; ++k) {
    EXPECT_EQ(m.changes[k].group, 3);
    EXPECT_EQ(m.changes[k].control, static_cast<int>(8 + k));
    EXPECT_EQ(m.changes[k].record.midiString()[1], k);
    EXPECT_EQ(m.changes[k].lcd, "Param " + std::to_string(k));
  }
  // Planning left the library alone; applying gives each control its record and text.
  EXPECT_EQ(lib, Library());
  ApplyChartChanges(lib, m.changes);
  EXPECT_EQ(LcdTextAt(lib, 3, 47), "Param 39");
  EXPECT_EQ(StringOf(RecordAt(lib, 3, 40)), "B02000");
}

TEST(ChartMapping, ASectionPerRowAndTheRestInChartOrder) {
  Library lib;
  const ChartInstrument i = Numbered(20, 4);  // S0..S4, four parameters each
  // Knob row 0 takes S3, the sliders S1; the other rows what is left, in chart order.
  const std::vector<MapRow> rows = {{false, "s3"}, {}, {}, {}, {false, "S1"}};
  const InstrumentMapping m = PlanInstrumentMapping(lib, 0, i, rows);
  std::map<int, int> at;  // control -> parameter
  for (const ChartChange& c : m.changes) at[c.control] = c.parameter;
  EXPECT_EQ(at[8], 12);
  EXPECT_EQ(at[11], 15);
  EXPECT_EQ(at.count(12), 0u);  // S3 has four: the rest of its row keeps what it had
  EXPECT_EQ(at[16], 0);         // row 1: S0, S2, S4 in order
  EXPECT_EQ(at[20], 8);
  EXPECT_EQ(at[23], 11);
  EXPECT_EQ(at[24], 16);
  EXPECT_EQ(at[40], 4);
  EXPECT_EQ(m.placed, 20);
  EXPECT_EQ(m.left, 0);
}

TEST(ChartMapping, ParametersOnChosenControlsOfOneSection) {
  Library lib;
  const ChartInstrument i = Numbered(20, 4);
  const std::string section = "S2";
  const InstrumentMapping m = PlanOnControls(lib, 1, i, {40, 41, 42}, &section);
  ASSERT_EQ(m.changes.size(), 3u);
  EXPECT_EQ(m.changes[2].control, 42);
  EXPECT_EQ(m.changes[2].parameter, 10);
  EXPECT_EQ(m.left, 1);
  // A transport button takes the message but has no LCD text.
  const auto button = PlanParameter(lib, 1, {2, 9}, i, 5, LcdNames(i));
  ASSERT_EQ(button.size(), 2u);
  EXPECT_FALSE(button[0].setsLcd);
  EXPECT_TRUE(button[1].setsLcd);
  EXPECT_EQ(button[1].lcd, "Param 5");
}

}  // namespace
}  // namespace krv
