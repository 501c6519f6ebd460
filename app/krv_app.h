#pragma once
#include <wx/wx.h>

// The editor's application object.
class KRVApp : public wxApp {
 public:
  bool OnInit() override;
};

wxDECLARE_APP(KRVApp);
