// The yardstick of the start-up benchmark: the smallest wx program with a frame, which
// quits as soon as its window is up and idle.

#include <wx/wx.h>

#include "app/idle_signal.h"

class MinimalApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxDefaultPosition, wxSize(800, 720));
    frame->Show();
    Bind(wxEVT_IDLE, [frame](wxIdleEvent&) {
      SignalFirstIdle();
      frame->Close(true);
    });
    return true;
  }
};

wxIMPLEMENT_APP(MinimalApp);
