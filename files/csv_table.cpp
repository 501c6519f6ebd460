/*
 * Reads and writes delimited text. CsvReader gives one row per call to Next and keeps its position
 * and line count between calls. It skips a leading UTF-8 byte order mark, blank lines and lines
 * starting with '#', and lets a quoted cell span lines. ParseCsv drains a reader into a vector and
 * tells the normal end from a failure by whether error is empty. DetectCsvDelimiter guesses the
 * separator from the first row, and CsvCell quotes a value so that the reader gives it back
 * unchanged.
 */
#include "files/csv_table.h"

#include "model/number_text.h"

namespace krv {
namespace {
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";  // UTF-8
}  // namespace

CsvReader::CsvReader(const std::string& text, char delimiter)
    : text_(text), delimiter_(delimiter), i_(text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0) {}

char DetectCsvDelimiter(const std::string& text) {
  size_t i = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  // The first line that is a row: not blank, no comment.
  for (;;) {
    const size_t end = text.find('\n', i);
    const std::string line = TrimBlanks(text.substr(i, end == std::string::npos ? end : end - i));
    // Stops at the first line with content, or at the text's last line whatever that holds.
    if ((!line.empty() && line != "\r" && line[0] != '#') || end == std::string::npos) break;
    i = end + 1;
  }
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  // Separators inside quotes are not counted, and a newline inside quotes does not end the row.
  for (; i < text.size() && (quoted || text[i] != '\n'); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // Semicolons beat tabs on a tie, but each must outnumber commas. "a;b\tc" gives ';', and a row
  // with no separator at all gives ','.
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

std::string CsvDelimiterName(char delimiter) {
  return delimiter == '\t' ? "tab" : std::string("'") + delimiter + "'";
}

bool CsvReader::Next(CsvRow& row, std::string& error) {
  const std::string& text = text_;
  const size_t n = text.size();
  size_t& i = i_;
  int& line = line_;
  error.clear();
  row.cells.clear();
  while (i < n) {
    // A blank line or a comment is no row.
    const size_t lineEnd = text.find('\n', i);
    const std::string whole =
        TrimBlanks(text.substr(i, (lineEnd == std::string::npos ? n : lineEnd) - i));
    if (whole.empty() || whole == "\r" || whole[0] == '#') {
      if (lineEnd == std::string::npos) {
        i = n;
        break;
      }
      i = lineEnd + 1;
      ++line;
      continue;
    }
    row.line = line;
    for (;;) {  // one cell per turn, i at its first character
      std::string cell;
      // A tab is padding to skip only when it is not itself the delimiter.
      const auto blank = [this](char c) { return c == ' ' || (c == '\t' && delimiter_ != '\t'); };
      while (i < n && blank(text[i])) ++i;
      if (i < n && text[i] == '"') {
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= n) {
            // The error names the line where the quote opened. i moves to the end, so the next
            // call returns false.
            error = "line " + std::to_string(opened) + ": a quoted cell is not closed";
            i = n;
            return false;
          }
          if (text[i] == '"') {
            // A doubled quote inside a quoted cell stands for one quote character.
            if (i + 1 < n && text[i + 1] == '"') {
              cell += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          cell += text[i++];
        }
        while (i < n && (blank(text[i]) || text[i] == '\r')) ++i;
        // Blanks and a carriage return may follow the closing quote. Anything else, as in "a"b, is
        // an error, and the reader moves on to the next line so a caller could continue.
        if (i < n && text[i] != delimiter_ && text[i] != '\n') {
          error = "line " + std::to_string(line) + ": text after a quoted cell";
          const size_t next = text.find('\n', i);
          i = next == std::string::npos ? n : next + 1;
          ++line;
          return false;
        }
      } else {
        const size_t start = i;
        while (i < n && text[i] != delimiter_ && text[i] != '\n') ++i;
        cell = text.substr(start, i - start);
        // The carriage return of a CRLF line is dropped before the blanks are trimmed.
        if (!cell.empty() && cell.back() == '\r') cell.pop_back();
        cell = TrimBlanks(cell);
      }
      row.cells.push_back(cell);
      // A delimiter at the end of a line yields a final empty cell, so "a," gives "a" and "".
      if (i < n && text[i] == delimiter_) {
        ++i;
        continue;
      }
      break;  // the end of the line or of the text
    }
    if (i < n) {  // at the '\n'
      ++i;
      ++line;
    }
    return true;
  }
  // Only the end of the text reaches here, with error left empty.
  return false;
}

bool ParseCsv(const std::string& text, std::vector<CsvRow>& rows, std::string& error) {
  rows.clear();
  CsvReader reader(text);
  CsvRow row;
  while (reader.Next(row, error)) rows.push_back(row);
  return error.empty();
}

std::string CsvCell(const std::string& text) {
  // Quoted too: a cell that would read as a comment, or whose byte order mark would be
  // dropped as the text's own when it comes first.
  const bool quoted =
      text.find_first_of(",\"\r\n") != std::string::npos ||
      (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                         text.back() == '\t' || text.front() == '#')) ||
      text.compare(0, 3, kByteOrderMark) == 0;
  // Outer blanks force quotes because the reader trims unquoted cells. Only ',' is checked as a
  // separator.
  if (!quoted) return text;
  std::string out = "\"";
  for (char c : text) {
    // Each quote is doubled, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace krv
