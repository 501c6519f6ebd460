#pragma once
// The message-box seam on modal wxMessageBox calls, parented to the main window.

#include <wx/window.h>

#include "model/reporter.h"

class WxReporter : public krv::Reporter {
 public:
  krv::MessageAnswer Show(const std::string& text, const std::string& caption,
                          krv::MessageButtons buttons, krv::MessageIcon icon) override;
  void SetParent(wxWindow* parent) { m_parent = parent; }

 private:
  wxWindow* m_parent = nullptr;
};
