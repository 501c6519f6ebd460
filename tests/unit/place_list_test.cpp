// The bulk forms of GROUP and CONTROL, and the comma-separated tables of edits: what they
// name, in which order, and the one line that says why a text names nothing.

#include "model/place_list.h"

#include <gtest/gtest.h>

#include "files/csv_table.h"

namespace krv {
namespace {

std::vector<int> Numbers(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

TEST(PlaceList, GroupsAndControlsNamedInBulk) {
  const struct {
    const char* text;
    std::vector<int> groups;  // empty: refused
    const char* groupError;
  } groupCases[] = {
      {"3", {3}, ""},
      {"0-20", Numbers(0, 20), ""},
      {"ALL", Numbers(0, 20), ""},
      {"1,4,7-9,4", {1, 4, 7, 8, 9}, ""},                   // each group once
      {"5 - 6", {}, "'5 - 6': 5 : not a group (0 to 20)"},  // numbers have no blanks
      {" 5", {}, " 5: not a group (0 to 20)"},
      {"21", {}, "21: not a group (0 to 20)"},
      {"0-21", {}, "'0-21': 21: not a group (0 to 20)"},
      {"7-3", {}, "7-3: not a range (FIRST-LAST, FIRST not above LAST)"},
      {"1,,2", {}, "'1,,2': '': not a group (0 to 20)"},
      {"-1", {}, "-1: not a group (0 to 20)"},
      {"", {}, "'': not a group (0 to 20)"},
  };
  for (const auto& c : groupCases) {
    SCOPED_TRACE(c.text);
    std::vector<int> groups;
    std::string error;
    EXPECT_EQ(ParseGroupList(c.text, groups, error), !c.groups.empty());
    if (!c.groups.empty()) {
      EXPECT_EQ(groups, c.groups);
    }
    EXPECT_EQ(error, c.groupError);
  }

  std::vector<int> all = Numbers(0, 66);
  const struct {
    const char* text;
    std::vector<int> controls;
    const char* error;
  } controlCases[] = {
      {"slider 0-7", Numbers(40, 47), ""},
      {"40-47", Numbers(40, 47), ""},
      {"Knob 8 - 15", Numbers(16, 23), ""},
      {"button 0-7", Numbers(58, 65), ""},
      {"all", all, ""},
      {"Knob 0, slider 2-3 ,LFO,knob 0", {8, 42, 43, 66}, ""},  // each control once
      {"Foot-Switch", {56}, ""},                                // a dash in a name is no range
      {"Knob 0 (row 0 - col 0)", {8}, ""},                      // nor is one in the bracketed place
      {"5", {5}, ""},
      {"crossfader", {}, "'crossfader' is Crossfader L or Crossfader R"},
      {"slider 0-9", {}, "'slider 0-9': 'slider 8': no such control (0 to 66 or a name)"},
      {"60-70", {}, "'60-70': '67': no such control (0 to 66 or a name)"},
      {"slider 7-0", {}, "'slider 7-0': not a range (FIRST-LAST, FIRST not above LAST)"},
      {"LFO,wheel", {}, "'LFO,wheel': 'wheel': no such control (0 to 66 or a name)"},
      {"", {}, "'': no such control (0 to 66 or a name)"},
  };
  for (const auto& c : controlCases) {
    SCOPED_TRACE(c.text);
    std::vector<int> controls;
    std::string error;
    EXPECT_EQ(ParseControlList(c.text, controls, error), !c.controls.empty());
    if (!c.controls.empty()) {
      EXPECT_EQ(controls, c.controls);
    }
    EXPECT_EQ(error, c.error);
  }
}

TEST(CsvTable, RowsCellsQuotesAndTheLineOfAFault) {
  std::vector<CsvRow> rows;
  std::string error;
  const std::string text =
      "\xEF\xBB\xBF# comment\r\n"
      "0, slider 0-7 ,cc=70\r\n"
      "\n"
      "1,\"Knob 0,Knob 1\",\"lcd=say \"\"hi\"\"\",\"lcd=two\nlines\"\n"
      "  \n"
      "2,LFO,\n"
      "3";
  ASSERT_TRUE(ParseCsv(text, rows, error)) << error;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].line, 2);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"0", "slider 0-7", "cc=70"}));
  EXPECT_EQ(rows[1].line, 4);
  EXPECT_EQ(rows[1].cells,
            (std::vector<std::string>{"1", "Knob 0,Knob 1", "lcd=say \"hi\"", "lcd=two\nlines"}));
  EXPECT_EQ(rows[2].line, 7);  // counted after the line break in the quoted cell
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"2", "LFO", ""}));
  EXPECT_EQ(rows[3].cells, (std::vector<std::string>{"3"}));

  const struct {
    const char* text;
    const char* error;
  } faults[] = {
      {"0,LFO,cc=1\n0,LFO,\"lcd=open\n", "line 2: a quoted cell is not closed"},
      {"0,\"LFO\"x,cc=1\n", "line 1: text after a quoted cell"},
      {"\"", "line 1: a quoted cell is not closed"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.text);
    EXPECT_FALSE(ParseCsv(f.text, rows, error));
    EXPECT_EQ(error, f.error);
  }

  // What CsvCell writes reads back as it was, also as the first cell of a text (where a
  // byte order mark would be dropped).
  for (const std::string cell :
       {"plain", "a,b", "say \"hi\"", " padded ", "two\nlines", "#1", "\xEF\xBB\xBFmarked", ""}) {
    SCOPED_TRACE(cell);
    ASSERT_TRUE(ParseCsv("x," + CsvCell(cell) + ",y", rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"x", cell, "y"}));
    ASSERT_TRUE(ParseCsv(CsvCell(cell) + ",y", rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{cell, "y"}));
  }
}

}  // namespace
}  // namespace krv
