/*
 * Tests reading a chunked preset library image. Each chunk is a four-byte id, a 32-bit
 * little-endian size and the data, and an odd-sized chunk is followed by a pad byte. The local
 * helpers build LIBR chunks that hold a NAME and then CTRL chunks, each starting with LGNM and
 * followed by SHNM, MSG and POS. ListPresets and ListParameters walk that nesting.
 * LookupPresetParameter fills a ControlRecord and LCD text or reports why it cannot, and the Apply
 * calls copy such a record into every selected control of a Workspace's current group.
 * LoadPresetFile reads the image from a directory.
 */
#include "files/preset_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "files/preset_source.h"
#include "files/standard_templates.h"
#include "model/check.h"
#include "model/library.h"
#include "model/workspace.h"

namespace krv {
namespace {

using Bytes = std::vector<uint8_t>;

// These are the raw characters with no terminating zero, which is how chunk data carries text.
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// AppendChunk is the library's own writer, so these tests use the same header layout and padding
// that the reader expects.
Bytes Chunk(const char* id, const Bytes& data) {
  Bytes out;
  AppendChunk(out, id, data);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A chunk header claiming `size` bytes, followed by nothing.
Bytes Header(const char* id, uint32_t size) {
  // The size is written low byte first, so 9 becomes 9, 0, 0, 0. No data follows, which lets a
  // test claim more bytes than the image holds.
  Bytes out(id, id + 4);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(size >> shift));
  return out;
}

struct Param {
  std::string name = "Volume";
  Bytes body;  // the chunks after LGNM
};

// The default parameter body: SHNM text "Vol", MSG as hex text, and five POS bytes. The order
// matters, because a lookup with MSG before SHNM fails.
Bytes StandardBody(const std::string& lcd = "Vol", const std::string& msg = "B00700",
                   Bytes pos = {1, 0, 3, 0, 127}) {
  return Cat({Chunk("SHNM", Text(lcd)), Chunk("MSG ", Text(msg)), Chunk("POS ", pos)});
}

// LGNM comes first in the CTRL. Without it the lookup reports the parameter name as missing.
Bytes Ctrl(const std::string& name, const Bytes& body) {
  return Chunk("CTRL", Cat({Chunk("LGNM", Text(name)), body}));
}

// NAME comes first in the LIBR. A LIBR without one is reported as having no preset name.
Bytes Libr(const std::string& name, std::initializer_list<Bytes> ctrls) {
  Bytes data = Chunk("NAME", Text(name));
  for (const auto& c : ctrls) data.insert(data.end(), c.begin(), c.end());
  return Chunk("LIBR", data);
}

PresetImage Image(const Bytes& bytes) {
  return PresetImage{bytes};
}

// Collects message texts in report order, so tests can compare whole sequences.
std::vector<std::string> Texts(const RecordingReporter& r) {
  std::vector<std::string> out;
  for (const auto& m : r.messages) out.push_back(m.text);
  return out;
}

TEST(PresetFile, OnePresetTwoParametersAndTheRecordALookupWrites) {
  const auto image = Image(
      Libr("Synth", {Ctrl("Cutoff", StandardBody("Cut", "B04A00")),
                     Ctrl("MMC Stop", StandardBody("Stop", "F07F7F0601F7", {0, 2, 5, 10, 100}))}));
  RecordingReporter rep;
  EXPECT_EQ(ListPresets(image, rep), std::vector<std::string>{"Synth"});
  EXPECT_EQ(ListParameters(image, "Synth", rep), (std::vector<std::string>{"Cutoff", "MMC Stop"}));

  ControlRecord record;
  // The 0xAA fill shows which bytes the lookup writes: only the first head.size() bytes change.
  record.bytes.fill(0xAA);
  std::string lcd = "old";
  ASSERT_TRUE(LookupPresetParameter(image, "Synth", "MMC Stop", record, lcd, rep));
  EXPECT_TRUE(rep.messages.empty());
  EXPECT_EQ(lcd, "Stop");
  // POS is channel, checksum, value 1, min, max; the record orders them otherwise.
  const Bytes head = {0, 0x1C, 0, 6, 0, 5, 0, 10, 100, 2, 0, 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7, 0};
  EXPECT_EQ(Bytes(record.bytes.begin(), record.bytes.begin() + head.size()), head);
  for (size_t i = head.size(); i < record.bytes.size(); ++i) EXPECT_EQ(record.bytes[i], 0xAA) << i;
}

// Each case decodes MSG text two characters per byte. Upper-case hex digits keep their value, and
// any other character counts as 0. For example "f07f" gives 0x00 then 0x70, and "B0G1" gives 0xB0
// then 0x01.
TEST(PresetFile, HexTextDigits) {
  const struct {
    std::string msg;
    Bytes midi;
  } cases[] = {
      {"F07F7F0601F7", {0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7}},
      {"f07f", {0x00, 0x70}},  // lower-case letters count as 0
      {"B0G1", {0xB0, 0x01}},
      {"F07", {0xF0}},  // an odd final character is ignored
      {"", {}},
      {std::string(42, 'F'), Bytes(21, 0xFF)},  // a full string: nothing ends it
  };
  for (const auto& c : cases) {
    RecordingReporter rep;
    ControlRecord record;
    record.bytes.fill(0x55);
    std::string lcd;
    ASSERT_TRUE(LookupPresetParameter(Image(Libr("P", {Ctrl("X", StandardBody("x", c.msg))})), "P",
                                      "X", record, lcd, rep))
        << c.msg;
    EXPECT_EQ(record.midiLength(), c.midi.size()) << c.msg;
    EXPECT_EQ(Bytes(record.midiString(), record.midiString() + c.midi.size()), c.midi) << c.msg;
    // A zero must follow the MIDI bytes when there is room. The 42-character case fills all 21
    // bytes, so there is no following byte to check.
    if (c.midi.size() < 21) {
      EXPECT_EQ(record.midiString()[c.midi.size()], 0) << c.msg;
    }
  }
}

// Every corruption of a parameter, with the messages a lookup shows (caption always
// "Error while opening presets") and what the record then is.
TEST(PresetFile, LookupCorruptionMessages) {
  // Valid chunks are shared so that each case changes only one thing about an otherwise good
  // parameter.
  const Bytes shnm = Chunk("SHNM", Text("Vol")), msg = Chunk("MSG ", Text("B00700")),
              pos = Chunk("POS ", {1, 0, 3, 0, 127});
  // The limits shown here: SHNM holds up to 16 bytes, MSG up to 42 characters, and POS exactly 5
  // bytes. A missing or unnamed CTRL adds "Control not found" after its own message. Texts are
  // compared exactly as the code reports them.
  const struct {
    const char* what;
    Bytes ctrl;
    std::vector<std::string> messages;  // empty: the lookup succeeds
  } cases[] = {
      {"LCD text of 16",
       Ctrl("Volume", Cat({Chunk("SHNM", Text(std::string(16, 'a'))), msg, pos})),
       {}},
      {"LCD text of 17",
       Ctrl("Volume", Cat({Chunk("SHNM", Text(std::string(17, 'a'))), msg, pos})),
       {"Preset File corrupted (sh name too long)"}},
      {"no SHNM",
       Ctrl("Volume", Cat({msg, pos})),
       {"Preset file corrupted : LCD string not found"}},
      {"unknown chunk skipped",
       Ctrl("Volume", Cat({shnm, Chunk("XTRA", Text("odd")), msg, pos})),
       {}},
      {"MSG before SHNM",
       Ctrl("Volume", Cat({msg, shnm, pos})),
       {"Preset file corrupted : MIDI Event not found"}},
      {"MSG of 42",
       Ctrl("Volume", Cat({shnm, Chunk("MSG ", Text(std::string(42, '0'))), pos})),
       {}},
      {"MSG of 43",
       Ctrl("Volume", Cat({shnm, Chunk("MSG ", Text(std::string(43, '0'))), pos})),
       {"Preset File corrupted (msg name too long)"}},
      {"no POS",
       Ctrl("Volume", Cat({shnm, msg})),
       {"Preset File corrupted : MIDI Position not found"}},
      {"POS of 4",
       Ctrl("Volume", Cat({shnm, msg, Chunk("POS ", {1, 0, 3, 0})})),
       {"Preset File corrupted (msg name too long)"}},
      {"POS of 6",
       Ctrl("Volume", Cat({shnm, msg, Chunk("POS ", {1, 0, 3, 0, 127, 0})})),
       {"Preset File corrupted (msg name too long)"}},
      {"POS reaching past its CTRL",
       Ctrl("Volume", Cat({shnm, msg, Header("POS ", 5)})),
       {"Preset File corrupted : MIDI Position not found"}},
      {"no LGNM",
       Chunk("CTRL", Cat({shnm, msg, pos})),
       {"Preset File corrupted : Parameter name not found", "Control not found"}},
      {"LGNM of 128",
       Ctrl(std::string(128, 'n'), Cat({shnm, msg, pos})),
       {"Preset File corrupted (Chunk name too large)", "Control not found"}},
      {"other parameter", Ctrl("Pan", Cat({shnm, msg, pos})), {"Control not found"}},
  };
  for (const auto& c : cases) {
    RecordingReporter rep;
    ControlRecord record;
    record.bytes.fill(0x11);
    const ControlRecord before = record;
    std::string lcd = "before";
    const bool ok =
        LookupPresetParameter(Image(Libr("Gear", {c.ctrl})), "Gear", "Volume", record, lcd, rep);
    EXPECT_EQ(ok, c.messages.empty()) << c.what;
    EXPECT_EQ(Texts(rep), c.messages) << c.what;
    for (const auto& m : rep.messages) EXPECT_EQ(m.caption, "Error while opening presets");
    // A failed lookup leaves both the record and the LCD text as they were. A successful one may
    // overwrite both.
    if (!ok) {
      EXPECT_EQ(record, before) << c.what;
      EXPECT_EQ(lcd, "before") << c.what;
    }
  }
}

// A 127-byte preset name is accepted. A 128-byte NAME is reported and ends the walk, so the valid
// "After" preset behind it is neither listed nor found.
TEST(PresetFile, PresetNameLimitAndNotFound) {
  const Bytes good = Libr(std::string(127, 'a'), {Ctrl("Volume", StandardBody())});
  const Bytes tooLong = Libr(std::string(128, 'b'), {Ctrl("Volume", StandardBody())});
  const Bytes after = Libr("After", {Ctrl("Volume", StandardBody())});
  const auto image = Image(Cat({good, tooLong, after}));

  RecordingReporter rep;
  EXPECT_EQ(ListPresets(image, rep), std::vector<std::string>{std::string(127, 'a')});
  EXPECT_EQ(Texts(rep), std::vector<std::string>{"Preset File corrupted (name chunk too large)"});

  RecordingReporter rep2;
  EXPECT_TRUE(ListParameters(image, "After", rep2).empty());
  EXPECT_EQ(Texts(rep2), (std::vector<std::string>{"Preset File corrupted (name chunk too large)",
                                                   "Preset not found"}));

  RecordingReporter rep3;
  ControlRecord record;
  std::string lcd;
  // The LIBR holds a CTRL but no NAME. This gives two messages, the second "Library not found".
  EXPECT_FALSE(LookupPresetParameter(Image(Chunk("LIBR", Ctrl("Volume", StandardBody()))), "P",
                                     "Volume", record, lcd, rep3));
  EXPECT_EQ(Texts(rep3), (std::vector<std::string>{"Preset File corrupted : preset name not found",
                                                   "Library not found"}));
  for (const auto& m : rep3.messages) EXPECT_EQ(m.caption, "Error while opening presets");
}

TEST(PresetFile, OddSizesArePaddedAndUnknownChunksSkipped) {
  // Odd NAME and odd LGNM: each followed by a pad byte; an unknown top-level chunk
  // and one inside the LIBR are stepped over.
  const auto image =
      Image(Cat({Chunk("JUNK", Text("abc")),
                 Chunk("LIBR", Cat({Chunk("NAME", Text("Odd")), Chunk("INFO", Text("x")),
                                    Ctrl("Cut", StandardBody()), Ctrl("Res", StandardBody())})),
                 Libr("Two", {Ctrl("Pan", StandardBody())})}));
  RecordingReporter rep;
  EXPECT_EQ(ListPresets(image, rep), (std::vector<std::string>{"Odd", "Two"}));
  EXPECT_EQ(ListParameters(image, "Odd", rep), (std::vector<std::string>{"Cut", "Res"}));
  EXPECT_EQ(ListParameters(image, "Two", rep), std::vector<std::string>{"Pan"});
  EXPECT_TRUE(rep.messages.empty());

  // The chunk reader on its own: found chunk, pad skipped, reader unmoved on a miss.
  ChunkReader reader = MakeChunkReader(image);
  ChunkInfo libr("LIBR");
  ASSERT_TRUE(FindChunk(reader, libr));
  // The JUNK chunk takes 8 header bytes, 3 data bytes and 1 pad byte, and the LIBR header adds 8,
  // so the LIBR data starts at 20.
  EXPECT_EQ(libr.dataPos, 8u + 3 + 1 + 8);
  EXPECT_EQ(reader.pos, libr.dataPos);
  ChunkInfo name("NAME");
  // Passing &libr limits the search to the LIBR's data, so it cannot run into the following "Two"
  // preset.
  ASSERT_TRUE(FindChunk(reader, name, &libr));
  SkipChunk(reader, name);
  // NAME holds "Odd", 3 bytes plus its pad byte, so skipping it advances 4.
  EXPECT_EQ(reader.pos, name.dataPos + 4);
  const size_t at = reader.pos;
  ChunkInfo none("NONE");
  EXPECT_FALSE(FindChunk(reader, none, &libr));
  // On a miss the reader stays put, so the later CTRL search starts right after NAME and steps
  // over INFO.
  EXPECT_EQ(reader.pos, at);
  ChunkInfo ctrl("CTRL");
  EXPECT_TRUE(FindChunk(reader, ctrl, &libr));
}

// Each bad tail follows a good LIBR, and the listing still returns only "First". "Size one past
// the file" claims 9 data bytes where the NAME header provides 8. The 100-byte NAME inside a
// 12-byte LIBR stops the search, so "Hidden" is never listed.
TEST(PresetFile, ChunksReachingPastTheirContainerEndTheSearch) {
  const Bytes first = Libr("First", {Ctrl("Volume", StandardBody())});
  const struct {
    const char* what;
    Bytes tail;
  } cases[] = {
      {"size past the file", Header("LIBR", 0xFFFFFFFFu)},
      {"size one past the file", Cat({Header("LIBR", 9), Header("NAME", 0)})},
      {"half a header", Text("LIB")},
      {"NAME past its LIBR",
       Cat({Header("LIBR", 12), Header("NAME", 100), Text("abcd"), Libr("Hidden", {})})},
  };
  for (const auto& c : cases) {
    RecordingReporter rep;
    const auto names = ListPresets(Image(Cat({first, c.tail})), rep);
    EXPECT_EQ(names.front(), "First") << c.what;
    EXPECT_EQ(names.size(), 1u) << c.what;
  }
}

// Every prefix and every single-byte change of a small library lists and looks up without
// reading outside the image (the sanitizer build catches any stray read); a cut image
// lists only presets that the whole one has, in its order; a lookup either fills the
// record or says why and leaves record and text as they were.
TEST(PresetFile, TruncatedAndDamagedImagesStayInBounds) {
  // Two presets, where "Odd" has an odd-length MSG text, "F0F".
  const Bytes full =
      Cat({Libr("Gear", {Ctrl("Volume", StandardBody()), Ctrl("Pan", StandardBody())}),
           Libr("Odd", {Ctrl("X", StandardBody("a", "F0F"))})});
  const std::vector<std::string> allNames{"Gear", "Odd"};
  int lookupsDone = 0;
  // The image is copied into a vector that is asked to shrink its capacity to its size, so a read
  // past the end leaves the allocation for the sanitizer to catch. A successful lookup adds no
  // message. A failed one adds at least one and leaves both ends of the record and the text
  // unchanged.
  auto exercise = [&](const Bytes& bytes) {
    PresetImage image{Bytes(bytes.begin(), bytes.end())};
    image.bytes.shrink_to_fit();
    RecordingReporter rep;
    const std::vector<std::string> names = ListPresets(image, rep);
    for (const auto& preset : names)
      for (const auto& param : ListParameters(image, preset, rep)) {
        ControlRecord record;
        record.bytes.fill(0xA5);
        std::string lcd = "untouched";
        const size_t messages = rep.messages.size();
        if (LookupPresetParameter(image, preset, param, record, lcd, rep)) {
          ++lookupsDone;
          EXPECT_EQ(rep.messages.size(), messages);
        } else {
          EXPECT_GT(rep.messages.size(), messages);
          EXPECT_EQ(record.bytes[0], 0xA5);
          EXPECT_EQ(record.bytes[kRecordSize - 1], 0xA5);
          EXPECT_EQ(lcd, "untouched");
        }
      }
    return names;
  };
  // Every cut length from 1 byte up is tried. The names it lists have to be a leading part of
  // {"Gear", "Odd"}, in that order.
  for (size_t n = 1; n <= full.size(); ++n) {
    const std::vector<std::string> names = exercise(Bytes(full.begin(), full.begin() + n));
    ASSERT_LE(names.size(), allNames.size()) << n;
    EXPECT_TRUE(std::equal(names.begin(), names.end(), allNames.begin())) << n;
  }
  EXPECT_EQ(exercise(full), allNames);
  EXPECT_GE(lookupsDone, 3);  // at least the whole image's three parameters
  // Every byte is set to each of four values. Only the invariants inside exercise and the
  // sanitizer check these runs.
  for (size_t i = 0; i < full.size(); ++i)
    for (const uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) {
      Bytes damaged = full;
      damaged[i] = v;
      exercise(damaged);
    }
}

// A default PresetImage holds no bytes. Each of the three calls reports the missing-file message
// once, and the record stays at its default value.
TEST(PresetFile, NoImageReportsTheMissingFile) {
  const PresetImage none;
  RecordingReporter rep;
  ControlRecord record;
  std::string lcd;
  EXPECT_TRUE(ListPresets(none, rep).empty());
  EXPECT_TRUE(ListParameters(none, "Gear", rep).empty());
  EXPECT_FALSE(LookupPresetParameter(none, "Gear", "Volume", record, lcd, rep));
  ASSERT_EQ(rep.messages.size(), 3u);
  for (const auto& m : rep.messages) {
    EXPECT_EQ(m.text, "Cannot open Preset File\nqlnlib.xkr missing");
    EXPECT_EQ(m.caption, "Error while opening presets");
  }
  EXPECT_EQ(record, ControlRecord{});
}

TEST(PresetFile, ListLimits) {
  Bytes many;
  // 513 presets, one more than the listing keeps.
  for (int i = 0; i < 513; ++i) {
    const Bytes l = Libr("P" + std::to_string(i), {Ctrl("V", StandardBody())});
    many.insert(many.end(), l.begin(), l.end());
  }
  Bytes params = Chunk("NAME", Text("Big"));
  // 1025 parameters, one more than the listing keeps.
  for (int i = 0; i < 1025; ++i) {
    const Bytes c = Ctrl("C" + std::to_string(i), StandardBody());
    params.insert(params.end(), c.begin(), c.end());
  }
  const Bytes big = Chunk("LIBR", params);
  many.insert(many.end(), big.begin(), big.end());
  const auto image = Image(many);

  RecordingReporter rep;
  const auto presets = ListPresets(image, rep);
  ASSERT_EQ(presets.size(), 512u);
  EXPECT_EQ(presets.back(), "P511");
  // An explicit limit of 3 overrides the default of 512.
  EXPECT_EQ(ListPresets(image, rep, 3).size(), 3u);
  const auto names = ListParameters(image, "Big", rep);
  ASSERT_EQ(names.size(), 1024u);
  EXPECT_EQ(names.back(), "C1023");
  // The list limit does not hide parameters from a lookup.
  ControlRecord record;
  std::string lcd;
  // C1024 is the 1025th parameter. It is not listed but is still found by the lookup.
  EXPECT_TRUE(LookupPresetParameter(image, "Big", "C1024", record, lcd, rep));
  EXPECT_TRUE(rep.messages.empty());
}

TEST(PresetFile, LongPresetNamesAreListedCutAndCannotBeOpened) {
  const std::string name(40, 'L');
  const auto image = Image(Libr(name, {Ctrl("V", StandardBody())}));
  RecordingReporter rep;
  const auto listed = ListPresets(image, rep);
  ASSERT_EQ(listed.size(), 1u);
  // The 40-character name is listed whole. PresetShownName cuts it to 33 characters, and that cut
  // name no longer matches any preset, so the parameter listing reports "Preset not found".
  const std::string shown = PresetShownName(listed[0]);
  EXPECT_EQ(shown, std::string(33, 'L'));
  EXPECT_TRUE(ListParameters(image, shown, rep).empty());
  EXPECT_EQ(Texts(rep), std::vector<std::string>{"Preset not found"});
  EXPECT_EQ(PresetShownName("Short"), "Short");
}

TEST(PresetFile, LoadFromTheProgramDirectory) {
  const std::string dir = ::testing::TempDir() + "krv_presets_load";
  // Any file and directory left by an earlier run are removed, so the first load fails. Its
  // message names the full path the file is expected at.
  std::remove((dir + "/qlnlib.xkr").c_str());
  std::remove(dir.c_str());
  RecordingReporter rep;
  EXPECT_FALSE(LoadPresetFile(dir, rep).Available());
  ASSERT_EQ(rep.messages.size(), 1u);
  EXPECT_EQ(rep.messages[0].text,
            "Cannot load preset file qlnlib.xkr\nPlease copy this file to " + dir + "/qlnlib.xkr");
  EXPECT_EQ(rep.messages[0].caption, "Library error");

  ASSERT_EQ(::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST, true);
  const Bytes bytes = Libr("Gear", {Ctrl("V", StandardBody())});
  {
    std::ofstream out(dir + "/qlnlib.xkr", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  RecordingReporter rep2;
  // A trailing slash on the directory still loads the file, byte for byte.
  EXPECT_EQ(LoadPresetFile(dir + "/", rep2).bytes, bytes);
  { std::ofstream truncate(dir + "/qlnlib.xkr", std::ios::binary); }
  // An empty file loads as no library but reports nothing.
  EXPECT_FALSE(LoadPresetFile(dir, rep2).Available());
  EXPECT_TRUE(rep2.messages.empty());
  std::remove((dir + "/qlnlib.xkr").c_str());

  // A directory in the file's place opens but cannot be read: reported, no library.
  ASSERT_EQ(::mkdir((dir + "/qlnlib.xkr").c_str(), 0700), 0);
  RecordingReporter rep3;
  EXPECT_FALSE(LoadPresetFile(dir, rep3).Available());
  EXPECT_EQ(Texts(rep3), std::vector<std::string>{"Cannot load preset file qlnlib.xkr\nPlease "
                                                  "copy this file to " +
                                                  dir + "/qlnlib.xkr"});
  std::remove((dir + "/qlnlib.xkr").c_str());
  std::remove(dir.c_str());
}

// The members are initialised in declaration order, so ws is built last and binds to members that
// already exist.
struct PresetWorkspace {
  Library library;
  EditorState editor;
  PlainEditorFields fields;
  RecordingReporter reporter;
  PlainProgress progress;
  Workspace ws{library, editor, fields, reporter, progress};
};

// The looked-up record goes into each selected control of current group 4, together with the LCD
// text "Vol". "B00700" decodes to three MIDI bytes with 0x07 in the middle. Group 3 stays empty,
// the editor is not marked modified, and the fields are shown once.
TEST(PresetAssign, ParameterChosenWritesEverySelectedControl) {
  const auto image = Image(Libr("Gear", {Ctrl("Volume", StandardBody("Vol", "B00700"))}));
  PresetWorkspace w;
  w.editor.currentGroup = 4;
  w.editor.selection = {2, 12, 49};
  ASSERT_TRUE(ApplyPresetParameter(w.ws, image, "Gear", "Volume"));
  EXPECT_TRUE(w.reporter.messages.empty());
  for (const int c : {2, 12, 49}) {
    const ControlRecord& r = RecordAt(w.library, 4, c);
    EXPECT_EQ(r.midiLength(), 3) << c;
    EXPECT_EQ(r.midiString()[1], 0x07) << c;
    EXPECT_EQ(r.bytes[1], 0x1C) << c;
  }
  EXPECT_EQ(LcdTextAt(w.library, 4, 12), "Vol");
  EXPECT_EQ(LcdTextAt(w.library, 4, 49), "Vol");
  EXPECT_EQ(LcdTextAt(w.library, 3, 12), "");  // other groups untouched
  EXPECT_FALSE(w.editor.Modified());
  EXPECT_EQ(w.fields.shows, 1);

  // A failed lookup changes nothing and adds "No parameter found" after the lookup's message.
  PresetWorkspace f;
  f.editor.selection = {2, 12, 49};
  EXPECT_FALSE(ApplyPresetParameter(f.ws, image, "Gear", "Missing"));
  EXPECT_EQ(Texts(f.reporter),
            (std::vector<std::string>{"Control not found", "No parameter found"}));
  EXPECT_EQ(f.reporter.messages[1].caption, "Library error");
  EXPECT_EQ(f.library, Library{});
  EXPECT_EQ(f.fields.shows, 0);
}

// Both selector texts are cut to 127 characters before the lookup, so the added suffixes still
// match the 127-character names.
TEST(PresetAssign, SelectorTextsAreCutTo127) {
  const std::string preset(127, 'p'), param(127, 'q');
  const auto image = Image(Libr(preset, {Ctrl(param, StandardBody())}));
  PresetWorkspace w;
  w.editor.selection = {8};
  EXPECT_TRUE(ApplyPresetParameter(w.ws, image, preset + "extra", param + "more"));
  EXPECT_EQ(LcdTextAt(w.library, 0, 8), "Vol");
}

TEST(PresetAssign, StandardEventChosenFillsTheSelection) {
  PresetWorkspace w;
  Library& library = w.library;
  EditorState& editor = w.editor;
  PlainEditorFields& fields = w.fields;
  RecordingReporter& reporter = w.reporter;
  Workspace& ws = w.ws;
  editor.currentGroup = 7;
  editor.selection = {3, 12, 49};
  // This standard number is set beforehand to show that applying a template keeps it.
  RecordAt(library, 7, 12).setStdNumber(21);

  // The template's MIDI bytes and its name go into all three selected controls of group 7. Group 6
  // stays empty, and the fields are shown once.
  ASSERT_TRUE(ApplyStandardTemplate(ws, 391));  // "MMC Deferred Play": 17 characters, kept whole
  for (const int c : {3, 12, 49}) {
    EXPECT_EQ(RecordAt(library, 7, c).midiString()[4], 0x03) << c;
    EXPECT_EQ(RecordAt(library, 7, c).midiLength(), 6) << c;
  }
  EXPECT_EQ(RecordAt(library, 7, 12).stdNumber(), 21);
  EXPECT_EQ(LcdTextAt(library, 7, 12), "MMC Deferred Play");
  EXPECT_EQ(LcdTextAt(library, 7, 49), "MMC Deferred Play");
  EXPECT_EQ(LcdTextAt(library, 6, 12), "");
  EXPECT_EQ(fields.shows, 1);
  EXPECT_TRUE(reporter.messages.empty());

  const Library before = library;
  // Number 400 is rejected. The library stays unchanged and the fields are not shown again.
  EXPECT_FALSE(ApplyStandardTemplate(ws, 400));
  EXPECT_EQ(library, before);
  EXPECT_EQ(fields.shows, 1);
}

}  // namespace
}  // namespace krv
