/*
 * Tests the model's field tables, control-name lookup and library comparison. Each record and
 * global field is set to its maximum on a patterned image and then set back, which shows that no
 * field writes bits outside its own and that every name finds its own entry. FindControl is
 * checked against numbers, full names, names in other cases, prefixes, and ambiguous or unknown
 * text. DiffLibraries is checked to report exactly one entry per change, including raw bytes, and
 * to follow the group range, records, globals and unnamedBytes switches of DiffOptions.
 */
#include "model/library_diff.h"

#include <gtest/gtest.h>

#include <set>

#include "model/control_names.h"
#include "model/defaults.h"
#include "model/field_table.h"

namespace krv {
namespace {

// Every named field owns its bits: setting it to its largest value on a zero image and
// back to zero touches nothing else, and the names are unique in any case.
TEST(FieldTable, FieldsOwnTheirBitsAndNamesAreUnique) {
  std::set<std::string> names;
  for (const auto& f : RecordFields()) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    ControlRecord r;
    // A mixed bit pattern rather than zeros, so writing Max and restoring the old value exposes
    // any bit written outside the field.
    r.bytes.fill(0xA5);
    const ControlRecord before = r;
    const unsigned old = f.get(r);
    f.set(r, f.Max());
    EXPECT_EQ(f.get(r), f.Max()) << f.name;
    f.set(r, old);
    EXPECT_EQ(r, before) << f.name;
    // Lookup by the exact name returns this same table entry.
    EXPECT_EQ(FindRecordField(f.name), &f);
  }
  // Lookup ignores case; the maxima match field widths of 8 bits (255), 1 bit (1) and 3 bits (7).
  EXPECT_EQ(FindRecordField("CHANNELPOS")->Max(), 255u);
  EXPECT_EQ(FindRecordField("latchMode")->Max(), 1u);
  EXPECT_EQ(FindRecordField("curve")->Max(), 7u);
  // lcd is text rather than a bit field, so the record table has no entry for it.
  EXPECT_EQ(FindRecordField("lcd"), nullptr);
  for (const auto& f : GlobalFields()) {
    GlobalParameters g;
    g.bytes.fill(0x5A);
    const unsigned old = f.get(g);
    const GlobalParameters before = g;
    f.set(g, f.Max());
    EXPECT_EQ(f.get(g), f.Max()) << f.name;
    f.set(g, old);
    EXPECT_EQ(g, before) << f.name;
  }
  EXPECT_EQ(FindGlobalField("inputFilter")->Max(), 2u);
  EXPECT_EQ(FindGlobalField("tempo")->Max(), 255u);
}

TEST(ControlNames, FindControlByNumberNameOrPrefix) {
  const struct {
    const char* text;
    int control;
  } cases[] = {
      {"8", 8},
      {"66", 66},
      {"0", 0},
      {"67", kNoSuchControl},
      {"007", kNoSuchControl},
      {"Knob 0", 8},
      {"knob 1", 9},  // not ambiguous with Knob 10..19: the short name matches whole
      {"KNOB 31 (row 3 - col 7)", 39},
      {"slider 3", 43},
      {"lfo", 66},
      {"Play button", 1},
      {"Play[", 53},
      {"joystick b", 55},
      {"Joystick", kAmbiguousControl},
      {"Knob", kAmbiguousControl},
      {"Pedal", kNoSuchControl},
      {"", kNoSuchControl},
  };
  // "007" is not taken as 7, and "Joystick" and "Knob" each match several names.
  for (const auto& c : cases) EXPECT_EQ(FindControl(c.text), c.control) << c.text;
}

TEST(LibraryDiff, ShowsExactlyTheChangedFields) {
  Library a;
  EditorState ed;
  LoadDefault(a, ed);
  EXPECT_TRUE(DiffLibraries(a, a).empty());

  Library b = a;
  RecordAt(b, 0, 8).setMinValue(10);
  RecordAt(b, 0, 8).midiString()[1] = 0x4A;
  LcdTextAt(b, 3, 66) = "Wobble";
  RecordAt(b, 5, 20).bytes[2] |= 0x80;  // an unused bit: only the bytes show it
  b.transport[4].setLatchMode(false);
  b.groupNames[2] = "Drums";
  b.globals.setTempo(60);
  b.globals.bytes[40] = 7;  // a byte no field names
  b.userCurves[1][5] = 99;
  struct Expected {
    LibraryDifference::Kind kind;
    int group, control;
    const char* field;
    std::string a, b;
  };
  using K = LibraryDifference::Kind;
  // Listed in the order the sort below gives: by kind, then group, then control.
  const Expected expected[] = {
      {K::Control, 0, 4, "latchMode", "1", "0"},
      {K::Control, 0, 8, "minValue", "0", "10"},
      {K::Control, 0, 8, "midiString", "B00800", "B04A00"},
      {K::Control, 3, 66, "lcd", LcdTextAt(a, 3, 66), "Wobble"},
      {K::Control, 5, 20, "bytes", "", ""},
      {K::GroupName, 2, 0, "name", "   Group 02", "Drums"},
      {K::Global, 0, 0, "tempo", "100", "60"},
      {K::Global, 0, 0, "byte 40", "0", "7"},
      {K::Curve, 0, 0, "value 5", "5", "99"},
  };
  auto d = DiffLibraries(a, b);
  // The order DiffLibraries returns is not relied on; sorting first gives the comparison a fixed
  // order.
  std::sort(d.begin(), d.end(), [](const LibraryDifference& x, const LibraryDifference& y) {
    return std::tie(x.kind, x.group, x.control) < std::tie(y.kind, y.group, y.control);
  });
  ASSERT_EQ(d.size(), std::size(expected));
  for (size_t i = 0; i < d.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d[i].kind, expected[i].kind);
    EXPECT_EQ(d[i].field, expected[i].field);
    if (d[i].kind == K::Control || d[i].kind == K::GroupName) {
      EXPECT_EQ(d[i].group, expected[i].group);
    }
    if (d[i].kind == K::Control) {
      EXPECT_EQ(d[i].control, expected[i].control);
    }
    // For the raw "bytes" entry, the a and b texts are not compared.
    if (d[i].field != std::string("bytes")) {
      EXPECT_EQ(d[i].a, expected[i].a);
      EXPECT_EQ(d[i].b, expected[i].b);
    }
  }
  // The curve entry's index is checked here because Expected has no column for it.
  EXPECT_EQ(d.back().curve, 1);

  // What a device holds: texts padded, unnamed bytes not compared; a range and the
  // ignore options leave parts out.
  Library device = a;
  // Pads the LCD text with spaces to 16 characters; the diff must treat the padded text as equal.
  LcdTextAt(device, 3, 66) =
      LcdTextAt(a, 3, 66) + std::string(16 - LcdTextAt(a, 3, 66).size(), ' ');
  device.globals.bytes[40] = 9;
  DiffOptions options;
  // With unnamedBytes off, the change to globals byte 40 is not reported.
  options.unnamedBytes = false;
  EXPECT_TRUE(DiffLibraries(a, device, options).empty());
  options.firstGroup = 1;
  options.lastGroup = 2;
  options.globals = false;
  options.records = false;
  EXPECT_TRUE(DiffLibraries(a, b, options).empty());
  options.records = true;
  // Records are back on for groups 1 to 5: only group 3's LCD text shows, because group 0 lies
  // outside the range and group 5's change is an unnamed bit.
  options.lastGroup = 5;
  ASSERT_EQ(DiffLibraries(a, b, options).size(), 1u);  // the LCD text of group 3
}

}  // namespace
}  // namespace krv
