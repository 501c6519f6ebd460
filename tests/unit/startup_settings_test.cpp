/*
 * Tests ReadStartupSettings, which turns stored values into StartupSettings. A key that is
 * missing, out of range or empty gets its default. WriteFlag stores a flag as 0 or 1.
 * MemorySettings keeps ints and strings in maps that the test fills and inspects directly.
 */
#include "model/startup_settings.h"

#include <gtest/gtest.h>

namespace krv {
namespace {

TEST(Settings, EmptyStoreGivesEveryDefault) {
  MemorySettings store;
  const StartupSettings s = ReadStartupSettings(store);
  EXPECT_EQ(s.currentGroup, 0);
  EXPECT_EQ(s.controlIndex, 8);
  EXPECT_TRUE(s.progUndef);
  EXPECT_FALSE(s.ignoreLcdProg);
  EXPECT_FALSE(s.ignoreMidiProg);
  EXPECT_TRUE(s.syncGroups);
  EXPECT_EQ(s.startGroup, 0);
  EXPECT_EQ(s.endGroup, 20);
  EXPECT_EQ(s.offlineFwVersion, "1.6");
  EXPECT_EQ(s.offlineHwVersion, "2.0");
  EXPECT_TRUE(s.groupWarningEnabled);
  EXPECT_EQ(s.midiInDev, 1);
  EXPECT_EQ(s.midiOutDev, 1);
  EXPECT_EQ(s.hardwareVersion, "0");
  EXPECT_TRUE(store.ints.empty() && store.strings.empty());  // reading never writes back
}

// A control index above 66 or below 0 falls back to 8, and a group outside 0 to 20 falls back to
// 0. The prog-undef and sync-groups flags keep only the lowest bit, so 2 reads false and 3 reads
// true, while the group warning is on for any non-zero value.
TEST(Settings, StoredValuesFollowTheKeyRules) {
  const struct {
    const char* key;
    long stored;
    int StartupSettings::*intField;
    bool StartupSettings::*flagField;
    long expected;
  } cases[] = {
      {key::kControlIndex, 70, &StartupSettings::controlIndex, nullptr, 8},
      {key::kControlIndex, -1, &StartupSettings::controlIndex, nullptr, 8},
      {key::kControlIndex, 66, &StartupSettings::controlIndex, nullptr, 66},
      {key::kControlIndex, 0, &StartupSettings::controlIndex, nullptr, 0},
      {key::kCurrentGroup, 20, &StartupSettings::currentGroup, nullptr, 20},
      {key::kCurrentGroup, 21, &StartupSettings::currentGroup, nullptr, 0},
      {key::kCurrentGroup, -3, &StartupSettings::currentGroup, nullptr, 0},
      {key::kProgUndef, 2, nullptr, &StartupSettings::progUndef, 0},  // lowest bit only
      {key::kProgUndef, 0, nullptr, &StartupSettings::progUndef, 0},
      {key::kSyncGroups, 3, nullptr, &StartupSettings::syncGroups, 1},
      {key::kIgnoreLcdProg, 1, nullptr, &StartupSettings::ignoreLcdProg, 1},
      {key::kIgnoreMidiProg, 5, nullptr, &StartupSettings::ignoreMidiProg, 1},
      {key::kGroupWarning, 2, nullptr, &StartupSettings::groupWarningEnabled, 1},  // non-zero
      {key::kGroupWarning, 0, nullptr, &StartupSettings::groupWarningEnabled, 0},
      {key::kMidiInDev, 4, &StartupSettings::midiInDev, nullptr, 4},
      {key::kEndGroup, 7, &StartupSettings::endGroup, nullptr, 7},
  };
  for (const auto& c : cases) {
    // A fresh store for each case, so only the key under test is set.
    MemorySettings store;
    store.ints[c.key] = c.stored;
    const StartupSettings s = ReadStartupSettings(store);
    // Exactly one of the two member pointers is set in each case, and it picks the field to
    // compare.
    if (c.intField) {
      EXPECT_EQ(s.*c.intField, c.expected) << c.key << "=" << c.stored;
    } else {
      EXPECT_EQ(s.*c.flagField, c.expected != 0) << c.key << "=" << c.stored;
    }
  }
}

TEST(Settings, VersionTextsEmptyCountsAsAbsent) {
  MemorySettings store;
  // An empty string counts as absent, so the firmware version falls back to 1.6; non-empty texts,
  // even a word that is not a version, are taken as stored.
  store.strings[key::kOfflineFwVersion] = "";
  store.strings[key::kOfflineHwVersion] = "1.1";
  store.strings[key::kHardwareVersion] = "Infrared";
  StartupSettings s = ReadStartupSettings(store);
  EXPECT_EQ(s.offlineFwVersion, "1.6");
  EXPECT_EQ(s.offlineHwVersion, "1.1");
  EXPECT_EQ(s.hardwareVersion, "Infrared");

  // WriteFlag stores false as 0 and true as 1 under the given key.
  WriteFlag(store, key::kProgUndef, false);
  EXPECT_EQ(store.ints[key::kProgUndef], 0);
  WriteFlag(store, key::kProgUndef, true);
  EXPECT_EQ(store.ints[key::kProgUndef], 1);
}

}  // namespace
}  // namespace krv
