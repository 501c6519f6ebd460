#pragma once
// Bit-field access on the fixed byte images of records and global parameters.
// Every setter writes exactly the named bits and carries all other bits along.

#include <cstdint>

namespace krv {

inline uint8_t GetBits(uint8_t byte, int firstBit, int width) {
  return static_cast<uint8_t>((byte >> firstBit) & ((1u << width) - 1u));
}

inline void SetBits(uint8_t& byte, int firstBit, int width, unsigned value) {
  const unsigned mask = ((1u << width) - 1u) << firstBit;
  byte = static_cast<uint8_t>((byte & ~mask) | ((value << firstBit) & mask));
}

}  // namespace krv
