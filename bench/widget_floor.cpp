// A second yardstick of the start-up benchmark: a bare wx program that opens the same
// kinds and numbers of windows the editor shows at start-up (a menu bar of six menus with
// the editor's numbers of items, a toolbar of 17 pictures with a label and a list of 21
// groups, an 800 x 338 picture, a notebook of five tabs whose first page holds the
// Preferences page's windows, the bottom bar's nine buttons, texts and gauge, and a status
// line), with tool tips and two boxes ticked, laid out in sizers, and nothing else: no
// library, no device, no settings, no rules. It quits on its first idle event, as the other
// two programs do. What it takes is what GTK takes to show such a window on this machine.

#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/wx.h>

#include <utility>

#include "app/idle_signal.h"

namespace {

wxWindow* Tip(wxWindow* w) {
  w->SetToolTip("A tool tip of about the length the editor's have");
  return w;
}

class Picture : public wxWindow {
 public:
  explicit Picture(wxWindow* parent)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(800, 338)), m_image(800, 338) {
    wxMemoryDC dc(m_image);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC paint(this);
      paint.DrawBitmap(m_image, 0, 0);
    });
  }

 private:
  wxBitmap m_image;
};

class FloorApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "floor", wxDefaultPosition, wxSize(1074, 800),
                    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN);
    auto* bar = new wxMenuBar;
    const std::pair<const char*, int> menus[] = {{"&Library file", 11}, {"&Edit", 3},
                                                 {"&Control", 14},      {"&Group", 5},
                                                 {"&MIDI", 5},          {"&Help", 2}};
    for (const auto& [title, items] : menus) {
      auto* menu = new wxMenu;
      for (int i = 0; i < items; ++i) menu->Append(wxID_ANY, wxString::Format("Menu item %d", i));
      bar->Append(menu, title);
    }
    frame->SetMenuBar(bar);
    frame->CreateStatusBar(1);

    wxToolBar* tools = frame->CreateToolBar();
    wxBitmap picture(16, 16);
    {
      wxMemoryDC dc(picture);
      dc.SetBackground(*wxBLUE_BRUSH);
      dc.Clear();
    }
    for (int i = 0; i < 17; ++i) {
      if (i == 4 || i == 9) tools->AddSeparator();
      tools->AddTool(wxID_ANY, "tool", picture, "A tool");
    }
    wxArrayString groups;
    for (int g = 0; g < 21; ++g) groups.Add(wxString::Format("%d", g));
    tools->AddControl(new wxStaticText(tools, wxID_ANY, "  Group  "));
    tools->AddControl(new wxComboBox(tools, wxID_ANY, "0", wxDefaultPosition, wxSize(70, -1),
                                     groups, wxCB_READONLY));
    tools->Realize();

    auto* top = new wxPanel(frame);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new Picture(top));
    auto* notebook = new wxNotebook(top, wxID_ANY);
    auto* page = new wxPanel(notebook);
    auto* grid = new wxFlexGridSizer(6, 4, 8);
    for (int i = 0; i < 16; ++i) grid->Add(Tip(new wxStaticText(page, wxID_ANY, "Label text")));
    for (int i = 0; i < 5; ++i) {
      auto* box = new wxCheckBox(page, wxID_ANY, "A check box's text");
      box->SetValue(i == 2 || i == 3);
      grid->Add(Tip(box));
    }
    for (int i = 0; i < 2; ++i)
      grid->Add(Tip(new wxComboBox(page, wxID_ANY, "", wxDefaultPosition, wxSize(180, -1), 0,
                                   nullptr, wxCB_READONLY)));
    grid->Add(Tip(new wxButton(page, wxID_ANY, "Connect to KRV ...")));
    for (int i = 0; i < 2; ++i) grid->Add(Tip(new wxSpinCtrl(page, wxID_ANY)));
    for (int i = 0; i < 2; ++i) {
      auto* choice = new wxChoice(page, wxID_ANY);
      choice->Append("1.8");
      choice->SetSelection(0);
      grid->Add(Tip(choice));
    }
    for (int i = 0; i < 3; ++i)
      grid->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 40), wxLI_VERTICAL));
    page->SetSizer(grid);
    notebook->AddPage(page, "Preferences");
    for (const char* title :
         {"Global parameters", "Realtime parameters", "Assign Common && Standard mode",
          "Assign User && Mackie/Logic modes"})
      notebook->AddPage(new wxPanel(notebook), title);
    column->Add(notebook, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const char* text : {"CONTROL", "00", "GROUP", "00"})
      buttons->Add(new wxStaticText(top, wxID_ANY, text), 0, wxALL, 5);
    for (int i = 0; i < 9; ++i)
      buttons->Add(Tip(new wxButton(top, wxID_ANY, "Upload selected from KRV")));
    column->Add(buttons);
    auto* last = new wxBoxSizer(wxHORIZONTAL);
    for (const char* text : {"Library:", "-"}) last->Add(new wxStaticText(top, wxID_ANY, text));
    last->Add(new wxGauge(top, wxID_ANY, 100, wxDefaultPosition, wxSize(265, 10)));
    column->Add(last);
    top->SetSizer(column);

    frame->Show();
    Bind(wxEVT_IDLE, [frame](wxIdleEvent&) {
      SignalFirstIdle();
      frame->Close(true);
    });
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(FloorApp);
