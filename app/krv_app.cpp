#include "app/krv_app.h"

bool KRVApp::OnInit() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Korvane Editor");
  frame->Show();
  return true;
}
