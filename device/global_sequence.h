#pragma once
// The global transfer, the same in both directions: the addresses in the order the
// device takes them, the firmware that has each, and the pauses. The group name
// (address 40) stands for all 21 names, one frame per group. Read by the transfers and
// by the device image, which keeps what each of these addresses holds.

#include "device/sysex_frames.h"
#include "model/version.h"

namespace krv {

struct GlobalStep {
  int address;
  bool (*inForce)(Version firmware);  // nullptr: every firmware
  int sleepAfterWriteMs;              // downloads: the device's time to store it
  int pauseBeforeReadMs;              // uploads
};

inline constexpr GlobalStep kGlobalSequence[] = {
    {5, nullptr, 150, 0},
    {kAddressGroupName, nullptr, 100, 0},
    {0, nullptr, 100, 0},
    {3, nullptr, 100, 0},
    {4, nullptr, 100, 0},
    {kAddressTempo, nullptr, 100, 0},
    {11, nullptr, 100, 0},
    {33, UsesOperatingMode, 100, 0},
    {1, nullptr, 100, 0},
    {kAddressCurve1Low, nullptr, 100, 0},
    {kAddressCurve1Low + 1, nullptr, 100, 10},
    {kAddressCurve2Low, nullptr, 100, 10},
    {kAddressCurve2Low + 1, nullptr, 150, 10},
    {34, UsesSmpteByte, 100, 0},
};

inline bool StepInForce(const GlobalStep& s, Version firmware) {
  return s.inForce == nullptr || s.inForce(firmware);
}

}  // namespace krv
