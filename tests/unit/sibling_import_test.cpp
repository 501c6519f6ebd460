/*
 * Tests importing a sibling product's text library into the workspace. The text is a three-line
 * header followed by one entry per control: "[Knn][Gnn]", then dot-separated hex fields, a MIDI
 * string and an LCD text. The Import fixture loads StartupLibrary into a fresh workspace and puts
 * kHeader in front of each run, so tests give only entries. Results are read back with RecordAt
 * and LcdTextAt by group and control, and through the editor's current group and control, which
 * follow the last entry taken. The import returns 0 on success, or a check code when an entry
 * fails the parameter check.
 */
#include "files/sibling_import.h"

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "files/library_file.h"
#include "model/check.h"
#include "model/defaults.h"

namespace krv {
namespace {

using testing_files::TempDir;
using testing_files::TestWorkspace;

const std::string kHeader = "[MANUF].Maker.\n[MODEL].Model 1.\n[COMMENTS].Some words.\n";

// Returns the first n record bytes, so the fixed part of a record can be compared without the
// bytes beyond it.
std::vector<uint8_t> Head(const ControlRecord& r, int n) {
  return std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + n);
}

struct Import : ::testing::Test {
  TestWorkspace t;
  Import() { StartupLibrary(t.library); }
  int Run(const std::string& entries) { return ImportSiblingText(t.ws, kHeader + entries); }
};

TEST_F(Import, KnobEntryWithPlaceholders) {
  // The N and VV placeholders in the MIDI string are stored as zero digits, giving B0 0A 00, and
  // K00 lands on control 8.
  EXPECT_EQ(Run("[K00][G01].03.00.01.03.00.00.00.00.7F.BN0AVV.Cutoff.\n"), 0);
  const ControlRecord& r = RecordAt(t.library, 1, 8);
  EXPECT_EQ(Head(r, 14),
            (std::vector<uint8_t>{0, 0x9C, 0, 3, 1, 3, 0, 0, 0x7F, 0, 0, 0xB0, 0x0A, 0x00}));
  EXPECT_EQ(LcdTextAt(t.library, 1, 8), "Cutoff");
  EXPECT_EQ(t.editor.currentGroup, 1);
  EXPECT_EQ(t.editor.currentControl, 8);
  EXPECT_TRUE(t.reporter.messages.empty());
}

TEST_F(Import, FieldsMapToTheirRecordBits) {
  // h1 0x65: length 5, delay 3; h3 0x61: channel 1, chain bits 4-5 = 3; h4 0xC3: value 3,
  // scene exclude, chain bits 2-3 = 2; h5 0x20: chain bits 0-1 = 1; h6 0x42: checksum 2,
  // crossfade; h7 0x20: auto send.
  EXPECT_EQ(Run("[K01][G00].65.FF.61.C3.20.42.20.05.70.F0CSVV00F7.Sum.\n"), 0)
      << [this] { return t.reporter.messages.empty() ? "" : t.reporter.messages[0].text; }();
  const ControlRecord& r = RecordAt(t.library, 0, 9);
  EXPECT_EQ(r.midiLength(), 5);
  EXPECT_EQ(r.midiDelay(), 3);
  EXPECT_TRUE(r.autoSend());
  EXPECT_TRUE(r.sceneExclude());
  EXPECT_TRUE(r.latchMode());
  EXPECT_EQ(r.channelPos(), 1);
  EXPECT_EQ(r.value1Pos(), 3);
  EXPECT_EQ(r.checksumFrom(), 2);
  EXPECT_EQ(r.minValue(), 5);
  EXPECT_EQ(r.maxValue(), 0x70);
  EXPECT_EQ(r.chainedControl(), (3 << 4) | (2 << 2) | 1);
  EXPECT_TRUE(r.chainCrossfade());
  EXPECT_EQ(Head(r, 16),
            (std::vector<uint8_t>{0, 0xFF, 0, 5, 1, 3, 0, 5, 0x70, 2, 0xB9, 0xF0, 0, 0, 0, 0xF7}));
}

// The expected controls show the offsets: K39 adds 8 to reach 47, K40 and K45 add 18 to reach 58
// and 63, and K49 adds 17 to reach 66.
TEST_F(Import, ControlNumbersFollowTheOffsets) {
  const struct {
    const char* entries;
    int control;
  } cases[] = {
      {"[K39][G02].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n", 47},
      {"[K40][G02].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n", 58},
      {"[K45][G02].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n", 63},
      {"[K49][G02].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n", 66},
      // K 48 takes the offset of the entry before it: after a button, the LFO
      {"[K41][G02].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n"
       "[K48][G02].03.00.01.03.00.00.00.00.7F.B00BVV.B.\n",
       66},
      // as the first entry, offset 0
      {"[K48][G02].03.00.01.03.00.00.00.00.7F.B00BVV.B.\n", 48},
  };
  // Each case gets its own workspace, so no earlier entry can set the offset that K48 borrows.
  for (const auto& c : cases) {
    TestWorkspace w;
    StartupLibrary(w.library);
    EXPECT_EQ(ImportSiblingText(w.ws, kHeader + c.entries), 0) << c.entries;
    EXPECT_EQ(w.editor.currentControl, c.control) << c.entries;
    EXPECT_EQ(RecordAt(w.library, 2, c.control).midiLength(), 3) << c.entries;
  }
}

TEST_F(Import, EntriesWithoutAPlaceInTheLibraryAreSkipped) {
  // A copy taken before the run; the comparisons show that skipped entries changed neither the
  // transport records nor controls[20]. K40 in group 3 lands on 58 (offset 18), and K60 with the
  // same offset would be 78, which has no record.
  const Library before = t.library;
  // G 21 does not exist; K 60 after a button reaches 78; the last entry is still taken.
  EXPECT_EQ(Run("[K00][G21].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n"
                "[K40][G03].03.00.01.03.00.00.00.00.7F.B00AVV.B.\n"
                "[K60][G03].03.00.01.03.00.00.00.00.7F.B00AVV.C.\n"
                "[K01][G04].03.00.01.03.00.00.00.00.7F.B00AVV.D.\n"),
            0);
  EXPECT_EQ(LcdTextAt(t.library, 3, 58), "B");
  EXPECT_EQ(LcdTextAt(t.library, 4, 9), "D");
  EXPECT_EQ(t.library.transport, before.transport);
  EXPECT_EQ(t.library.controls[20], before.controls[20]);
}

TEST_F(Import, TextsAndLengths) {
  EXPECT_EQ(Run("[K02][G00].25.00.01.03.00.00.00.00.7F.B00A400000.Fifteen chars!!.\n"
                "[K03][G00].03.00.01.03.00.00.00.00.7F.B00B00.Sixteen chars!!!.\n"
                "[K04][G00].1F.00.01.03.00.00.00.00.7F.B0.Long.\n"),
            0);
  EXPECT_EQ(LcdTextAt(t.library, 0, 10), "Fifteen chars!!");
  EXPECT_EQ(LcdTextAt(t.library, 0, 11), "Sixteen chars!!!");
  EXPECT_EQ(RecordAt(t.library, 0, 10).midiLength(), 5);
  // The first field's low five bits give the length and its top three bits the delay, so 0x25
  // gives length 5 and delay 1.
  EXPECT_EQ(RecordAt(t.library, 0, 10).midiDelay(), 1);
  // Length 31 is cut to 21; missing digits read as 0.
  EXPECT_EQ(RecordAt(t.library, 0, 12).midiLength(), 21);
}

TEST_F(Import, EmptyEntryGivesTheUndefinedRecord) {
  // A byte past the empty entry's length is set first, so the last check shows the import writes
  // only the first 11 bytes and the MIDI bytes within the length.
  RecordAt(t.library, 0, 20).midiString()[5] = 0x55;
  EXPECT_EQ(Run("[K12][G00].00.00.00.00.00.00.00.00.00...\n"), 0);
  const ControlRecord& r = RecordAt(t.library, 0, 20);
  EXPECT_EQ(Head(r, 11), std::vector<uint8_t>(11, 0));
  EXPECT_EQ(r.midiString()[5], 0x55);  // bytes beyond the length keep their values
}

TEST_F(Import, HeaderOnlyReplacesNamesGlobalsAndCurves) {
  // The firmware version is set first because the replacement globals are built for it.
  t.editor.firmwareVersion = Version{1, 8};
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(t.library.groupNames[0], "   Group 00   ");
  EXPECT_EQ(t.library.groupNames[20], "   Group 20   ");
  EXPECT_EQ(t.library.globals, DefaultGlobals(true, Version{1, 8}));
  EXPECT_EQ(t.library.userCurves[1], DefaultCurve(true));
  // Even an import with no entries shows the global fields once.
  EXPECT_EQ(t.fields.shows, 1);
}

TEST_F(Import, FailingCheckStopsTheEntries) {
  // max 0x80 fails the check; the entry after it is not taken.
  const int result =
      Run("[K00][G05].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n"
          "[K01][G05].03.00.01.03.00.00.00.00.80.B00BVV.B.\n"
          "[K02][G05].03.00.01.03.00.00.00.00.7F.B00CVV.C.\n");
  // The result is the failing check's code for the 0x80 maximum, not 0.
  EXPECT_EQ(result, kCheckMaxRange);
  // The failing entry is still written into control 9 before the check stops the run, and the
  // editor stays on that control.
  EXPECT_EQ(LcdTextAt(t.library, 5, 9), "B");
  EXPECT_EQ(LcdTextAt(t.library, 5, 10), "");
  EXPECT_EQ(t.editor.currentControl, 9);
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].caption, "Parameter check");
  EXPECT_EQ(t.library.groupNames[5], "   Group 05   ");  // still replaced
}

TEST_F(Import, MalformedTextTakesNoEntry) {
  const Library before = t.library;
  const char* cases[] = {
      "[MANUF].Maker.\n[MODEL].Model v1.2.\n[COMMENTS].x.\n"  // "." inside a header text
      "[K00][G01].03.00.01.03.00.00.00.00.7F.B00AVV.A.\n",
      "[K00][G01].03.00.01.03.00.00.00.00.7F.B00AVV",  // cut before its "."
      "[K00][G01].03.00.01.03",
      "garbage",
  };
  for (const char* text : cases) {
    TestWorkspace w;
    StartupLibrary(w.library);
    // Texts that bring their own header are used as they are; the others get kHeader in front.
    const std::string full = std::string(text).rfind("[MANUF]", 0) == 0 ? text : kHeader + text;
    EXPECT_EQ(ImportSiblingText(w.ws, full), 0) << text;
    // Malformed input still returns 0; the only sign of it is that no control changed.
    EXPECT_EQ(w.library.controls, before.controls) << text;
  }
}

TEST(ImportFile, OpenFailureReturns22) {
  TempDir dir;
  TestWorkspace t;
  const Library before = t.library;
  // The file is never created inside a fresh temporary directory, so opening it fails.
  EXPECT_EQ(ImportSiblingLibrary(t.ws, dir.File("none.lrs")), kImportOpenFailed);
  EXPECT_EQ(t.library, before);
  ASSERT_EQ(t.reporter.messages.size(), 1u);
  EXPECT_EQ(t.reporter.messages[0].text,
            "Unable to read " + dir.File("none.lrs") + "\nNo such file or directory");
  EXPECT_EQ(t.reporter.messages[0].caption, "File I/O Error...");
}

}  // namespace
}  // namespace krv
