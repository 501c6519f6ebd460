// CC charts in the editor as a musician uses them: charts added from the Library file menu
// (and what is refused), an instrument's parameter chosen under "Use preset" for the
// selected controls, and a whole instrument mapped onto a group through its dialog; each
// change one step of Undo.

#include <wx/filename.h>
#include <wx/radiobut.h>

#include <cstdlib>
#include <fstream>

#include "app/chart_menu.h"
#include "dialogs/map_instrument_dialog.h"
#include "files/chart_mapping.h"
#include "model/hex_text.h"
#include "tests/gui/gui_test_support.h"

namespace {

const std::string kCharts = std::string(KRV_TEST_DATA_DIR) + "/charts/";

// What the mapping dialog showed, and what the test chose in it before OK.
struct MapShown {
  wxArrayString instruments;
  unsigned previewLines = 0;
  wxString firstLine;
  wxString summary;
  wxString firstLineWithSection;
  bool fits = false;
};

class ExpectMapDialog : public wxExpectModalBase<MapInstrumentDialog, ExpectMapDialog> {
 public:
  ExpectMapDialog(MapShown* shown, int answer) : m_shown(shown), m_answer(answer) {}

 protected:
  int OnInvoked(MapInstrumentDialog* dlg) const override {
    auto* instrument =
        wxDynamicCast(dlg->FindWindow(MapInstrumentDialog::ID_MAP_INSTRUMENT_CHOICE), wxChoice);
    auto* preview = wxDynamicCast(dlg->FindWindow(MapInstrumentDialog::ID_MAP_PREVIEW), wxListBox);
    auto* summary =
        wxDynamicCast(dlg->FindWindow(MapInstrumentDialog::ID_MAP_SUMMARY), wxStaticText);
    m_shown->instruments = instrument->GetStrings();
    m_shown->previewLines = preview->GetCount();
    m_shown->firstLine = preview->GetString(0);
    m_shown->summary = summary->GetLabel();
    m_shown->fits = dlg->GetSizer()->GetMinSize().x <= dlg->GetClientSize().x &&
                    summary->GetRect().GetRight() < dlg->GetClientSize().x;
    // The sliders take the section "S1" instead of what comes next in chart order.
    auto* sliders = wxDynamicCast(
        dlg->FindWindow(MapInstrumentDialog::ID_MAP_ROW_FIRST + krv::kMapRowCount - 1), wxChoice);
    sliders->SetSelection(sliders->FindString("Section: S1"));
    wxCommandEvent chosen(wxEVT_CHOICE, sliders->GetId());
    chosen.SetEventObject(sliders);
    sliders->GetEventHandler()->ProcessEvent(chosen);
    m_shown->firstLineWithSection = preview->GetString(32);
    return m_answer;
  }

 private:
  MapShown* m_shown;
  int m_answer;
};

class Charts : public EditorSession {
 protected:
  void SetUp() override {
    m_home = TempDir();
    ::setenv("XDG_DATA_HOME", m_home.c_str(), 1);
  }
  void TearDown() override {
    EditorSession::TearDown();
    ::unsetenv("XDG_DATA_HOME");
  }
  std::string Folder() const { return m_home + "/krv-editor/charts"; }

  void Offline() {
    Find<wxChoice>(ID_OFFLINE_FIRMWARE)->SetStringSelection("1.8");
    Find<wxChoice>(ID_OFFLINE_HARDWARE)->SetStringSelection("2.0");
    Click(ID_OFFLINE_MODE, true);
  }
  krv::Library& Lib() { return App().Library(); }
  std::string String(int group, int control) {
    const krv::ControlRecord& r = krv::RecordAt(Lib(), group, control);
    return krv::FormatHex(r.midiString(), r.midiLength());
  }
  void ChooseRadio(int id) {
    auto* button = Find<wxRadioButton>(id);
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetInt(1);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
  void ChooseEntry(int id, int index) {
    auto* combo = Find<wxComboBox>(id);
    ASSERT_GE(index, 0);
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, id);
    event.SetInt(index);
    event.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(event);
  }

  std::string m_home;
};

TEST_F(Charts, AddedChartsGiveTheSelectedControlsAParameter) {
  Start();
  Offline();
  // The toolkit's dialogs answered in their place: a chart file, then a folder in which one
  // file is no chart.
  ChartChoosers& choosers = ChartChoosersInUse();
  const ChartChoosers native = choosers;
  choosers.files = [](wxWindow*) { return std::vector<std::string>{kCharts + "quill8.csv"}; };
  const std::string kept =
      "\n\nThe instruments are offered under \"Use preset\" and by \"Map "
      "instrument to group\u2026\". The charts are kept in " +
      Folder() + ".";
  wxTEST_DIALOG(Command(ID_ADD_CC_CHART),
                ExpectMessage(wxString::FromUTF8("quill8.csv: Velmora Quill 8, 9 parameters; 2 bad "
                                                 "rows passed over (the first: quill8.csv line 13: "
                                                 "cc_msb 'x76' is not a number (0 to 127))" +
                                                 kept),
                              "CC charts"));
  EXPECT_TRUE(wxFileExists(Folder() + "/quill8.csv"));
  const std::string in = TempDir();
  for (const char* name : {"brisa_first.csv", "not_a_chart.csv"})
    ASSERT_TRUE(wxCopyFile(kCharts + name, in + "/" + name));
  choosers.folder = [&](wxWindow*) { return in; };
  wxTEST_DIALOG(Command(ID_ADD_CC_CHART_FOLDER),
                ExpectMessage(wxString::FromUTF8(
                                  "brisa_first.csv: Orvane Brisa 2, 2 parameters\n"
                                  "not_a_chart.csv: not a CC chart: the header lacks the columns "
                                  "manufacturer, device, parameter_name, cc_msb; not copied" +
                                  kept),
                              "CC charts"));
  choosers = native;
  EXPECT_TRUE(wxFileExists(Folder() + "/brisa_first.csv"));
  EXPECT_FALSE(wxFileExists(Folder() + "/not_a_chart.csv"));

  // Knobs 0 and 1 selected; the chart's gear among the presets', then its NRPN parameter.
  App().EditorState().selection = {8, 9};
  App().EditorState().currentControl = 9;
  ChooseRadio(ID_USE_PRESET);
  wxComboBox* gear = Find<wxComboBox>(ID_PRESET_GEAR);
  const int quill = gear->FindString("Velmora Quill 8 (CC chart)");
  ASSERT_NE(quill, wxNOT_FOUND);
  EXPECT_GT(gear->GetCount(), 1u);  // beside the preset library's gear
  ChooseEntry(ID_PRESET_GEAR, quill);
  wxComboBox* parameter = Find<wxComboBox>(ID_PRESET_PARAMETER);
  ASSERT_EQ(parameter->GetCount(), 9u);
  EXPECT_EQ(parameter->GetString(0), "Filter: Cutoff");
  EXPECT_EQ(parameter->GetString(8), "Mixer: Level");
  const krv::Library before = Lib();
  ChooseEntry(ID_PRESET_PARAMETER, 5);  // Oscillators: Oscillator 1 Waveform
  for (int c : {8, 9}) {
    EXPECT_EQ(String(0, c), "B0630362140600") << c;
    EXPECT_EQ(krv::RecordAt(Lib(), 0, c).maxValue(), 4) << c;
    EXPECT_EQ(krv::LcdTextAt(Lib(), 0, c), "Osc 1 Wave") << c;
  }
  EXPECT_TRUE(krv::RecordAt(Lib(), 0, 10).IsUndefined());
  // The second Level of the chart: its own LCD text.
  ChooseEntry(ID_PRESET_PARAMETER, 8);
  EXPECT_EQ(String(0, 9), "B01500");
  EXPECT_EQ(krv::LcdTextAt(Lib(), 0, 9), "Level 2");
  EXPECT_EQ(App().EditorState().undo.UndoName(), "CC chart");
  Command(wxID_UNDO);
  Command(wxID_UNDO);
  EXPECT_EQ(Lib(), before);
}

TEST_F(Charts, AnInstrumentMappedOntoAGroupIsOneStep) {
  Start();
  Offline();
  // Without charts the command says where they come from.
  wxTEST_DIALOG(Command(ID_MAP_INSTRUMENT),
                ExpectMessage("There is no CC chart yet: *", "CC charts"));

  // A chart of 44 parameters in sections of eight, put into the chart folder.
  ASSERT_TRUE(wxFileName::Mkdir(Folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  {
    std::ofstream out(Folder() + "/forty.csv");
    out << "manufacturer,device,section,parameter_name,cc_msb\n";
    for (int i = 0; i < 44; ++i)
      out << "Test,Forty,S" << i / 8 << ",Parameter number " << i << "," << i << "\n";
  }
  App().EditorState().currentGroup = 2;
  const krv::Library before = Lib();
  MapShown shown;
  wxTEST_DIALOG(Command(ID_MAP_INSTRUMENT), ExpectMapDialog(&shown, wxID_OK));
  EXPECT_EQ(shown.instruments, wxArrayString(1, "Test Forty"));
  EXPECT_EQ(shown.previewLines, 40u);
  EXPECT_EQ(shown.firstLine.utf8_string(),
            "Knob 0 (row 0 - col 0): Parameter number 0 - CC 0, 0-127, LCD \"Param Num 0\"");
  EXPECT_EQ(shown.summary.utf8_string(),
            "40 controls get a parameter; 4 parameters find no control");
  EXPECT_EQ(shown.firstLineWithSection.utf8_string(),
            "Slider 0 (col 0): Parameter number 8 - CC 8, 0-127, LCD \"Param Num 8\"");
  EXPECT_TRUE(shown.fits);

  // As the dialog showed it with the sliders on S1: the knobs take S0, S2, S3, S4.
  EXPECT_EQ(String(2, 8), "B00000");
  EXPECT_EQ(String(2, 16), "B01000");  // knob row 1: S2
  EXPECT_EQ(String(2, 40), "B00800");  // the sliders: S1
  EXPECT_EQ(krv::LcdTextAt(Lib(), 2, 39), "Param Num 39");
  EXPECT_EQ(krv::RecordAt(Lib(), 2, 8).stdNumber(), 0);
  EXPECT_EQ(App().EditorState().undo.UndoName(), "Map instrument");
  EXPECT_EQ(krv::RecordAt(Lib(), 0, 8), krv::RecordAt(before, 0, 8));  // other groups untouched

  const krv::Library mapped = Lib();
  Command(wxID_UNDO);
  EXPECT_EQ(Lib(), before);
  Command(wxID_REDO);
  EXPECT_EQ(Lib(), mapped);

  // Cancel changes nothing.
  wxTEST_DIALOG(Command(ID_MAP_INSTRUMENT), ExpectMapDialog(&shown, wxID_CANCEL));
  EXPECT_EQ(Lib(), mapped);
}

}  // namespace
