#include "model/value_ranges.h"

#include <cstring>

#include "model/global_fields.h"
#include "model/printable_text.h"

namespace krv {

namespace {

constexpr unsigned kLargestDataByte = 127;

// The global fields whose values are fewer than their bits hold, which are in force only
// with some firmware, or whose values have names. Every field not listed takes every value
// of its bits: the flags 0 or 1.
enum class OutOfForce {
  Zero,  // the firmware does not transfer the field's byte: it holds 0
  Bits,  // the bits mean other fields with that firmware: any value of the bits
};

struct GlobalRule {
  const char* field;
  // The largest value, by firmware; the names of the values when they have names.
  ValueRange (*range)(Version fw);
  bool (*inForce)(Version fw);  // nullptr: every firmware
  OutOfForce outOfForce;
};

ValueRange Upto(unsigned max) {
  return {0, max, {}};
}

// The operating modes the firmware offers, stored as their index in its list.
ValueRange OperatingModes(Version fw) {
  std::vector<std::string> names = OperatingModeNames(fw);
  const auto max = static_cast<unsigned>(names.size() - 1);
  return {0, max, std::move(names)};
}

const GlobalRule kGlobalRules[] = {
    {"inputFilter",
     [](Version) {
       return ValueRange{0, 2, {"Off", "Realtime", "All"}};
     },
     nullptr, OutOfForce::Bits},
    // Bit 1 alone Normal, bit 2 alone Inverted; neither is what New leaves.
    {"videoMode",
     [](Version) {
       return ValueRange{0, 2, {"none", "Normal", "Inverted"}};
     },
     nullptr, OutOfForce::Bits},
    {"operatingModeOld", OperatingModes, UsesOperatingModeOld, OutOfForce::Bits},
    {"operatingMode", OperatingModes, UsesOperatingMode, OutOfForce::Zero},
    {"currentAutomation",
     [](Version) {
       return ValueRange{0, 2, {"Motion sampler", "LFO", "Arppeggio"}};
     },
     nullptr, OutOfForce::Bits},
    {"tempo", [](Version) { return Upto(kTempoMaxBpm - kTempoMinBpm); }, nullptr, OutOfForce::Bits},
    {"intSyncSmpte",
     [](Version) {
       return ValueRange{0, 1, {"MIDI Clock", "SMPTE"}};
     },
     UsesSmpteByte, OutOfForce::Zero},
    {"smpteRate",
     [](Version) {
       return ValueRange{0, 3, {"24 FPS", "25 FPS", "30 FPS dr.", "30 FPS"}};
     },
     UsesSmpteByte, OutOfForce::Zero},
    // Fields every firmware takes whole, listed for the names of their values.
    {"analogHookOld",
     [](Version) {
       return ValueRange{0, 1, {"Jump", "Hook"}};
     },
     nullptr, OutOfForce::Bits},
    {"lfoWave",
     [](Version) {
       return ValueRange{0, 3, {"Sine", "Triangle", "Square", "Random"}};
     },
     nullptr, OutOfForce::Bits},
    {"shiftToggle",
     [](Version) {
       return ValueRange{0, 1, {"Push", "Toggle"}};
     },
     nullptr, OutOfForce::Bits},
    {"extSyncFromUsb",
     [](Version) {
       return ValueRange{0, 1, {"MIDI In", "USB In"}};
     },
     nullptr, OutOfForce::Bits},
    {"arpSourceUsb",
     [](Version) {
       return ValueRange{0, 1, {"MIDI In", "USB In"}};
     },
     nullptr, OutOfForce::Bits},
    {"sync24External",
     [](Version) {
       return ValueRange{0, 1, {"internal", "external"}};
     },
     nullptr, OutOfForce::Bits},
    {"arpSyncExternal",
     [](Version) {
       return ValueRange{0, 1, {"internal", "external"}};
     },
     nullptr, OutOfForce::Bits},
    {"lfoSyncExternal",
     [](Version) {
       return ValueRange{0, 1, {"internal", "external"}};
     },
     nullptr, OutOfForce::Bits},
    {"motionSyncExternal",
     [](Version) {
       return ValueRange{0, 1, {"internal", "external"}};
     },
     nullptr, OutOfForce::Bits},
    {"scenesFromProgChange", [](Version) { return Upto(1); }, UsesSmpteByte, OutOfForce::Zero},
};

const GlobalRule* FindRule(const GlobalField& field) {
  for (const GlobalRule& r : kGlobalRules)
    if (std::strcmp(r.field, field.name) == 0) return &r;
  return nullptr;
}

bool InForce(const GlobalRule& rule, Version fw) {
  return rule.inForce == nullptr || rule.inForce(fw);
}

// The global addresses whose bytes the fields of the table live in.
int FieldByte(const GlobalField& field) {
  GlobalParameters probe{};
  field.set(probe, field.Max());
  for (int i = 0; i < kGlobalsSize; ++i)
    if (probe.bytes[static_cast<size_t>(i)] != 0) return i;
  return -1;
}

bool FieldFault(const GlobalParameters& g, const GlobalField& f, Version fw, ValueFault& fault,
                const std::string& firmwareName = "") {
  const unsigned v = f.get(g);
  if (GlobalRange(f, fw).Holds(v)) return false;
  fault = {f.name, std::to_string(v), GlobalAllowedText(f, fw, firmwareName)};
  return true;
}

ValueRange KnownFirmwareRange(const GlobalField& field, Version fw);

// With no known firmware a value is refused only when no firmware takes it: the firmware
// whose range of the field is the widest (every range starts at 0), the newest of equals.
Version WidestFirmware(const GlobalField& field) {
  Version widest = kFirstFirmware;
  for (int w = kFirstFirmware.Whole(); w <= kLatestFirmware.Whole(); ++w) {
    const Version v{w / 10, w % 10};
    if (KnownFirmwareRange(field, v).max >= KnownFirmwareRange(field, widest).max) widest = v;
  }
  return widest;
}

ValueRange KnownFirmwareRange(const GlobalField& field, Version fw) {
  const GlobalRule* rule = FindRule(field);
  if (rule == nullptr) return Upto(field.Max());
  if (InForce(*rule, fw)) return rule->range(fw);
  return rule->outOfForce == OutOfForce::Zero ? Upto(0) : Upto(field.Max());
}

// A byte sent as it stands (every global address but the tempo, which goes as two
// nibbles) must stay below 128, also in the bits that belong to no field.
bool SentByteFault(const GlobalParameters& g, int address, ValueFault& fault) {
  if (address == FieldByte(*FindGlobalField("tempo")) ||
      g.bytes[static_cast<size_t>(address)] <= kLargestDataByte)
    return false;
  fault = {"globals byte " + std::to_string(address),
           std::to_string(g.bytes[static_cast<size_t>(address)]),
           "a byte the device is sent takes 0 to 127"};
  return true;
}

}  // namespace

std::string QuotedText(const std::string& text) {
  return "\"" + PrintableText(text) + "\"";
}

std::string ValueRange::Text() const {
  std::string text = std::to_string(min);
  if (max == min + 1)
    text += " or " + std::to_string(max);
  else if (max != min)
    text += " to " + std::to_string(max);
  if (!names.empty()) {
    text += " (";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    text += ")";
  }
  return text;
}

ValueRange GlobalRange(const GlobalField& field, Version fw) {
  return KnownFirmwareRange(field, fw.IsKnown() ? fw : WidestFirmware(field));
}

std::string GlobalAllowedText(const GlobalField& field, Version fw,
                              const std::string& firmwareName) {
  std::string prefix;
  if (!fw.IsKnown()) {
    prefix = "no firmware known: ";
    fw = WidestFirmware(field);
  }
  const std::string name = firmwareName.empty() ? "firmware " + fw.Text() : firmwareName;
  const GlobalRule* rule = FindRule(field);
  if (rule != nullptr && !InForce(*rule, fw) && rule->outOfForce == OutOfForce::Zero)
    return prefix + name + " has no " + field.name + ": 0 only";
  std::string text = KnownFirmwareRange(field, fw).Text();
  if (std::strcmp(field.name, "tempo") == 0)
    text += " (" + std::to_string(kTempoMinBpm) + " to " + std::to_string(kTempoMaxBpm) +
            " BPM, stored less " + std::to_string(kTempoMinBpm) + ")";
  if (rule != nullptr && rule->inForce != nullptr) text = prefix + name + " takes " + text;
  return text;
}

ValueRange RecordRange(const RecordField& field, int control) {
  const auto is = [&](const char* name) { return std::strcmp(field.name, name) == 0; };
  if (is("midiLength")) return Upto(kMaxMidiLength);
  ValueRange range = Upto(field.Max());
  if (is("stdIsNote")) range.names = {"Control Change", "Note On"};
  if (is("midiDelay")) range.names = {"None", "30 ms", "60 ms", "90 ms"};
  if (is("curve"))
    range.names = {"Linear", "Inv linear", "Log.", "Inv log.", "Random", "User 1", "User 2"};
  if (is("latchMode") && control >= kFirstGroupControl && control <= kLastControl)
    range.names = isAnalogControl(control) ? std::vector<std::string>{"Jump", "Hook"}
                                           : std::vector<std::string>{"Push", "Toggle"};
  return range;
}

std::string ValueFault::Text() const {
  return field + " " + value + ": out of range (" + allowed + ")";
}

bool GroupNameIsAllowed(const std::string& name) {
  std::string sent = name.substr(0, name.find('\0'));
  if (sent.size() > static_cast<size_t>(kGroupNameLength)) sent.resize(kGroupNameLength);
  for (const char ch : sent) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || u > 126) return false;
  }
  return true;
}

bool FindGlobalFault(const Library& lib, Version fw, ValueFault& fault,
                     const std::string& firmwareName) {
  for (const GlobalField& f : GlobalFields())
    if (FieldFault(lib.globals, f, fw, fault, firmwareName)) return true;
  for (const GlobalField& f : GlobalFields())
    if (SentByteFault(lib.globals, FieldByte(f), fault)) return true;
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string& name = lib.groupNames[static_cast<size_t>(g)];
    if (!GroupNameIsAllowed(name)) {
      fault = {"groups[" + std::to_string(g) + "].name", QuotedText(name), kGroupNameAllowed};
      return true;
    }
  }
  for (size_t c = 0; c < lib.userCurves.size(); ++c)
    for (size_t i = 0; i < lib.userCurves[c].size(); ++i)
      if (lib.userCurves[c][i] > kLargestDataByte) {
        fault = {"curves[" + std::to_string(c) + "][" + std::to_string(i) + "]",
                 std::to_string(lib.userCurves[c][i]), "0 to 127"};
        return true;
      }
  return false;
}

bool FindAddressFault(const GlobalParameters& g, Version fw, int address, ValueFault& fault) {
  for (const GlobalField& f : GlobalFields())
    if (FieldByte(f) == address && FieldFault(g, f, fw, fault)) return true;
  return address >= 0 && address < kGlobalsSize && SentByteFault(g, address, fault);
}

}  // namespace krv
