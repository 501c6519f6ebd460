#pragma once
// The message-box seam on modal message dialogs, parented to the main window.

#include <wx/window.h>

#include "model/reporter.h"

class WxReporter : public krv::Reporter {
 public:
  // The box shows the text and caption with the buttons and icon; the kind changes nothing
  // on screen.
  krv::MessageAnswer Report(const krv::Message& message) override;
  void SetParent(wxWindow* parent) { m_parent = parent; }

 private:
  wxWindow* m_parent = nullptr;
};
