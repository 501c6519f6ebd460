#pragma once
// The device link's clock in the editor: real sleeps, and a yield to the toolkit during
// answer waits so the window repaints and Cancel can be pressed.

#include <cstdint>
#include <memory>

#include "device/link_clock.h"

class wxEventLoopBase;

class WxLinkClock : public krv::SteadyLinkClock {
 public:
  explicit WxLinkClock(const bool* cancelFlag);
  ~WxLinkClock() override;
  // Every call (once per millisecond tick of an answer wait) lets the toolkit handle
  // what the user and the screen sent: a click on Cancel, repaints, the activity LEDs'
  // timers. The program's own queued events (CallAfter) and the idle processing of every
  // window, a third of a full yield's cost as it walks all the editor's windows, run
  // once per kFullYieldUs. Never re-entered: a yield inside a yield does nothing.
  void YieldToToolkit() override;

  static constexpr int64_t kFullYieldUs = 10000;

 private:
  int64_t lastFullYieldUs_ = 0;
  std::unique_ptr<wxEventLoopBase> ownLoop_;  // when no event loop runs (tests, benchmarks)
};
