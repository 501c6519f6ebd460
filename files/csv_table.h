#pragma once
// Comma-separated tables, as spreadsheets write them: the edit tables the tool applies and
// the rows it prints for them.

#include <string>
#include <vector>

namespace krv {

struct CsvRow {
  int line = 0;  // the line of the text the row starts on, from 1
  std::vector<std::string> cells;
};

// Cells separated by commas, rows by LF or CRLF. A cell in double quotes may hold commas,
// line breaks and "" for a quote; blanks around an unquoted cell are dropped. Lines that
// are blank or start with '#' are no rows; a UTF-8 byte order mark in front is skipped.
// False, with `error` naming the line ("line 4: a quoted cell is not closed", "line 2: text
// after a quoted cell"), for a text that is no such table; `rows` then holds the rows
// before it.
bool ParseCsv(const std::string& text, std::vector<CsvRow>& rows, std::string& error);

// A cell as it goes into such a table: in quotes when it holds a comma, a quote, a line
// break, or blanks at either end, so that ParseCsv reads it back unchanged.
std::string CsvCell(const std::string& text);

}  // namespace krv
