#pragma once
// The clock seam of the device link: the short sleeps between the answer wait's looks at
// the input, the fixed pauses of the global transfers, and the user's cancel request that
// the wait polls once per tick. The editor and the tool sleep the thread (the editor's
// transfers run on a thread of their own, device/transfer_worker.h); tests run the link
// in virtual time, and the emulator paces its wire against the same clock.

#include <atomic>
#include <cstdint>
#include <functional>

namespace krv {

class LinkClock {
 public:
  virtual ~LinkClock() = default;
  // Sleeps at least `us` microseconds.
  virtual void SleepUs(int64_t us) = 0;
  void SleepMs(int ms) { SleepUs(int64_t{ms} * 1000); }
  // Monotonic time in microseconds; the emulator's pacing reads it.
  virtual int64_t NowUs() const = 0;
  // The link state's cancelRequested, set by the editor's Cancel button.
  virtual bool CancelRequested() const = 0;
};

// Virtual time: a sleep advances the clock and returns at once. The cancel flag is the
// one `cancelFlag` points to (the clock's own `cancel` unless pointed elsewhere, e.g. at
// a link state's cancelRequested). `onSleep` runs after every sleep, which is where a
// test presses Cancel or lets the "user" do something during a wait.
class VirtualLinkClock : public LinkClock {
 public:
  VirtualLinkClock() = default;
  VirtualLinkClock(const VirtualLinkClock&) = delete;
  VirtualLinkClock& operator=(const VirtualLinkClock&) = delete;

  void SleepUs(int64_t us) override {
    nowUs += us;
    sleptUs += us;
    ++sleeps;
    if (onSleep) onSleep();
  }
  int64_t NowUs() const override { return nowUs; }
  bool CancelRequested() const override { return cancelFlag != nullptr && *cancelFlag; }

  int64_t nowUs = 0;
  int64_t sleptUs = 0;
  int64_t sleeps = 0;
  std::atomic<bool> cancel{false};
  const std::atomic<bool>* cancelFlag = &cancel;
  std::function<void()> onSleep;
};

// Real time for the editor, the command-line tool and the benchmark: a thread sleep, and
// the cancel flag it is given (none: never cancelled).
class SteadyLinkClock : public LinkClock {
 public:
  explicit SteadyLinkClock(const std::atomic<bool>* cancelFlag = nullptr)
      : cancelFlag_(cancelFlag) {}
  void SleepUs(int64_t us) override;
  int64_t NowUs() const override;
  bool CancelRequested() const override { return cancelFlag_ != nullptr && *cancelFlag_; }

 private:
  const std::atomic<bool>* cancelFlag_;
};

}  // namespace krv
