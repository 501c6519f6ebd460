#pragma once
// The window's thread as a transfer's thread reaches it (device/transfer_worker.h): each
// call is queued on the application's event queue and runs there, in the order posted.

#include <wx/app.h>

#include <functional>
#include <utility>

#include "device/transfer_worker.h"

class WxWindowThread : public krv::WindowThread {
 public:
  void Post(std::function<void()> call) override {
    if (wxTheApp) wxTheApp->CallAfter(std::move(call));
  }
};
