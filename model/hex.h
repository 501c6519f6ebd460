#pragma once
// Bytes as hexadecimal text and back: upper-case pairs without separators.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krv {

std::string FormatHex(const uint8_t* data, size_t size);
// Pairs of hex digits of either case, nothing between them. False (out untouched) for an
// odd length or any other character.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out);

}  // namespace krv
