/*
 * Tests the library model and the editor operations on it. LoadDefault fills per-group control
 * records, transport records, LCD texts, group names, user curves and globals, with one globals
 * byte depending on the firmware version in EditorState. NewLibrary empties the library and
 * StartupLibrary marks group 0's name. Accessor tests check that setters change only their own
 * bits. The clipboard tests use a fixture that loads the defaults first, so copied and pasted
 * records can be told apart. A table test checks the features each firmware version has, and
 * another checks the name of each control index.
 */
#include <gtest/gtest.h>

#include "model/control_names.h"
#include "model/defaults.h"

namespace krv {
namespace {

// Returns the first n raw bytes of a record, for comparing just the head of it.
std::vector<uint8_t> Head(const ControlRecord& r, int n) {
  return std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + n);
}

TEST(Defaults, LoadDefaultRecordsAndTexts) {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  // The standard number follows group*8+control: 3*8+8 = 32 = 0x20, which shows in these bytes and
  // as "032" in the LCD text.
  EXPECT_EQ(Head(RecordAt(lib, 3, 8), 14),
            (std::vector<uint8_t>{0x20, 0x9C, 0, 3, 1, 3, 0, 0, 0x7F, 0, 0, 0xB0, 0x20, 0}));
  EXPECT_EQ(LcdTextAt(lib, 3, 8), "    CC # 032");
  EXPECT_EQ(RecordAt(lib, 16, 8).stdNumber(), 8);  // the numbers wrap at 128
  EXPECT_EQ(LcdTextAt(lib, 0, 5), "    CC # 005");
  // 15*8+66 = 186, and after wrapping at 128 this gives 58.
  EXPECT_EQ(LcdTextAt(lib, 15, 66), "    CC # 058");
  // Each transport button i gets standard number i and a string starting 0xB0, i.
  for (int i = 0; i < kTransportCount; ++i) {
    EXPECT_EQ(lib.transport[i].stdNumber(), i);
    EXPECT_EQ(lib.transport[i].midiString()[0], 0xB0);
    EXPECT_EQ(lib.transport[i].midiString()[1], i);
  }
  EXPECT_EQ(lib.groupNames[7], "   Group 07   ");
  EXPECT_EQ(lib.userCurves[1][100], 100);
  EXPECT_EQ(lib.globals.tempo(), 100);
}

TEST(Defaults, GlobalsByte4DependsOnFirmware) {
  const struct {
    Version fw;
    uint8_t byte4;
  } cases[] = {{{1, 8}, 0x11}, {{1, 7}, 0x51}, {{0, 0}, 0x51}, {{1, 0}, 0x51}};
  for (const auto& c : cases) {
    Library lib;
    EditorState ed;
    ed.firmwareVersion = c.fw;
    LoadDefault(lib, ed);
    EXPECT_EQ(lib.globals.bytes[4], c.byte4) << c.fw.Text();
    EXPECT_EQ(lib.globals.bytes[0], 0x0F);
    EXPECT_EQ(lib.globals.bytes[32], 100);
  }
}

// Each firmware feature at the edges of its span, 0.0 (no device read) included.
TEST(Firmware, FeaturesByVersion) {
  using F = FirmwareFeature;
  const struct {
    F feature;
    Version lastWithout;  // {} when the feature is there from the beginning
    Version firstWith;
    Version lastWith;  // {} when the newest firmware has it
  } cases[] = {
      {F::ArpEnableOld, {}, {0, 0}, {1, 4}},     {F::ArpEnable, {1, 4}, {1, 5}, {}},
      {F::OperatingModeOld, {}, {0, 0}, {1, 5}}, {F::OperatingMode, {1, 5}, {1, 6}, {}},
      {F::FadersFeedback, {1, 5}, {1, 6}, {}},   {F::ContinuousTempo, {1, 5}, {1, 6}, {}},
      {F::ShiftButtonMode, {1, 5}, {1, 6}, {}},  {F::ShiftLocks, {1, 3}, {1, 4}, {}},
      {F::SmpteByte, {1, 7}, {1, 8}, {}},        {F::PerControlHook, {1, 7}, {1, 8}, {}},
      {F::AnalogHookOld, {}, {0, 0}, {1, 7}},    {F::ReasonMode, {1, 0}, {1, 1}, {}},
      {F::MackieMode, {1, 4}, {1, 5}, {}},       {F::LogicMode, {1, 5}, {1, 6}, {}},
  };
  for (const auto& c : cases) {
    // The feature is cast to an int so that a failing case prints which feature it was.
    const int f = static_cast<int>(c.feature);
    // A default Version is not known, and it marks a feature that has no version without it, so
    // that check is skipped.
    if (c.lastWithout.IsKnown()) {
      EXPECT_FALSE(Has(c.lastWithout, c.feature)) << f;
    }
    EXPECT_TRUE(Has(c.firstWith, c.feature)) << f;
    if (c.lastWith.IsKnown()) {
      EXPECT_TRUE(Has(c.lastWith, c.feature)) << f;
      // One minor version past lastWith must already lack the feature; for example, AnalogHookOld
      // is present at 1.7 and missing at 1.8.
      EXPECT_FALSE(Has(Version{c.lastWith.major, c.lastWith.minor + 1}, c.feature)) << f;
    } else {
      EXPECT_TRUE(Has(kLatestFirmware, c.feature)) << f;
      EXPECT_TRUE(Has(Version{1, 9}, c.feature)) << f;  // a later device keeps them
    }
  }
  // Versions 1.0 through 1.8 are offered as texts, and of the two checked below, only 1.8 counts
  // as the latest.
  EXPECT_EQ(FirmwareVersionTexts(), (std::vector<std::string>{"1.0", "1.1", "1.2", "1.3", "1.4",
                                                              "1.5", "1.6", "1.7", "1.8"}));
  EXPECT_FALSE(IsLatestFirmware(Version{1, 7}));
  EXPECT_TRUE(IsLatestFirmware(Version{1, 8}));
}

TEST(Defaults, NewEmptiesEverythingButKeepsStringTails) {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  // Byte 20 is marked so that the check further down shows that NewLibrary leaves the tail of the
  // record untouched.
  RecordAt(lib, 2, 9).bytes[20] = 0x55;
  NewLibrary(lib);
  for (int g = 0; g < kGroupCount; ++g) {
    EXPECT_EQ(lib.groupNames[g], "");
    for (int c = 0; c <= kLastControl; ++c) EXPECT_TRUE(RecordAt(lib, g, c).IsUndefined());
    // Only controls 5 and up are checked for an empty LCD text.
    for (int c = 5; c <= kLastControl; ++c) EXPECT_EQ(LcdTextAt(lib, g, c), "");
  }
  EXPECT_EQ(lib.globals, GlobalParameters{});
  for (const auto& curve : lib.userCurves) EXPECT_EQ(curve, Curve{});
  // Default without content writes bytes 0..11 only; the record's tail is carried.
  EXPECT_EQ(RecordAt(lib, 2, 9).bytes[12], 2 * 8 + 9);
  EXPECT_EQ(RecordAt(lib, 2, 9).bytes[20], 0x55);

  // StartupLibrary gives group 0 a single-space name, where NewLibrary leaves it empty.
  StartupLibrary(lib);
  EXPECT_EQ(lib.groupNames[0], " ");
}

TEST(Record, UndefinedIgnoresByte10AndString) {
  ControlRecord r;
  // Nonzero bytes 10 and 11 still count as undefined; byte 9 set to 1 is what makes the record
  // defined.
  r.bytes[10] = 5;
  r.bytes[11] = 0xB0;
  EXPECT_TRUE(r.IsUndefined());
  r.bytes[9] = 1;
  EXPECT_FALSE(r.IsUndefined());
}

TEST(Record, AccessorsTouchOnlyTheirBits) {
  ControlRecord r;
  r.bytes[2] = 0xE8;  // unused bits 3, 5..7 set
  r.setCurve(6);
  r.setNibbles(true);
  // Curve 6 adds 0x06 and nibbles adds 0x10, and the preset 0xE8 bits stay; clearing both returns
  // exactly 0xE8.
  EXPECT_EQ(r.bytes[2], 0xE8 | 0x06 | 0x10);
  r.setCurve(0);
  r.setNibbles(false);
  EXPECT_EQ(r.bytes[2], 0xE8);
  r.setLatchMode(true);
  r.setMidiDelay(3);
  // Latch mode sets the top bit 0x80 and the delay 3 fills the low bits, giving 0x83.
  EXPECT_EQ(r.bytes[1], 0x83);
  r.setChainedControl(65);
  r.setChainCrossfade(true);
  // The chained control 65 fills the low 7 bits and the crossfade flag the top bit, giving 0x80 |
  // 65.
  EXPECT_EQ(r.bytes[10], 0x80 | 65);
  GlobalParameters g;
  g.setInputFilter(InputFilter::All);
  EXPECT_EQ(g.bytes[0], 0x50);
  g.setInputFilter(InputFilter::Realtime);
  EXPECT_EQ(g.bytes[0], 0x40);
  g.bytes[5] = 0x80;
  g.setLfoWave(3);
  g.setVideoMode(2);
  // LFO wave 3 adds 0x60 and video mode 2 adds 0x04, and the preset 0x80 bit is kept.
  EXPECT_EQ(g.bytes[5], 0x80 | 0x60 | 0x04);
}

class Clipboard : public ::testing::Test {
 protected:
  // Defaults are loaded so that every record and LCD text is filled and the copies can be
  // distinguished.
  void SetUp() override { LoadDefault(lib, ed); }
  Library lib;
  EditorState ed;
};

TEST_F(Clipboard, ControlFiveIsTheRibbonNotATransportButton) {
  ed.currentGroup = 4;
  ed.currentControl = 5;
  const ControlRecord transport0 = lib.transport[0];
  CopyControl(lib, ed);
  EXPECT_TRUE(ed.controlClipFilled);
  ed.currentControl = 9;
  PasteControl(lib, ed);
  // The record and LCD text of control 5 land at control 9 of the same group.
  EXPECT_EQ(RecordAt(lib, 4, 9), RecordAt(lib, 4, 5));
  EXPECT_EQ(LcdTextAt(lib, 4, 9), LcdTextAt(lib, 4, 5));
  ed.currentControl = 5;
  ClearControl(lib, ed);
  EXPECT_TRUE(RecordAt(lib, 4, 5).IsUndefined());
  EXPECT_EQ(LcdTextAt(lib, 4, 5), "");
  // Clearing control 5 empties the group's record and text but leaves transport[0] as it was.
  EXPECT_EQ(lib.transport[0], transport0);
}

TEST_F(Clipboard, TransportCopyKeepsTheLcdClipboard) {
  ed.currentControl = 12;
  CopyControl(lib, ed);
  const std::string text = ed.clipLcdText;
  ed.currentGroup = 5;  // the group does not matter for transport buttons
  ed.currentControl = 2;
  CopyControl(lib, ed);
  // Copying transport button 2 replaces the record clipboard but keeps the LCD text copied from
  // control 12.
  EXPECT_EQ(ed.clipLcdText, text);
  EXPECT_EQ(ed.clipRecord, lib.transport[2]);
  ed.currentControl = 0;
  // The state is marked saved just before the paste, so Modified() can only be true because of the
  // paste.
  ed.undo.MarkSaved(lib);
  PasteControl(lib, ed);
  EXPECT_EQ(lib.transport[0], lib.transport[2]);
  EXPECT_TRUE(ed.Modified());
  ClearControl(lib, ed);
  EXPECT_TRUE(lib.transport[0].IsUndefined());
}

TEST_F(Clipboard, PasteGroupTakesTheSourceAsItIsWhenPasting) {
  ed.currentGroup = 2;
  // CopyGroup is given only the editor state. The edits made after it still reach group 7, so the
  // group's contents are taken when pasting.
  CopyGroup(ed);
  EXPECT_TRUE(ed.groupClipFilled);
  RecordAt(lib, 2, 20).setMinValue(9);
  LcdTextAt(lib, 2, 20) = "Edited";
  const std::string name7 = lib.groupNames[7];
  const ControlRecord transport1 = lib.transport[1];
  ed.currentGroup = 7;
  PasteGroup(lib, ed);
  EXPECT_EQ(RecordAt(lib, 7, 20).minValue(), 9);
  EXPECT_EQ(LcdTextAt(lib, 7, 20), "Edited");
  EXPECT_EQ(lib.controls[7], lib.controls[2]);
  // Pasting a group carries neither the group name nor the transport records.
  EXPECT_EQ(lib.groupNames[7], name7);
  EXPECT_EQ(lib.transport[1], transport1);
}

TEST_F(Clipboard, ClearGroupClearsTransportOnlyInGroupZero) {
  ed.currentGroup = 3;
  ClearGroup(lib, ed);
  EXPECT_FALSE(lib.transport[0].IsUndefined());
  EXPECT_TRUE(RecordAt(lib, 3, 66).IsUndefined());
  EXPECT_EQ(LcdTextAt(lib, 3, 66), "");
  // Only the current group is cleared; group 4's control 66 keeps its record.
  EXPECT_FALSE(RecordAt(lib, 4, 66).IsUndefined());
  ed.currentGroup = 0;
  ClearGroup(lib, ed);
  for (const auto& r : lib.transport) EXPECT_TRUE(r.IsUndefined());
}

TEST(ControlNames, Table) {
  const struct {
    int control;
    const char* name;
  } cases[] = {{0, "Rec button"},
               {4, "Forward button"},
               {5, "Ribbon controller"},
               {7, "Joystick Y"},
               {8, "Knob 0 (row 0 - col 0)"},
               {17, "Knob 9 (row 1 - col 1)"},
               {39, "Knob 31 (row 3 - col 7)"},
               {40, "Slider 0 (col 0)"},
               {47, "Slider 7 (col 7)"},
               {49, "Crossfader R"},
               {50, "Backward[Shift]"},
               {54, "Rec[Shift]"},
               {57, "Encoder button"},
               {58, "Button 0"},
               {65, "Button 7"},
               {66, "LFO"}};
  // Knob names come from control minus 8: control 17 is knob 9, row 9/8 = 1, column 9%8 = 1.
  // Sliders are control minus 40, and buttons are control minus 58.
  for (const auto& c : cases) EXPECT_EQ(ControlName(c.control), c.name) << c.control;
}

}  // namespace
}  // namespace krv
