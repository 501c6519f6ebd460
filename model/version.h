#pragma once
// Firmware and hardware versions, compared as whole versions (1.6 and later means
// 1.6, 1.7, 1.8). Until a device was read or an offline version chosen, 0.0.
//
// What each firmware version has lives in one table below (kFirmwareFeatures); the
// named helpers read it, and the check, the transfers, the defaults, offline mode, the
// emulator and the editor pages ask the helpers, never a version of their own.

#include <string>
#include <vector>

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

// The firmware versions the device has shipped with, oldest to newest: the offline
// firmware choice lists them, and below the newest the user is told about an update.
constexpr Version kFirstFirmware{1, 0};
constexpr Version kLatestFirmware{1, 8};

// The texts of the offline firmware choice ("1.0" to "1.8", oldest first) and of the
// offline hardware choice ("1.0", "1.1", "1.2", "2.0").
std::vector<std::string> FirmwareVersionTexts();
std::vector<std::string> HardwareVersionTexts();
// The firmware range as messages and help texts write it: "1.0 to 1.8".
std::string FirmwareRangeText();

// What a firmware version has. Each feature exists from `first` to `last`, both included;
// "from the beginning" is 0.0, the version of no known device, so the features of the
// oldest firmware are in force until a device was read.
enum class FirmwareFeature {
  ArpEnableOld,      // globals byte 1 bit 4 switches the arpeggiator
  ArpEnable,         // globals byte 3 bit 5 switches the arpeggiator
  OperatingModeOld,  // operating mode in byte 5 bits 3-4
  OperatingMode,     // operating mode in byte 33 (global address 33 is transferred)
  FadersFeedback,    // byte 5 bit 3
  ContinuousTempo,   // byte 5 bit 4
  ShiftButtonMode,   // the SHIFT button mode is offered
  ShiftLocks,        // the two SHIFT locks and the 2-nibble value are offered
  SmpteByte,         // byte 34: scenes, internal sync type, SMPTE rate (address 34)
  PerControlHook,    // latchMode of an analog control means Jump/Hook
  AnalogHookOld,     // byte 4 bit 6: Jump/Hook for all analog controls
  ReasonMode,        // operating mode "Reason 3"
  MackieMode,        // operating mode "Mackie"
  LogicMode,         // operating mode "Logic"
};

struct FirmwareSpan {
  FirmwareFeature feature;
  Version first;
  Version last;
};

constexpr FirmwareSpan kFirmwareFeatures[] = {
    {FirmwareFeature::ArpEnableOld, {0, 0}, {1, 4}},
    {FirmwareFeature::ArpEnable, {1, 5}, kLatestFirmware},
    {FirmwareFeature::OperatingModeOld, {0, 0}, {1, 5}},
    {FirmwareFeature::OperatingMode, {1, 6}, kLatestFirmware},
    {FirmwareFeature::FadersFeedback, {1, 6}, kLatestFirmware},
    {FirmwareFeature::ContinuousTempo, {1, 6}, kLatestFirmware},
    {FirmwareFeature::ShiftButtonMode, {1, 6}, kLatestFirmware},
    {FirmwareFeature::ShiftLocks, {1, 4}, kLatestFirmware},
    {FirmwareFeature::SmpteByte, {1, 8}, kLatestFirmware},
    {FirmwareFeature::PerControlHook, {1, 8}, kLatestFirmware},
    {FirmwareFeature::AnalogHookOld, {0, 0}, {1, 7}},
    {FirmwareFeature::ReasonMode, {1, 1}, kLatestFirmware},
    {FirmwareFeature::MackieMode, {1, 5}, kLatestFirmware},
    {FirmwareFeature::LogicMode, {1, 6}, kLatestFirmware},
};

// True when firmware `fw` has `feature`. A version above the newest known one counts
// as the newest (a later device keeps what 1.8 has).
constexpr bool Has(Version fw, FirmwareFeature feature) {
  const Version v = fw > kLatestFirmware ? kLatestFirmware : fw;
  for (const FirmwareSpan& s : kFirmwareFeatures)
    if (s.feature == feature) return v >= s.first && v <= s.last;
  return false;
}

// Named helpers over the table.
constexpr bool UsesArpEnableOld(Version fw) {
  return Has(fw, FirmwareFeature::ArpEnableOld);
}
constexpr bool UsesArpEnable(Version fw) {
  return Has(fw, FirmwareFeature::ArpEnable);
}
constexpr bool UsesOperatingModeOld(Version fw) {
  return Has(fw, FirmwareFeature::OperatingModeOld);
}
constexpr bool UsesOperatingMode(Version fw) {
  return Has(fw, FirmwareFeature::OperatingMode);
}
constexpr bool UsesFadersFeedback(Version fw) {
  return Has(fw, FirmwareFeature::FadersFeedback);
}
constexpr bool UsesContinuousTempo(Version fw) {
  return Has(fw, FirmwareFeature::ContinuousTempo);
}
constexpr bool UsesShiftButtonMode(Version fw) {
  return Has(fw, FirmwareFeature::ShiftButtonMode);
}
constexpr bool UsesShiftLocks(Version fw) {
  return Has(fw, FirmwareFeature::ShiftLocks);
}
constexpr bool UsesSmpteByte(Version fw) {
  return Has(fw, FirmwareFeature::SmpteByte);
}
constexpr bool UsesPerControlHook(Version fw) {
  return Has(fw, FirmwareFeature::PerControlHook);
}
constexpr bool UsesAnalogHookOld(Version fw) {
  return Has(fw, FirmwareFeature::AnalogHookOld);
}
constexpr bool HasReasonMode(Version fw) {
  return Has(fw, FirmwareFeature::ReasonMode);
}
constexpr bool HasMackieMode(Version fw) {
  return Has(fw, FirmwareFeature::MackieMode);
}
constexpr bool HasLogicMode(Version fw) {
  return Has(fw, FirmwareFeature::LogicMode);
}
// Below the newest firmware the user is told where to find it.
constexpr bool IsLatestFirmware(Version fw) {
  return fw >= kLatestFirmware;
}

// Hardware from 1.2 on calls its sensor switch the ribbon controller (the front panel
// changes its picture only from 2.0 on).
constexpr bool NamesRibbonController(Version hw) {
  return hw >= Version{1, 2};
}
// The front panel shows the ribbon from hardware 2.0 on, the infrared sensor before.
constexpr bool ShowsRibbonDesign(Version hw) {
  return hw >= Version{2, 0};
}

}  // namespace krv
