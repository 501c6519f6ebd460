/*
 * Implements the CC chart commands. Both Add commands ask the choosers from ChartChoosersInUse for
 * paths, then go through AddCharts. AddCharts imports the paths into the user's chart folder,
 * reports the result as information or as a warning, and reloads the editor's charts.
 * MapInstrument loads that folder, sorts its instruments by name, shows the mapping dialog for the
 * current group, and applies the chosen changes through ApplyChartStep under the step name
 * kMapInstrumentStep.
 */
#include "app/chart_menu.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include <algorithm>

#include "app/krv_main_frame.h"
#include "app/main_controller.h"
#include "base/command_ids.h"
#include "dialogs/map_instrument_dialog.h"
#include "editor/editor_panel.h"
#include "files/chart_mapping.h"
#include "files/chart_store.h"

namespace {

constexpr const char* kChartsCaption = "CC charts";
constexpr const char* kMapInstrumentStep = "Map instrument";

void AddCharts(MainController& app, const std::vector<std::string>& paths) {
  // A cancelled chooser gives no paths: nothing is imported, no message appears and the charts are
  // not reloaded.
  if (paths.empty()) return;
  const std::string folder = krv::UserChartFolder();
  std::vector<krv::ChartImport> results;
  krv::ImportCharts(paths, folder, results);
  bool failed = false;
  // ChartImportMessage sets `failed`, which selects both the message kind and the icon below.
  const std::string text = krv::ChartImportMessage(results, folder, failed);
  app.Context().reporter.Report(
      {failed ? krv::MessageKind::FileFailure : krv::MessageKind::Information, text, kChartsCaption,
       krv::MessageButtons::Ok,
       failed ? krv::MessageIcon::Warning : krv::MessageIcon::Information});
  // The charts are reloaded even when something failed, so the charts that did import still
  // appear.
  app.Editor()->ReloadCharts();
}

}  // namespace

void ChooseChartFiles(MainController& app) {
  AddCharts(app, ChartChoosersInUse().files(app.Frame()));
}

void ChooseChartFolder(MainController& app) {
  const std::string folder = ChartChoosersInUse().folder(app.Frame());
  // The chosen folder is passed as a single path into the same import as the files; an empty
  // string means the dialog was cancelled.
  if (!folder.empty()) AddCharts(app, {folder});
}

void MapInstrument(MainController& app) {
  const krv::ChartCollection charts = krv::LoadChartFolder(krv::UserChartFolder());
  // With no instrument in the folder, the user is told where charts go and no dialog opens.
  if (charts.instruments.empty()) {
    app.Context().reporter.Report(
        {krv::MessageKind::Information,
         "There is no CC chart yet: \"Add CC chart\u2026\" in the Library file "
         "menu copies the charts of your instruments into " +
             krv::UserChartFolder() + ".",
         kChartsCaption, krv::MessageButtons::Ok, krv::MessageIcon::Information});
    return;
  }
  // By manufacturer, then device, as the preset selector sorts them.
  std::vector<const krv::ChartInstrument*> sorted;
  for (const krv::ChartInstrument& i : charts.instruments) sorted.push_back(&i);
  // Names are compared without case after decoding them from UTF-8, so "korg" and "Korg" are
  // equal. stable_sort then keeps such names in the order the folder load gave them.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
    return wxString::FromUTF8(a->Name()).CmpNoCase(wxString::FromUTF8(b->Name())) < 0;
  });
  krv::EditorState& editor = app.Context().editor;
  MapInstrumentDialog dialog(app.Frame(), app.Context().library, editor.currentGroup, sorted);
  // On cancel nothing changes and the editor is not redrawn.
  if (dialog.ShowModal() != wxID_OK) return;
  krv::ApplyChartStep(app.Context().library, editor, app.Context().reporter, kMapInstrumentStep,
                      dialog.Mapping().changes);
  app.Editor()->ShowCurrentControl();
}

ChartChoosers& ChartChoosersInUse() {
  // This is a function-local static, built on the first call. It is returned by non-const
  // reference, so callers can replace either chooser and every later command uses the replacement.
  static ChartChoosers choosers{
      [](wxWindow* parent) {
        wxFileDialog dialog(parent, "Add CC chart", wxEmptyString, wxEmptyString,
                            "CC charts (*.csv)|*.csv|All files (*)|*",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
        std::vector<std::string> paths;
        // A cancelled dialog returns the empty vector, which AddCharts treats as nothing to add.
        if (dialog.ShowModal() != wxID_OK) return paths;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const wxString& p : chosen) paths.push_back(p.utf8_string());
        return paths;
      },
      [](wxWindow* parent) {
        wxDirDialog dialog(parent, "Add CC chart folder", wxEmptyString, wxDD_DIR_MUST_EXIST);
        // An empty string means cancelled; ChooseChartFolder skips it.
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
      }};
  return choosers;
}
