/*
 * Edits the library's two user curves as text, in a two-page notebook with a model selector and a
 * plot. ParseCurveText reads a page into a copy of the stored curve, and StoreCurve writes any
 * change back into the application's library as one undo step, marking the library modified only
 * when the whole text parsed. UpdateGraph then swaps the plot's single curve layer for a MyPlot
 * that refers to the library's curve, so later redraws show the library's current values. Closing
 * only hides the dialog, and ShowCurve refills both texts before reading them, so edits not yet
 * read are dropped.
 */
#include "dialogs/user_curves_edition.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/krv_app.h"
#include "app/krv_main_frame.h"
#include "app/wx_reporter.h"
#include "editor/theme_colours.h"
#include "model/undo_history.h"
#include "model/user_curves.h"

// clang-format off
wxBEGIN_EVENT_TABLE(UserCurvesedition, wxDialog)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_CURVES_NOTEBOOK, UserCurvesedition::OnPageChanged)
  EVT_BUTTON(ID_CURVES_UPDATE_1, UserCurvesedition::OnUpdate)
  EVT_BUTTON(ID_CURVES_UPDATE_2, UserCurvesedition::OnUpdate)
  EVT_BUTTON(ID_CURVES_GENERATE, UserCurvesedition::OnGenerate)
  EVT_BUTTON(ID_CURVES_CHECK_EXIT, UserCurvesedition::OnCheckAndExit)
  EVT_CLOSE(UserCurvesedition::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The width is a minimum only: CreateControls widens the notebook when the two tab labels need
// more.
const wxSize kNotebookSize(200, 320);
// A tab's width beyond its label: the toolkit's padding, border and gap.
constexpr int kTabPadding = 40;
const wxSize kPlotSize(256, 256);
// The plot is outside every sizer, so it stays at this pixel position whatever width the notebook
// grows to.
const wxPoint kPlotPosition(173, 43);
const char kTextToolTip[] =
    "Enter here all 128 values corresponding to all 128 control physical positions";

}  // namespace

// The layer keeps a reference, not a copy, so the curve must outlive it; here it is always a curve
// held by the library.
MyPlot::MyPlot(const krv::Curve& curve) : mpFX("User curve"), m_curve(curve) {}

double MyPlot::GetY(double x) {
  // The plot calls this for each x it draws, including fractional ones, so the library function
  // decides what lies between two positions.
  return krv::CurvePlotValue(m_curve, x);
}

UserCurvesedition::UserCurvesedition(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER) {
  CreateControls();
  Centre();
}

wxPanel* UserCurvesedition::CreatePage(int page, wxWindowID panelId, wxWindowID textId,
                                       wxWindowID updateId, const wxString& toolTip) {
  wxPanel* panel = new wxPanel(m_notebook, panelId);
  panel->SetToolTip(toolTip);
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  // `page` picks the slot in m_texts; CreateControls calls this with 0 and then 1, so both slots
  // are set before anything reads them.
  m_texts[page] = new wxTextCtrl(panel, textId, wxEmptyString, wxDefaultPosition, wxSize(60, 265),
                                 wxTE_MULTILINE);
  m_texts[page]->SetToolTip(kTextToolTip);
  row->Add(m_texts[page], 0, wxALL, 5);
  wxButton* update = new wxButton(panel, updateId, "Update");
  update->SetToolTip("Click this button to update the graph");
  row->Add(update, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  panel->SetSizer(row);
  return panel;
}

void UserCurvesedition::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

  m_notebook = new wxNotebook(this, ID_CURVES_NOTEBOOK, wxDefaultPosition, kNotebookSize);
  if (const wxColour colour = NotebookColour(); colour.IsOk())
    m_notebook->SetBackgroundColour(colour);
  m_notebook->AddPage(CreatePage(0, ID_CURVES_PAGE_1, ID_CURVES_TEXT_1, ID_CURVES_UPDATE_1,
                                 "Select this tab to edit User curve 1"),
                      "User curve 1");
  m_notebook->AddPage(CreatePage(1, ID_CURVES_PAGE_2, ID_CURVES_TEXT_2, ID_CURVES_UPDATE_2,
                                 "Select this tab to edit User curve 2"),
                      "User curve 2");
  // The toolkit's tabs may need more than the notebook's 200 pixels; it grows until both
  // tab labels show in full. The plot keeps its place below the tabs, over the pages'
  // empty right part.
  int tabsWidth = 0;
  // For example, labels 70 and 72 pixels wide give (70 + 40) + (72 + 40) = 222, which is above
  // 200, so the notebook's least width becomes 222.
  for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    tabsWidth += m_notebook->GetTextExtent(m_notebook->GetPageText(i)).x + kTabPadding;
  m_notebook->SetMinSize(wxSize(std::max(kNotebookSize.x, tabsWidth), kNotebookSize.y));
  top->Add(m_notebook, 0, wxALL, 5);

  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  wxArrayString models;
  for (const char* name : krv::kCurveModelNames) models.Add(name);
  m_model = new wxComboBox(this, ID_CURVES_MODEL, "Linear", wxDefaultPosition, wxDefaultSize,
                           models, wxCB_DROPDOWN);
  m_model->SetToolTip("Select here the predefined curve model");
  row->Add(m_model, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxButton* generate = new wxButton(this, ID_CURVES_GENERATE, "Generate");
  generate->SetToolTip("Click to generate the selected curve model");
  row->Add(generate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxButton* checkExit =
      new wxButton(this, ID_CURVES_CHECK_EXIT, "Check && Exit", wxDefaultPosition, wxSize(110, -1));
  checkExit->SetToolTip("Click to check and exit user curve");
  row->Add(checkExit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(row, 0, wxALL, 0);

  SetSizer(top);

  // Outside the sizers, beside the text boxes.
  m_plot = new mpWindow(this, wxID_ANY, kPlotPosition, kPlotSize, wxSUNKEN_BORDER);
}

void UserCurvesedition::ShowCurve(int curve) {
  // Without a page-change event: the page's old text is refilled below, not read.
  m_notebook->ChangeSelection(curve == 0 ? 0 : 1);
  Show();
  Raise();
  // Refilling before UpdateGraph means the parse reads back the library's own values; StoreCurve
  // finds them equal and records no undo step.
  FillCurveTexts();
  UpdateGraph();
}

void UserCurvesedition::FillCurveTexts() {
  const krv::Library& lib = wxGetApp().Library();
  for (int page = 0; page < krv::kCurveCount; ++page) {
    m_texts[page]->Clear();
    m_texts[page]->SetValue(krv::CurveText(lib.userCurves[page]));
  }
}

void UserCurvesedition::ShowLibraryCurves() {
  if (!IsShown()) return;
  FillCurveTexts();
  m_plot->UpdateAll();  // the layer draws the library's curve itself
}

int UserCurvesedition::SelectedPage() const {
  const int page = m_notebook->GetSelection();
  return page == 0 || page == 1 ? page : -1;
}

void UserCurvesedition::StoreCurve(int curve, const krv::Curve& values, bool complete) {
  KRVApp& app = wxGetApp();
  // Reading back the values a text box was filled with is no edit: opening the dialog or
  // drawing a curve leaves the library unmodified.
  if (app.Library().userCurves[curve] == values) return;
  // The step is opened before the assignment and committed after it, so it covers exactly this one
  // write.
  krv::PendingStep step(app.Library(), app.EditorState(),
                        curve == 0 ? "User curve 1" : "User curve 2");
  app.Library().userCurves[curve] = values;
  step.Commit(app.Library(), app.EditorState());
  // A partial parse is still stored and undoable, but leaves the modified flag and the title as
  // they were.
  if (!complete) return;
  app.EditorState().modified = true;
  // The frame is checked first, as the app may have none at this point.
  if (app.Frame()) app.Frame()->UpdateTitle();
}

bool UserCurvesedition::ParseCurveText(int page) {
  // The messages stand on their own, not over the main window.
  WxReporter reporter;
  // Parsing starts from the stored curve, so any position the parser does not write keeps its
  // stored value.
  krv::Curve values = wxGetApp().Library().userCurves[page];
  const bool ok = krv::ParseCurveText(m_texts[page]->GetValue().utf8_string(), values, reporter);
  StoreCurve(page, values, ok);
  return ok;
}

void UserCurvesedition::RemoveLayer() {
  if (!m_layer) return;
  m_plot->DelLayer(m_layer, true);
  m_layer = nullptr;
}

void UserCurvesedition::UpdateGraph() {
  const int page = SelectedPage();
  if (page < 0) return;
  // A failed parse returns before RemoveLayer, so the plot keeps showing the layer it had.
  if (!ParseCurveText(page)) return;
  RemoveLayer();
  // The new layer refers to the library's curve, so ShowLibraryCurves only needs UpdateAll to draw
  // changed values.
  m_layer = new MyPlot(wxGetApp().Library().userCurves[page]);
  m_layer->SetPen(wxPen(*wxBLUE, 1, wxPENSTYLE_SOLID));
  m_plot->AddLayer(m_layer);
  // Fit rescales the axes to the layers now in the plot.
  m_plot->Fit();
}

void UserCurvesedition::GenerateCurveModel() {
  // Unlike SelectedPage, any selection other than 0, including none, means the second curve here.
  const int curve = m_notebook->GetSelection() == 0 ? 0 : 1;
  krv::Curve values = wxGetApp().Library().userCurves[curve];
  // A typed name that is no model changes nothing; the texts are shown again all the same.
  if (krv::GenerateCurveModel(m_model->GetValue().utf8_string(), values))
    StoreCurve(curve, values, true);
  FillCurveTexts();
  UpdateGraph();
}

void UserCurvesedition::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  const int page = SelectedPage();
  if (page < 0) return;
  const int lines = krv::CurveTextLineCount(m_texts[page]->GetValue().utf8_string());
  // The graph is redrawn only when the text has one line for each position and the stored curve is
  // in range; otherwise switching tabs leaves the plot as it was and reports nothing.
  if (lines == krv::kCurveLength && krv::CurveInRange(wxGetApp().Library().userCurves[page]))
    UpdateGraph();
}

void UserCurvesedition::OnUpdate(wxCommandEvent&) {
  UpdateGraph();
}

void UserCurvesedition::OnGenerate(wxCommandEvent&) {
  GenerateCurveModel();
}

void UserCurvesedition::OnCheckAndExit(wxCommandEvent&) {
  // The layer is removed before either page is read, so the plot is left empty even when a parse
  // fails and the dialog stays open.
  RemoveLayer();
  m_plot->UpdateAll();
  // The second page is read only when the first one parsed; a fault on page one leaves page two's
  // text unread.
  if (ParseCurveText(0) && ParseCurveText(1)) Hide();
}

void UserCurvesedition::OnClose(wxCloseEvent&) {
  Hide();  // the dialog lives for the whole run; nothing is read
}
