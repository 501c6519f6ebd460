#pragma once
// Bytes as hexadecimal text and back: two digits per byte, nothing between. Every text
// of the program that holds bytes in hexadecimal (MIDI strings, the summary export, the
// preset library, sibling libraries, the tool's records and frames) goes through here;
// each reader keeps its own rule for characters that are no digit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krv {

// Two upper-case digits per byte ("F04310" for F0 43 10); empty for size 0.
std::string FormatHex(const uint8_t* data, size_t size);

// The value of one hexadecimal digit: '0'..'9', 'A'..'F' and, when lowerCase is set,
// 'a'..'f'. -1 for any other character.
int HexDigitValue(char c, bool lowerCase = true);

// A text of digit pairs in either case into bytes. False (out untouched) for an odd
// length or a character that is no digit.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out);

}  // namespace krv
