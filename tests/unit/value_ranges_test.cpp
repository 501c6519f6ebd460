#include "model/value_ranges.h"

#include <gtest/gtest.h>

#include "model/check.h"
#include "model/defaults.h"

namespace krv {
namespace {

const GlobalField& Field(const char* name) {
  const GlobalField* f = FindGlobalField(name);
  EXPECT_NE(f, nullptr) << name;
  return *f;
}

// What each kind of global field allows, by firmware, as the messages say it.
TEST(ValueRanges, GlobalFieldsByFirmware) {
  const struct {
    const char* field;
    Version fw;
    unsigned max;
    const char* allowed;
  } cases[] = {
      {"operatingMode",
       {1, 8},
       4,
       "firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, User, Logic)"},
      // Before 1.6 byte 33 is not transferred: the device would keep nothing else.
      {"operatingMode", {1, 5}, 0, "firmware 1.5 has no operatingMode: 0 only"},
      {"operatingModeOld",
       {1, 5},
       3,
       "firmware 1.5 takes 0 to 3 (Standard, Reason 3, Mackie, User)"},
      {"operatingModeOld", {1, 2}, 2, "firmware 1.2 takes 0 to 2 (Standard, Reason 3, User)"},
      {"operatingModeOld", {1, 0}, 1, "firmware 1.0 takes 0 or 1 (Standard, User)"},
      // From 1.6 its bits are fadersFeedback and continuousTempo.
      {"operatingModeOld", {1, 6}, 3, "firmware 1.6 takes 0 to 3"},
      {"smpteRate", {1, 7}, 0, "firmware 1.7 has no smpteRate: 0 only"},
      {"smpteRate", {1, 8}, 3, "firmware 1.8 takes 0 to 3 (24 FPS, 25 FPS, 30 FPS dr., 30 FPS)"},
      {"tempo", {1, 8}, 225, "0 to 225 (30 to 255 BPM, stored less 30)"},
      {"inputFilter", {1, 0}, 2, "0 to 2 (Off, Realtime, All)"},
      {"videoMode", {1, 8}, 2, "0 to 2 (none, Normal, Inverted)"},
      {"currentAutomation", {1, 8}, 2, "0 to 2 (Motion sampler, LFO, Arppeggio)"},
      {"analogHookOld", {1, 8}, 1, "0 or 1 (Jump, Hook)"},
      {"lfoWave", {1, 8}, 3, "0 to 3 (Sine, Triangle, Square, Random)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.fw.Text());
    EXPECT_EQ(GlobalRange(Field(c.field), c.fw).max, c.max);
    EXPECT_EQ(GlobalAllowedText(Field(c.field), c.fw), c.allowed);
  }
  // No range reaches beyond the field's bits, with any firmware.
  for (const GlobalField& f : GlobalFields())
    for (int minor = 0; minor <= kLatestFirmware.minor; ++minor)
      EXPECT_LE(GlobalRange(f, {1, minor}).max, f.Max()) << f.name;
  EXPECT_EQ(RecordRange(*FindRecordField("midiLength")).max, 21u);
  EXPECT_EQ(RecordRange(*FindRecordField("maxValue")).max, 255u);  // the check judges it
}

// The defaults of every firmware are values that firmware takes.
TEST(ValueRanges, DefaultsAreInRange) {
  for (int minor = 0; minor <= kLatestFirmware.minor; ++minor) {
    Library lib;
    EditorState ed;
    ed.firmwareVersion = {1, minor};
    LoadDefault(lib, ed);
    ValueFault fault;
    EXPECT_FALSE(FindGlobalFault(lib, ed.firmwareVersion, fault)) << minor << ": " << fault.Text();
    NewLibrary(lib);
    EXPECT_FALSE(FindGlobalFault(lib, ed.firmwareVersion, fault)) << minor << ": " << fault.Text();
  }
}

// A read of one global address is judged by the fields of that address only.
TEST(ValueRanges, AddressFaultLooksAtOneAddress) {
  GlobalParameters g{};
  g.setOperatingMode(9);
  g.bytes[1] = 0x80;  // bit 7 belongs to no field, and no sent byte may have it
  g.setTempo(225);
  ValueFault fault;
  ASSERT_TRUE(FindAddressFault(g, {1, 8}, 33, fault));
  EXPECT_EQ(fault.Text(),
            "operatingMode 9: out of range (firmware 1.8 takes 0 to 4 (Standard, Reason 3, Mackie, "
            "User, Logic))");
  ASSERT_TRUE(FindAddressFault(g, {1, 8}, 1, fault));
  EXPECT_EQ(fault.Text(),
            "globals byte 1 128: out of range (a byte the device is sent takes 0 to 127)");
  EXPECT_FALSE(FindAddressFault(g, {1, 8}, 32, fault));  // the tempo goes as two nibbles
  EXPECT_FALSE(FindAddressFault(g, {1, 8}, 5, fault));
  g.setTempo(226);
  EXPECT_TRUE(FindAddressFault(g, {1, 8}, 32, fault));
}

TEST(ValueRanges, GroupNames) {
  const struct {
    std::string name;
    bool allowed;
  } cases[] = {
      {"", true},
      {"   Group 03   ", true},
      {"Fourteen chars and more", true},      // only the first 14 are sent
      {std::string("Drums\0\x01", 7), true},  // nothing after a NUL is sent
      {"Drums\tBass", false},
      {"Caf\xE9", false},
      {"\x7F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupNameIsAllowed(c.name), c.allowed) << c.name;
}

}  // namespace
}  // namespace krv
