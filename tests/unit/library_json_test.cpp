#include "files/library_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "model/defaults.h"
#include "model/device_text.h"

namespace krv {
namespace {

using Json = nlohmann::json;

Library Sample() {
  Library lib;
  EditorState ed;
  LoadDefault(lib, ed);
  RecordAt(lib, 2, 30).setMaxValue(99);
  lib.groupNames[4] = "Drums";
  LcdTextAt(lib, 3, 9) = "Cutoff";
  lib.globals.setOperatingMode(2);
  lib.userCurves[1][5] = 77;
  return lib;
}

std::string Load(const std::string& text, Library& lib, Version fw = kLatestFirmware) {
  std::string error;
  const bool loaded = LibraryFromJson(text.data(), text.size(), fw, lib, error);
  EXPECT_EQ(loaded, error.empty());
  return error;
}

// The plain dump loads back byte for byte; the decoded one shows the texts without the
// padding at their end, and loads back to the same file as the tool writes it.
TEST(LibraryJson, BothFormsLoadBackByteForByte) {
  const Library lib = Sample();
  Library trimmed = lib;
  TrimDeviceTexts(trimmed);
  for (const bool decoded : {false, true}) {
    Library back;
    EXPECT_EQ(Load(LibraryToJson(lib, decoded), back), "") << decoded;
    if (decoded) TrimDeviceTexts(back);  // as the tool writes it
    EXPECT_EQ(back, decoded ? trimmed : lib) << decoded;
  }
  const Json dump = Json::parse(LibraryToJson(lib, true));
  EXPECT_EQ(dump["groups"][3]["controls"][4]["lcd"], "Cutoff");
  EXPECT_EQ(dump["groups"][4]["name"], "Drums");
}

// Edits of a decoded dump: what a user could get wrong, and the one line that says so.
TEST(LibraryJson, EditsThatLoseOrContradictDataAreRefused) {
  const Json dump = Json::parse(LibraryToJson(Sample(), true));
  const struct {
    const char* what;
    std::function<void(Json&)> edit;
    const char* error;
  } cases[] = {
      {"a misspelt key", [](Json& j) { j["globalFeilds"] = j["globalFields"]; },
       "globalFeilds: not a key of the dump"},
      {"a control without its LCD text",
       [](Json& j) { j["groups"][0]["controls"][3].erase("lcd"); },
       "groups[0].controls[3].lcd: missing"},
      {"an empty control", [](Json& j) { j["groups"][0]["controls"][3] = Json::object(); },
       "groups[0].controls[3].number: missing"},
      {"a field left out", [](Json& j) { j["transport"][1]["fields"].erase("curve"); },
       "transport[1].fields.curve: missing"},
      {"cc and note both", [](Json& j) { j["groups"][0]["controls"][3]["note"] = 60; },
       "groups[0].controls[3]: cc and note: a control sends one message"},
      {"a cc out of range", [](Json& j) { j["groups"][0]["controls"][3]["cc"] = 128; },
       "groups[0].controls[3].cc 128: not a controller number (0 to 127)"},
      {"a channel as a word it does not take",
       [](Json& j) { j["groups"][0]["controls"][3]["channel"] = "omni"; },
       "groups[0].controls[3].channel omni: not a channel (1 to 16, or device)"},
      {"a curve by a name it does not have",
       [](Json& j) { j["groups"][0]["controls"][3]["fields"]["curve"] = "Logarithmic"; },
       "groups[0].controls[3].fields.curve \"Logarithmic\": out of range (0 to 7 (Linear, Inv "
       "linear, Log., Inv log., Random, User 1, User 2))"},
      {"an edited control name", [](Json& j) { j["groups"][0]["controls"][3]["name"] = "Knob 1"; },
       "groups[0].controls[3].name \"Knob 1\": does not agree with groups[0].controls[3].number "
       "8 (\"Knob 0 (row 0 - col 0)\")"},
      {"midiLength edited alone",
       [](Json& j) { j["groups"][0]["controls"][3]["fields"]["midiLength"] = 2; },
       "groups[0].controls[3].fields.midiLength 2: does not agree with "
       "groups[0].controls[3].fields.midiString \"B00800\" (3 bytes)"},
      {"fields that share bits disagree",
       [](Json& j) { j["globalFields"]["operatingModeOld"] = 3; },
       "globalFields.operatingModeOld 3: does not agree with globalFields.fadersFeedback 0 (they "
       "share bits)"},
      {"a group name with a control character", [](Json& j) { j["groups"][2]["name"] = "Dr\tms"; },
       "groups[2].name \"Dr\\tms\": out of range (at most 14 characters from space to ~)"},
      {"an LCD text with a control character",
       [](Json& j) { j["groups"][2]["controls"][0]["lcd"] = "\x1b[2J"; },
       "groups[2].controls[0].lcd \"\\x1b[2J\": out of range (at most 16 characters from space "
       "to ~)"},
      {"an operating mode no firmware has", [](Json& j) { j["globalFields"]["operatingMode"] = 9; },
       "globalFields.operatingMode 9: out of range (firmware 1.8 takes 0 to 4 (Standard, Reason "
       "3, Mackie, User, Logic))"},
      {"a string longer than a frame carries",
       [](Json& j) { j["groups"][0]["controls"][3]["fields"]["midiLength"] = 30; },
       "groups[0].controls[3].fields.midiLength 30: out of range (0 to 21)"},
      {"a number as text",
       [](Json& j) { j["groups"][0]["controls"][3]["fields"]["maxValue"] = "5"; },
       "groups[0].controls[3].fields.maxValue: not a number"},
      {"a negative number", [](Json& j) { j["globalFields"]["tempo"] = -1; },
       "globalFields.tempo: not a number"},
      {"a curve value above 127", [](Json& j) { j["curves"][0][3] = 128; },
       "curves[0][3] 128: out of range (0 to 127)"},
      {"a key with a line break", [](Json& j) { j["groups"][0]["a\nb"] = 1; },
       "groups[0].\"a\\nb\": not a key of the dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json edited = dump;
    c.edit(edited);
    Library lib;
    EXPECT_EQ(Load(edited.dump(), lib), c.error);
  }
  // Edited together, the length and the string load; an edited field wins over the hex.
  Json edited = dump;
  edited["groups"][0]["controls"][3]["fields"]["midiLength"] = 2;
  edited["groups"][0]["controls"][3]["fields"]["midiString"] = "C005";
  edited["groups"][0]["controls"][3]["fields"]["value1Pos"] = 2;
  Library lib;
  ASSERT_EQ(Load(edited.dump(), lib), "");
  EXPECT_EQ(RecordAt(lib, 0, 8).midiLength(), 2);
  EXPECT_EQ(RecordAt(lib, 0, 8).midiString()[0], 0xC0);
  EXPECT_EQ(RecordAt(lib, 0, 8).value1Pos(), 2);
  // What a script edits of a decoded dump: cc (the standard event and the string with it),
  // a curve and a mode by name, a group's name alone (the label is for the eye); and an
  // edit of the fields under an unedited cc is the fields'.
  edited = dump;
  edited["groups"][0]["controls"][3]["cc"] = 74;
  edited["groups"][0]["controls"][4]["fields"]["curve"] = "log";
  edited["groups"][0]["controls"][5]["fields"]["stdNumber"] = 30;
  edited["globalFields"]["operatingMode"] = "user";
  edited["groups"][4]["name"] = "Bass";
  ASSERT_EQ(Load(edited.dump(), lib), "");
  EXPECT_EQ(RecordAt(lib, 0, 8).stdNumber(), 74);
  EXPECT_EQ(RecordAt(lib, 0, 8).midiString()[1], 74);
  EXPECT_EQ(RecordAt(lib, 0, 9).curve(), 2);
  EXPECT_EQ(RecordAt(lib, 0, 10).stdNumber(), 30);
  EXPECT_EQ(lib.globals.operatingMode(), 3);
  EXPECT_EQ(lib.groupNames[4], "Bass");
  // The dump of a control says cc where the record sends one control change in every mode.
  EXPECT_EQ(dump["groups"][0]["controls"][3]["cc"], 8);
  EXPECT_FALSE(dump["groups"][0]["controls"][3].contains("note"));
  // An older decoded dump: the names as the library held them, padded, with their labels.
  Library padded = Sample();
  padded.groupNames[4] = "Drums         ";
  Json old = Json::parse(LibraryToJson(padded, true));
  EXPECT_EQ(old["groups"][4]["name"], "Drums");
  old["groups"][4]["name"] = "Drums         ";
  Library back;
  ASSERT_EQ(Load(old.dump(), back), "");
  EXPECT_EQ(back.groupNames[4], "Drums         ");

  // The values are judged for the firmware given: Mackie is no mode of 1.2's byte 33.
  EXPECT_EQ(Load(dump.dump(), lib, {1, 2}),
            "globalFields.operatingMode 2: out of range (firmware 1.2 has no operatingMode: 0 "
            "only)");
}

// Documents that are not a dump's shape, refused before anything deep is built.
TEST(LibraryJson, ShapesNoDumpHas) {
  const std::string plain = LibraryToJson(Sample(), false);
  std::string many = "[";
  for (int i = 0; i < 100000; ++i) many += "0,";
  const struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"not JSON", "{\"transport\": [", "not JSON (at byte 16)"},
      {"nested too deep", std::string(100000, '[') + std::string(100000, ']'),
       "nested deeper than a library's dump (6 levels)"},
      {"a key twice", "{\"groups\": 1, \"groups\": 2}", "\"groups\": a key given twice"},
      {"too many values", many + "0]", "more values than a library's dump holds (100000)"},
      {"a decoded key in a plain dump",
       std::string(plain).insert(plain.find("\"name\""), "\"label\": \"x\", "),
       "groups[0].label: not a key of the dump"},
      {"not an object", "[]", "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Library lib;
    EXPECT_EQ(Load(c.text, lib), c.error);
  }
}

}  // namespace
}  // namespace krv
