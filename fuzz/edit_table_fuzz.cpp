// Fuzzes the reading of edit tables and of the bulk forms of GROUP and CONTROL: the input is
// the text of a table. Besides the sanitizers' checks, a broken invariant traps: every group
// and control named lies in its range and is named once, and every cell written back as a
// table cell reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "files/csv_table.h"
#include "fuzz/require.h"
#include "model/library.h"
#include "model/place_list.h"

namespace {

void RequireOnceInRange(const std::vector<int>& list, int last) {
  const std::set<int> once(list.begin(), list.end());
  Require(once.size() == list.size());
  for (int v : list) Require(v >= 0 && v <= last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<krv::CsvRow> rows;
  std::string error;
  const bool read = krv::ParseCsv(text, rows, error);
  Require(read == error.empty() || !read);
  int line = 0;
  for (const krv::CsvRow& row : rows) {
    Require(row.line > line && !row.cells.empty());
    line = row.line;
    std::vector<int> groups, controls;
    if (krv::ParseGroupList(row.cells[0], groups, error)) {
      Require(!groups.empty());
      RequireOnceInRange(groups, krv::kGroupCount - 1);
    }
    if (row.cells.size() > 1 && krv::ParseControlList(row.cells[1], controls, error)) {
      Require(!controls.empty());
      RequireOnceInRange(controls, krv::kLastControl);
    }
    // A row written back reads back alike.
    std::string again;
    for (size_t i = 0; i < row.cells.size(); ++i)
      again += (i ? "," : "") + krv::CsvCell(row.cells[i]);
    std::vector<krv::CsvRow> back;
    Require(krv::ParseCsv(again, back, error));
    if (again.empty() || (row.cells.size() == 1 && row.cells[0].empty())) continue;
    Require(back.size() == 1 && back[0].cells == row.cells);
  }
  // The table read with the separator its first row has most of: rows in order, none empty.
  const char delimiter = krv::DetectCsvDelimiter(text);
  Require(delimiter == ',' || delimiter == ';' || delimiter == '\t');
  krv::CsvReader reader(text, delimiter);
  krv::CsvRow row;
  line = 0;
  while (reader.Next(row, error)) {
    Require(row.line > line && !row.cells.empty());
    line = row.line;
  }
  return 0;
}
