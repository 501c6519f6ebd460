#pragma once
// Whole numbers typed by the user (the tool's arguments, its FIELD=VALUE edits, the
// emulator's settings): one reader, so that every number is read by the same rule.

#include <string>

namespace krv {

// Decimal digits, with a '-' in front for a negative number, and nothing else: no blank,
// no '+', no sign alone, at most 12 digits. False (value untouched) for anything else or
// a number outside [min, max].
bool ParseWholeNumber(const std::string& text, long min, long max, long& value);

// The text without the blanks (spaces and tabs) at either end: a word of a list or a cell
// of a table as the user meant it.
std::string TrimBlanks(const std::string& text);

}  // namespace krv
