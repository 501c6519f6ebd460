#include "model/global_fields.h"

#include <cstdio>
#include <cstdlib>

namespace krv {

std::vector<std::string> OperatingModeNames(Version fw) {
  std::vector<std::string> names{"Standard"};
  if (HasReasonMode(fw)) names.push_back("Reason 3");
  if (HasMackieMode(fw)) names.push_back("Mackie");
  names.push_back("User");
  if (HasLogicMode(fw)) names.push_back("Logic");
  return names;
}

int OperatingModeIndex(const GlobalParameters& g, Version fw) {
  return UsesOperatingMode(fw) ? g.operatingMode() : g.operatingModeOld();
}

void SetOperatingModeIndex(GlobalParameters& g, Version fw, int index) {
  if (index < 0) return;
  if (UsesOperatingMode(fw))
    g.setOperatingMode(static_cast<unsigned>(index));
  else
    g.setOperatingModeOld(static_cast<unsigned>(index));
}

bool ArpEnabled(const GlobalParameters& g, Version fw) {
  return UsesArpEnable(fw) ? g.arpEnable() : g.arpEnableOld();
}

void SetArpEnabled(GlobalParameters& g, Version fw, bool on) {
  if (UsesArpEnable(fw))
    g.setArpEnable(on);
  else
    g.setArpEnableOld(on);
}

int VideoModeIndex(const GlobalParameters& g) {
  return (g.videoMode() & 2) ? 1 : 0;
}

void SetVideoModeIndex(GlobalParameters& g, int index) {
  g.setVideoMode(index == 1 ? 2u : 1u);
}

std::string FormatTempoBpm(int bpm) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", bpm);
  return text;
}

std::string TempoText(const GlobalParameters& g) {
  return FormatTempoBpm(g.tempo() + kTempoMinBpm);
}

void SetTempoFromText(GlobalParameters& g, const std::string& text) {
  const long bpm = std::strtol(text.c_str(), nullptr, 10);
  g.setTempo(static_cast<unsigned>(bpm - kTempoMinBpm) & 0xFFu);
}

}  // namespace krv
