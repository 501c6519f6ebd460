#pragma once
// The user curves dialog: both user curves of the library edited as text, filled from
// the built-in models and drawn in a plot. Created hidden at start-up and shown modeless
// by the editor's "Edit" buttons; closing it only hides it.

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wxMathPlot/mathplot.h>

#include <functional>

#include "base/command_ids.h"
#include "base/window_context.h"
#include "model/library.h"

class wxComboBox;
class wxNotebook;
class wxTextCtrl;

// The plot layer of one user curve: refers to the curve (the library owns it) and draws
// its value at each position, 0 outside the table.
class UserCurveLayer : public mpFX {
 public:
  explicit UserCurveLayer(const krv::Curve& curve);

  bool HasBBox() override { return true; }
  double GetMinX() override { return 0; }
  double GetMaxX() override { return krv::kCurveLength; }
  double GetMinY() override { return 0; }
  double GetMaxY() override { return krv::kCurveLength; }
  double GetY(double x) override;

  const krv::Curve& Curve() const { return m_curve; }

 private:
  const krv::Curve& m_curve;
};

// The plot's axes, 0 to 127 for the position (in) and the value (out), labelled every 32
// over a light grid every 16.
class CurveAxes : public mpLayer {
 public:
  CurveAxes();
  bool HasBBox() override { return false; }
  void Plot(wxDC& dc, mpWindow& w) override;
};

// The point of the curve under the pointer, as "in → out" in the plot's top left corner,
// with a mark on the curve; nothing when the pointer is off the curve's 0 to 127.
class CurvePointer : public mpInfoLayer {
 public:
  CurvePointer();
  // The curve shown, or null.
  void SetCurve(const krv::Curve* curve) { m_curve = curve; }
  void UpdateInfo(mpWindow& w, wxEvent& event) override;
  // The pointer left the plot.
  void Forget() { m_in = -1; }
  void Plot(wxDC& dc, mpWindow& w) override;
  // What it shows: "in → out", or empty.
  wxString Text() const;

 private:
  const krv::Curve* m_curve = nullptr;
  int m_in = -1;
};

class UserCurvesDialog : public wxDialog {
 public:
  // What the dialog tells the rest of the program; MainController::UserCurves connects it.
  struct Hooks {
    std::function<void()> modified;  // a complete curve was stored: the title marks it
  };

  UserCurvesDialog(wxWindow* parent, WindowContext& context, wxWindowID id, const wxString& title,
                   const wxPoint& pos, const wxSize& size);
  void Connect(Hooks hooks) { m_hooks = std::move(hooks); }

  // Opens the dialog, modeless, on the page of user curve `curve` (0 = "User 1";
  // 1 = "User 2", as any other number), with both texts refilled from the library and
  // the graph of that page.
  void ShowCurve(int curve);

  // Both text boxes show their curves again; edits not yet read are dropped.
  void FillCurveTexts();
  // After the library's curves changed elsewhere (Undo, Redo): both texts refilled and the
  // graph drawn again, when the dialog is shown.
  void ShowLibraryCurves();
  // Reads the selected page's text into its curve and draws it; a faulty text is
  // reported and leaves the curve and the graph as they were.
  void UpdateGraph();
  // Fills the selected page's curve from the model selector's entry and shows both.
  void GenerateCurveModel();

  wxNotebook* Notebook() const { return m_notebook; }
  wxTextCtrl* CurveTextBox(int page) const { return m_texts[page]; }
  wxComboBox* ModelSelector() const { return m_model; }
  mpWindow* Plot() const { return m_plot; }
  const CurvePointer* Pointer() const { return m_pointer; }
  // The layer shown in the plot, or null.
  UserCurveLayer* ShownLayer() const { return m_layer; }

 private:
  void CreateControls();
  wxPanel* CreatePage(int page, wxWindowID panelId, wxWindowID textId, wxWindowID updateId,
                      const wxString& toolTip);
  // Reads a page's text into its user curve: false, with the fault reported, when the text
  // is not a curve (the values before the faulty line are stored all the same).
  bool ParseCurveText(int page);
  // The one place the dialog writes a user curve into the library, as one undo step; a
  // complete curve marks the library modified, the part stored before a faulty line does
  // not.
  void StoreCurve(int curve, const krv::Curve& values, bool complete);
  // The user curve and text box of the selected page: -1 when neither page is selected.
  int SelectedPage() const;
  void RemoveLayer();

  void OnPageChanged(wxBookCtrlEvent& event);
  void OnUpdate(wxCommandEvent& event);
  void OnGenerate(wxCommandEvent& event);
  void OnCheckAndExit(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  WindowContext& m_ctx;
  Hooks m_hooks;
  wxNotebook* m_notebook = nullptr;
  wxTextCtrl* m_texts[krv::kCurveCount] = {nullptr, nullptr};
  wxComboBox* m_model = nullptr;
  mpWindow* m_plot = nullptr;
  UserCurveLayer* m_layer = nullptr;
  CurvePointer* m_pointer = nullptr;

  wxDECLARE_EVENT_TABLE();
};
