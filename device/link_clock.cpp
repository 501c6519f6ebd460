#include "device/link_clock.h"

#include <chrono>
#include <thread>

namespace krv {

void SteadyLinkClock::SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t SteadyLinkClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace krv
