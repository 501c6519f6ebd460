/*
 * Escapes a string for one-line messages. Bytes below 0x80 go through a chain of escapes. Bytes
 * from 0x80 up are decoded as UTF-8 by Utf8Length, and an invalid sequence or a C1 control is
 * written byte by byte as \xHH.
 */
#include "model/printable_text.h"

#include <cstdint>

namespace krv {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  // High nibble first, then low: byte 0x07 gives \x07.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// The length of the valid UTF-8 sequence at text[pos] (1 to 4), or 0 for an invalid one.
size_t Utf8Length(const std::string& text, size_t pos, uint32_t* code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  size_t length;
  uint32_t value;
  // Lead bytes C0 and C1 could only start overlong two-byte forms, so the two-byte range starts at
  // C2; lead bytes from F5 up would lie past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as invalid.
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *code = value;
  return length;
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\\')
        out += "\\\\";
      else if (c < 0x20 || c == 0x7F)
        AppendHex(out, c);
      else
        out += static_cast<char>(c);
      ++pos;
      continue;
    }
    uint32_t code = 0;
    const size_t length = Utf8Length(text, pos, &code);
    // For example, C2 85 decodes to U+0085, which is valid UTF-8 but a C1 control, so it becomes
    // \xc2\x85.
    if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
      // An invalid byte alone; a C1 control byte by byte.
      const size_t n = length == 0 ? 1 : length;
      for (size_t i = 0; i < n; ++i) AppendHex(out, static_cast<unsigned char>(text[pos + i]));
      pos += n;
      continue;
    }
    out.append(text, pos, length);
    pos += length;
  }
  return out;
}

}  // namespace krv
