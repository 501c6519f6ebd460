#pragma once
// Firmware and hardware versions, compared as whole versions (1.6 and later means
// 1.6, 1.7, 1.8). Until a device was read or an offline version chosen, 0.0.

#include <string>

namespace krv {

struct Version {
  int major = 0;
  int minor = 0;

  constexpr int Whole() const { return major * 10 + minor; }
  constexpr bool operator<(Version o) const { return Whole() < o.Whole(); }
  constexpr bool operator<=(Version o) const { return Whole() <= o.Whole(); }
  constexpr bool operator>(Version o) const { return Whole() > o.Whole(); }
  constexpr bool operator>=(Version o) const { return Whole() >= o.Whole(); }
  constexpr bool operator==(Version o) const { return Whole() == o.Whole(); }
  constexpr bool operator!=(Version o) const { return Whole() != o.Whole(); }
  bool IsKnown() const { return Whole() != 0; }
  std::string Text() const { return std::to_string(major) + "." + std::to_string(minor); }
};

// Parses "1.7" into a version; false (and v untouched) for anything else.
bool ParseVersion(const std::string& text, Version& v);

// The firmware thresholds that decide which fields are in force.
inline bool UsesArpEnableOld(Version fw) {
  return fw <= Version{1, 4};
}
inline bool UsesArpEnable(Version fw) {
  return fw >= Version{1, 5};
}
inline bool UsesOperatingModeOld(Version fw) {
  return fw <= Version{1, 5};
}
inline bool UsesOperatingMode(Version fw) {
  return fw >= Version{1, 6};
}  // also fadersFeedback, continuousTempo
inline bool UsesSmpteByte(Version fw) {
  return fw >= Version{1, 8};
}  // byte 34
inline bool UsesPerControlHook(Version fw) {
  return fw >= Version{1, 8};
}
inline bool UsesAnalogHookOld(Version fw) {
  return fw <= Version{1, 7};
}

}  // namespace krv
