#pragma once
// The one in-memory library: the complete configuration of one device.

#include <array>
#include <cstdint>
#include <string>

#include "model/control_record.h"
#include "model/global_parameters.h"

namespace krv {

constexpr int kGroupCount = 21;        // groups 0..20
constexpr int kTransportCount = 5;     // control numbers 0..4, once for the device
constexpr int kFirstGroupControl = 5;  // control numbers 5..66 exist in every group
constexpr int kLastControl = 66;
constexpr int kControlCount = 67;       // control numbers 0..66
constexpr int kGroupControlCount = 62;  // 5..66
constexpr int kLcdTextLength = 16;
constexpr int kGroupNameLength = 14;
constexpr int kCurveLength = 128;
constexpr int kCurveCount = 2;

using Curve = std::array<uint8_t, kCurveLength>;

struct Library {
  std::array<ControlRecord, kTransportCount> transport{};
  std::array<std::array<ControlRecord, kGroupControlCount>, kGroupCount> controls{};
  // LCD texts may be longer than 16 characters in memory (templates make such);
  // only the first 16 reach the device and the file.
  std::array<std::array<std::string, kGroupControlCount>, kGroupCount> lcdText{};
  std::array<std::string, kGroupCount> groupNames{};
  GlobalParameters globals{};
  std::array<Curve, kCurveCount> userCurves{};

  bool operator==(const Library& o) const {
    return transport == o.transport && controls == o.controls && lcdText == o.lcdText &&
           groupNames == o.groupNames && globals == o.globals && userCurves == o.userCurves;
  }
  bool operator!=(const Library& o) const { return !(*this == o); }
};

inline bool IsValidGroup(int g) {
  return g >= 0 && g < kGroupCount;
}
inline bool IsValidControl(int c) {
  return c >= 0 && c <= kLastControl;
}
inline bool IsTransportControl(int c) {
  return c >= 0 && c < kTransportCount;
}
inline bool IsGroupControl(int c) {
  return c >= kFirstGroupControl && c <= kLastControl;
}
// Analog: 5..49 (knobs, sliders, crossfader, joystick, ribbon) and the LFO (66); every
// other control is a button.
constexpr int kFirstAnalogControl = 5;
constexpr int kLastAnalogBeforeButtons = 49;
// Crossfader R (48 is Crossfader L); it has no LCD text of its own on the device.
constexpr int kCrossfaderRight = 49;
constexpr int kLfoControl = 66;
// The eight sliders (faders), 40..47.
constexpr int kFirstSlider = 40;
constexpr int kLastSlider = 47;
inline bool isAnalogControl(int c) {
  return (c >= kFirstAnalogControl && c <= kLastAnalogBeforeButtons) || c == kLfoControl;
}

// The group range as messages and help texts write it: "0 to 20" and "0-20".
std::string GroupRangeText();
std::string GroupSpanText();

// The one access rule: 0..4 are the transport records (group ignored), 5..66 the
// group's controls. Callers pass a valid group and control number.
ControlRecord& RecordAt(Library& lib, int group, int control);
const ControlRecord& RecordAt(const Library& lib, int group, int control);
// Control numbers 5..66 only.
std::string& LcdTextAt(Library& lib, int group, int control);
const std::string& LcdTextAt(const Library& lib, int group, int control);

}  // namespace krv
