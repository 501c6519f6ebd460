#pragma once
// The device link's clock in the editor: real sleeps, and a yield to the toolkit during
// answer waits so the window repaints and Cancel can be pressed.

#include <wx/app.h>

#include "device/link_clock.h"

class WxLinkClock : public krv::SteadyLinkClock {
 public:
  explicit WxLinkClock(const bool* cancelFlag) : krv::SteadyLinkClock(cancelFlag) {}
  // wxApp::Yield refuses re-entry, so a wait inside a wait cannot nest event handling.
  void YieldToToolkit() override {
    if (wxTheApp) wxTheApp->Yield(true);
  }
};
