/*
 * Real time for the link: a sleep blocks the calling thread, and time is the steady clock in
 * microseconds.
 */
#include "device/link_clock.h"

#include <chrono>
#include <thread>

namespace krv {

void SteadyLinkClock::SleepUs(int64_t us) {
  std::this_thread::sleep_for(std::chrono::microseconds(us));
}

int64_t SteadyLinkClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace krv
