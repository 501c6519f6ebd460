#pragma once
// The clock seam of the device link: the short sleeps between the answer wait's looks at
// the input, the fixed pauses of the global transfers, the yield that keeps the editor
// responsive during a wait, and the user's cancel request that the wait polls once per
// tick. The editor implements it with a thread sleep and a guarded toolkit yield; tests
// run the link in virtual time, and the emulator paces its wire against the same clock.

#include <cstdint>
#include <functional>

namespace krv {

class LinkClock {
 public:
  virtual ~LinkClock() = default;
  // Sleeps without yielding, at least `us` microseconds.
  virtual void SleepUs(int64_t us) = 0;
  void SleepMs(int ms) { SleepUs(int64_t{ms} * 1000); }
  // Lets the toolkit process pending events (never re-entered by the GUI implementation).
  virtual void YieldToToolkit() = 0;
  // Monotonic time in microseconds; the emulator's pacing reads it.
  virtual int64_t NowUs() const = 0;
  // The link state's cancelRequested, set by the editor's Cancel button.
  virtual bool CancelRequested() const = 0;
};

// Virtual time: a sleep advances the clock and returns at once. The cancel flag is the
// one `cancelFlag` points to (the clock's own `cancel` unless pointed elsewhere, e.g. at
// a link state's cancelRequested). `onYield` runs on every yield, which is where a test
// presses Cancel or lets the "user" do something during a wait.
class VirtualLinkClock : public LinkClock {
 public:
  VirtualLinkClock() = default;
  VirtualLinkClock(const VirtualLinkClock&) = delete;
  VirtualLinkClock& operator=(const VirtualLinkClock&) = delete;

  void SleepUs(int64_t us) override {
    nowUs += us;
    sleptUs += us;
  }
  void YieldToToolkit() override {
    ++yields;
    if (onYield) onYield();
  }
  int64_t NowUs() const override { return nowUs; }
  bool CancelRequested() const override { return cancelFlag != nullptr && *cancelFlag; }

  int64_t nowUs = 0;
  int64_t sleptUs = 0;
  int64_t yields = 0;
  bool cancel = false;
  const bool* cancelFlag = &cancel;
  std::function<void()> onYield;
};

// Real time for the command-line tool and the benchmark: a thread sleep, no toolkit to
// yield to, and the cancel flag it is given (none: never cancelled).
class SteadyLinkClock : public LinkClock {
 public:
  explicit SteadyLinkClock(const bool* cancelFlag = nullptr) : cancelFlag_(cancelFlag) {}
  void SleepUs(int64_t us) override;
  void YieldToToolkit() override {}
  int64_t NowUs() const override;
  bool CancelRequested() const override { return cancelFlag_ != nullptr && *cancelFlag_; }

 private:
  const bool* cancelFlag_;
};

}  // namespace krv
