#include "dialogs/user_curves_dialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "base/wx_reporter.h"
#include "dialogs/close_on_escape.h"
#include "editor/theme_colours.h"
#include "gtk/accessible_names.h"
#include "model/undo_history.h"
#include "model/user_curves.h"

// clang-format off
wxBEGIN_EVENT_TABLE(UserCurvesDialog, wxDialog)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_CURVES_NOTEBOOK, UserCurvesDialog::OnPageChanged)
  EVT_BUTTON(ID_CURVES_UPDATE_1, UserCurvesDialog::OnUpdate)
  EVT_BUTTON(ID_CURVES_UPDATE_2, UserCurvesDialog::OnUpdate)
  EVT_BUTTON(ID_CURVES_GENERATE, UserCurvesDialog::OnGenerate)
  EVT_BUTTON(ID_CURVES_CHECK_EXIT, UserCurvesDialog::OnCheckAndExit)
  EVT_CLOSE(UserCurvesDialog::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

const wxSize kNotebookSize(200, 320);
// A tab's width beyond its label: the toolkit's padding, border and gap.
constexpr int kTabPadding = 40;
const wxSize kPlotSize(256, 256);
const wxPoint kPlotPosition(173, 43);
const char kTextToolTip[] =
    "Enter here all 128 values corresponding to all 128 control physical positions";

}  // namespace

namespace {

// The plot keeps its own light colours under every theme: black text on white.
const wxColour kPlotBackground(255, 255, 255);
const wxColour kPlotText(0, 0, 0);
const wxColour kGrid(225, 228, 232);
const wxColour kAxis(110, 110, 110);
constexpr int kLastPosition = krv::kCurveLength - 1;
// Room for the labels: the values at the left, the positions below, the pointer's point
// above.
constexpr int kMarginLeft = 30, kMarginBottom = 20, kMarginTop = 20, kMarginRight = 10;

}  // namespace

CurveAxes::CurveAxes() {
  SetName("Axes");
  m_type = mpLAYER_AXIS;
  m_drawOutsideMargins = true;
}

void CurveAxes::Plot(wxDC& dc, mpWindow& w) {
  const wxCoord left = w.x2p(0), right = w.x2p(kLastPosition);
  const wxCoord bottom = w.y2p(0), top = w.y2p(kLastPosition);
  dc.SetFont(*wxSMALL_FONT);
  dc.SetTextForeground(kPlotText);
  dc.SetPen(wxPen(kGrid, 1));
  for (int v = 16; v < kLastPosition; v += 16) {
    dc.DrawLine(w.x2p(v), bottom, w.x2p(v), top - 1);
    dc.DrawLine(left, w.y2p(v), right + 1, w.y2p(v));
  }
  dc.DrawLine(right, bottom, right, top - 1);
  dc.DrawLine(left, top, right + 1, top);
  dc.SetPen(wxPen(kAxis, 1));
  dc.DrawLine(left, bottom, left, top - 1);
  dc.DrawLine(left, bottom, right + 1, bottom);
  for (int v : {0, 32, 64, 96, kLastPosition}) {
    const wxString label = wxString::Format("%d", v);
    const wxSize size = dc.GetTextExtent(label);
    dc.DrawLine(w.x2p(v), bottom, w.x2p(v), bottom + 3);
    dc.DrawText(label, w.x2p(v) - size.x / 2, bottom + 3);
    dc.DrawLine(left - 3, w.y2p(v), left, w.y2p(v));
    dc.DrawText(label, left - 4 - size.x, w.y2p(v) - size.y / 2);
  }
}

CurvePointer::CurvePointer() : mpInfoLayer(wxRect(0, 0, 1, 1), wxTRANSPARENT_BRUSH) {
  SetName("Pointer");
}

wxString CurvePointer::Text() const {
  if (!m_curve || m_in < 0) return wxString();
  return wxString::Format(L"%d → %d", m_in, static_cast<int>((*m_curve)[m_in]));
}

void CurvePointer::UpdateInfo(mpWindow& w, wxEvent& event) {
  auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
  if (!mouse) return;
  const double x = w.p2x(mouse->GetX());
  const int in = x < -0.5 || x >= kLastPosition + 0.5 ? -1 : static_cast<int>(std::lround(x));
  if (in == m_in) return;
  m_in = in;
  // The mark moves along the curve, outside the box the plot repaints for this layer.
  w.Refresh();
}

void CurvePointer::Plot(wxDC& dc, mpWindow& w) {
  const wxString text = Text();
  if (text.empty()) return;
  const int out = (*m_curve)[m_in];
  dc.SetPen(wxPen(kPlotText, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawCircle(w.x2p(m_in), w.y2p(out), 3);
  dc.SetFont(*wxNORMAL_FONT);
  dc.SetTextForeground(kPlotText);
  dc.SetTextBackground(kPlotBackground);
  const wxSize size = dc.GetTextExtent(text);
  m_dim = wxRect(w.x2p(0), 2, size.x, size.y);
  dc.DrawText(text, m_dim.x, m_dim.y);
}

UserCurveLayer::UserCurveLayer(const krv::Curve& curve) : mpFX("User curve"), m_curve(curve) {}

double UserCurveLayer::GetY(double x) {
  return krv::CurvePlotValue(m_curve, x);
}

UserCurvesDialog::UserCurvesDialog(wxWindow* parent, WindowContext& context, wxWindowID id,
                                   const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_ctx(context) {
  CreateControls();
  Centre();
  // Escape hides it as the close box does; the curves typed stay as they are.
  CloseOnEscape(this);
}

wxPanel* UserCurvesDialog::CreatePage(int page, wxWindowID panelId, wxWindowID textId,
                                      wxWindowID updateId, const wxString& toolTip) {
  wxPanel* panel = new wxPanel(m_notebook, panelId);
  panel->SetToolTip(toolTip);
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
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

void UserCurvesDialog::CreateControls() {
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
  for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    tabsWidth += m_notebook->GetTextExtent(m_notebook->GetPageText(i)).x + kTabPadding;
  m_notebook->SetMinSize(wxSize(std::max(kNotebookSize.x, tabsWidth), kNotebookSize.y));
  top->Add(m_notebook, 0, wxALL, 5);
  // A page's values are read by a screen reader under the page's title.
  for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    SetAccessibleName(m_texts[i], m_notebook->GetPageText(i));

  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  wxArrayString models;
  for (const char* name : krv::kCurveModelNames) models.Add(name);
  m_model = new wxComboBox(this, ID_CURVES_MODEL, "Linear", wxDefaultPosition, wxDefaultSize,
                           models, wxCB_DROPDOWN);
  m_model->SetToolTip("Select here the predefined curve model");
  SetAccessibleName(m_model, "Curve model");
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
  m_plot->SetColourTheme(kPlotBackground, kPlotText, kAxis);
  SetAccessibleName(m_plot, "Curve graph");
  m_plot->SetMargins(kMarginTop, kMarginRight, kMarginBottom, kMarginLeft);
  m_plot->EnableDoubleBuffer(true);
  m_plot->AddLayer(new CurveAxes, false);
  m_pointer = new CurvePointer;
  m_plot->AddLayer(m_pointer, false);
  m_plot->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    m_pointer->Forget();
    m_plot->Refresh();
    event.Skip();
  });
}

void UserCurvesDialog::ShowCurve(int curve) {
  // Without a page-change event: the page's old text is refilled below, not read.
  m_notebook->ChangeSelection(curve == 0 ? 0 : 1);
  Show();
  Raise();
  FillCurveTexts();
  UpdateGraph();
}

void UserCurvesDialog::FillCurveTexts() {
  const krv::Library& lib = m_ctx.library;
  for (int page = 0; page < krv::kCurveCount; ++page) {
    m_texts[page]->Clear();
    m_texts[page]->SetValue(krv::CurveText(lib.userCurves[page]));
  }
}

void UserCurvesDialog::ShowLibraryCurves() {
  if (!IsShown()) return;
  FillCurveTexts();
  m_plot->UpdateAll();  // the layer draws the library's curve itself
}

int UserCurvesDialog::SelectedPage() const {
  const int page = m_notebook->GetSelection();
  return page == 0 || page == 1 ? page : -1;
}

void UserCurvesDialog::StoreCurve(int curve, const krv::Curve& values, bool complete) {
  // Reading back the values a text box was filled with is no edit: opening the dialog or
  // drawing a curve leaves the library unmodified.
  if (m_ctx.library.userCurves[curve] == values) return;
  krv::PendingStep step(m_ctx.library, m_ctx.editor, curve == 0 ? "User curve 1" : "User curve 2");
  m_ctx.library.userCurves[curve] = values;
  step.Commit(m_ctx.library, m_ctx.editor);
  if (!complete) return;
  if (m_hooks.modified) m_hooks.modified();
}

bool UserCurvesDialog::ParseCurveText(int page) {
  // The messages stand on their own, not over the main window.
  WxReporter reporter;
  krv::Curve values = m_ctx.library.userCurves[page];
  const bool ok = krv::ParseCurveText(m_texts[page]->GetValue().utf8_string(), values, reporter);
  StoreCurve(page, values, ok);
  return ok;
}

void UserCurvesDialog::RemoveLayer() {
  if (!m_layer) return;
  m_pointer->SetCurve(nullptr);
  m_plot->DelLayer(m_layer, true);
  m_layer = nullptr;
}

void UserCurvesDialog::UpdateGraph() {
  const int page = SelectedPage();
  if (page < 0) return;
  if (!ParseCurveText(page)) return;
  RemoveLayer();
  m_layer = new UserCurveLayer(m_ctx.library.userCurves[page]);
  m_layer->SetPen(wxPen(*wxBLUE, 1, wxPENSTYLE_SOLID));
  m_plot->AddLayer(m_layer);
  m_pointer->SetCurve(&m_layer->Curve());
  m_plot->Fit();
}

void UserCurvesDialog::GenerateCurveModel() {
  const int curve = m_notebook->GetSelection() == 0 ? 0 : 1;
  krv::Curve values = m_ctx.library.userCurves[curve];
  // A typed name that is no model changes nothing; the texts are shown again all the same.
  if (krv::GenerateCurveModel(m_model->GetValue().utf8_string(), values))
    StoreCurve(curve, values, true);
  FillCurveTexts();
  UpdateGraph();
}

void UserCurvesDialog::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  const int page = SelectedPage();
  if (page < 0) return;
  const int lines = krv::CurveTextLineCount(m_texts[page]->GetValue().utf8_string());
  if (lines == krv::kCurveLength && krv::CurveInRange(m_ctx.library.userCurves[page]))
    UpdateGraph();
}

void UserCurvesDialog::OnUpdate(wxCommandEvent&) {
  UpdateGraph();
}

void UserCurvesDialog::OnGenerate(wxCommandEvent&) {
  GenerateCurveModel();
}

void UserCurvesDialog::OnCheckAndExit(wxCommandEvent&) {
  RemoveLayer();
  m_plot->UpdateAll();
  if (ParseCurveText(0) && ParseCurveText(1)) Hide();
}

void UserCurvesDialog::OnClose(wxCloseEvent&) {
  Hide();  // the dialog lives for the whole run; nothing is read
}
