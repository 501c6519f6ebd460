/*
 * Tests the fixed table of 399 standard MIDI event templates and BuildTemplateRecord, which writes
 * one template's event into a control record. Indexes 0 to 4 hold User Defined, SYSEX, RPN, NRPN
 * and Pitch Bend. The 128 controllers start at 5, the 128 notes at 133, the 128 program changes at
 * 261, and the MMC commands run from 389.
 */
#include "files/standard_templates.h"

#include <gtest/gtest.h>

#include "model/check.h"
#include "model/hex_text.h"

namespace krv {
namespace {

// Formats the whole record as hex, so a record compares as one string.
std::string Hex(const ControlRecord& r) {
  return FormatHex(r.bytes.data(), r.bytes.size());
}

TEST(StandardTemplates, TableTexts) {
  const auto& table = StandardTemplates();
  ASSERT_EQ(table.size(), 399u);
  const struct {
    int index;
    const char* text;
  } cases[] = {
      {0, "User Defined"},
      {1, "SYSEX"},
      {2, "RPN"},
      {3, "NRPN"},
      {4, "Pitch Bend"},
      {5, "CC#0 : Bnk Msb"},
      {6, "CC#1 :Modulation"},
      {8, "CC#3 :"},
      {12, "CC#7 : Volume"},
      {14, "CC#9 :"},
      {16, "CC#11:Expression"},
      {79, "CC#74:Brigthness"},
      {105, "CC#100 : RPN Lsb"},
      {107, "CC#102 :"},
      {132, "CC#127 : Poly On"},
      {133, "Note 0 :C-1"},
      {194, "Note 61 :C#4"},
      {193, "Note 60 :C4"},
      {260, "Note 127 :G9"},
      {261, "Program Ch 0"},
      {388, "Program Ch 127"},
      {389, "MMC Stop"},
      {391, "MMC Deferred Play"},
      {398, "MMC Eject"},
  };
  for (const auto& c : cases) EXPECT_EQ(table[c.index].text, c.text) << c.index;
  // 41 controllers carry a name; the others read "CC#n :".
  int named = 0;
  // Controller n sits at index n + 5 and its text must start with "CC#n"; an unnamed one reads
  // exactly "CC#n :".
  for (int n = 0; n < 128; ++n) {
    const std::string& text = table[n + 5].text;
    EXPECT_EQ(text.rfind("CC#" + std::to_string(n), 0), 0u) << text;
    if (text != "CC#" + std::to_string(n) + " :") ++named;
  }
  EXPECT_EQ(named, 41);
}

TEST(StandardTemplates, RecordsBuiltFromThePresentRecord) {
  const struct {
    int index;
    const char* hex;  // the whole record built from one whose bytes are all 0xA5
  } cases[] = {
      {0, "A59C0000000000007F0000202020202020202020202020202020202020202020"},
      {1, "A59C0001000000007F0000F02020202020202020202020202020202020202020"},
      {2, "A59C0009000900007F0000B06500B06400B00600202020202020202020202020"},
      {3, "A59C0009000900007F0000B06300B06200B00600202020202020202020202020"},
      {4, "A59C0003010300007F0000E00000202020202020202020202020202020202020"},
      {12, "A59C0003010300007F0000B00700202020202020202020202020202020202020"},
      {194, "A59C0003010300007F0000903D00202020202020202020202020202020202020"},
      {266, "A59C0002000000007F0000C00520202020202020202020202020202020202020"},
      {389, "A59C0006000000007F0000F07F7F0601F7202020202020202020202020202020"},
      {398, "A59C0006000000007F0000F07F7F060AF7202020202020202020202020202020"},
  };
  // Filling with 0xA5 shows which bytes the build writes: the first byte stays 0xA5 and every byte
  // after the MIDI string becomes 0x20. Index 194 is note 61 (133 + 61), written 90 3D 00, and
  // index 266 is program 5, written C0 05.
  for (const auto& c : cases) {
    ControlRecord r;
    r.bytes.fill(0xA5);
    ASSERT_TRUE(BuildTemplateRecord(r, c.index));
    EXPECT_EQ(Hex(r), c.hex) << c.index;
  }
  ControlRecord r;
  r.bytes.fill(0xA5);
  const ControlRecord before = r;
  // Indexes -1 and 399 fall outside the table, so the build returns false and leaves the record as
  // it was.
  EXPECT_FALSE(BuildTemplateRecord(r, -1));
  EXPECT_FALSE(BuildTemplateRecord(r, 399));
  EXPECT_EQ(r, before);
}

TEST(StandardTemplates, EveryEventButUserDefinedIsUsable) {
  for (int i = 0; i < kTemplateCount; ++i) {
    ControlRecord r;
    BuildTemplateRecord(r, i);
    const int code = ClassifyRecord(r, 8);
    // Index 0 leaves an empty MIDI string, so it fails the length check, while every other
    // template must give a usable code.
    if (i == 0)
      EXPECT_EQ(code, kCheckLength);  // the empty user string is for the user to fill in
    else
      EXPECT_TRUE(IsUsable(code)) << StandardTemplates()[i].text << " gives " << code;
  }
}

}  // namespace
}  // namespace krv
