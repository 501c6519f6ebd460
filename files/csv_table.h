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

// The same rows one at a time, so that a long table is never held whole. `text` must outlive
// the reader.
class CsvReader {
 public:
  // Cells separated by `delimiter`: ',', ';' or a tab (see DetectCsvDelimiter).
  explicit CsvReader(const std::string& text, char delimiter = ',');
  // The next row: true with `row` filled; false at the end of the text (`error` empty) or at
  // text that is no such table (`error` as ParseCsv gives it). After text following a quoted
  // cell the reader goes on at the next line, so that a caller that skips bad rows can read
  // on; a quoted cell left open takes the rest of the text with it.
  bool Next(CsvRow& row, std::string& error);

 private:
  const std::string& text_;
  char delimiter_;
  size_t i_;
  int line_ = 1;
};

// The separator of a table as a spreadsheet saved it: of ',', ';' and tab, the one its first
// row (outside quoted cells) has most of; ',' when it has none of them.
char DetectCsvDelimiter(const std::string& text);
// How messages name a separator: "','", "';'", "tab".
std::string CsvDelimiterName(char delimiter);

// A cell as it goes into such a table: in quotes when it holds a comma, a quote, a line
// break, or blanks at either end, so that ParseCsv reads it back unchanged.
std::string CsvCell(const std::string& text);

}  // namespace krv
