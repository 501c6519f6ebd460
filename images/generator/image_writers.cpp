/*
 * Turns a Canvas into XPM source text or PNG bytes. Both round each float channel to a byte
 * through ToBytes. XPM then keys every pixel by colour and assigns printable codes. PNG wraps
 * unfiltered RGBA rows, compressed with zlib, in IHDR, IDAT and IEND chunks.
 */
#include "images/generator/image_writers.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>

namespace pictures {

namespace {

struct Rgba8 {
  uint8_t r, g, b, a;
};

uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

Rgba8 ToBytes(const Rgba& p) {
  return Rgba8{Channel(p.r), Channel(p.g), Channel(p.b), Channel(p.a)};
}

// The XPM characters: printable ASCII without the quote and the backslash.
std::string XpmAlphabet() {
  std::string a;
  for (char ch = '!'; ch <= '~'; ++ch)
    if (ch != '"' && ch != '\\' && ch != '?') a += ch;  // '?' would start trigraphs
  return a;
}

}  // namespace

std::string XpmSource(const Canvas& c, const std::string& arrayName) {
  const std::string alphabet = XpmAlphabet();
  // The 91 usable characters give 91 one-character or 8281 two-character codes.
  const size_t maxColours = alphabet.size() * alphabet.size();
  // Keys: 0 for transparent, else the colour reduced to `step` levels per channel.
  for (int step = 1;; step *= 2) {
    std::map<uint32_t, int> palette;
    std::vector<uint32_t> keys(static_cast<size_t>(c.Width()) * c.Height());
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        const Rgba8 p = ToBytes(c.At(x, y));
        uint32_t key = 0;
        // Alpha below 128 becomes key 0, which is transparent. Bit 24 marks every opaque key so
        // that black does not share that key.
        if (p.a >= 128) {
          // Rounds down to a multiple of step: step 4 turns 203 into 200. Each pass doubles step
          // until the colours fit.
          const auto q = [step](uint8_t v) { return static_cast<uint32_t>(v / step * step); };
          key = 0x1000000u | q(p.r) << 16 | q(p.g) << 8 | q(p.b);
        }
        keys[static_cast<size_t>(y) * c.Width() + x] = key;
        palette.emplace(key, 0);
      }
    if (palette.size() > maxColours) continue;
    const int cpp = palette.size() <= alphabet.size() ? 1 : 2;
    std::map<uint32_t, std::string> code;
    int n = 0;
    // The map is ordered by key, so codes are handed out in a fixed order and key 0 gets the
    // first.
    for (auto& entry : palette) {
      std::string s;
      if (cpp == 1) {
        s = alphabet[n];
      } else {
        s += alphabet[n / alphabet.size()];
        s += alphabet[n % alphabet.size()];
      }
      code[entry.first] = s;
      ++n;
    }
    std::string out = "static const char* const " + arrayName + "[] = {\n";
    char line[64];
    std::snprintf(line, sizeof line, "\"%d %d %zu %d\",\n", c.Width(), c.Height(), palette.size(),
                  cpp);
    out += line;
    for (const auto& [key, s] : code) {
      if (key == 0)
        std::snprintf(line, sizeof line, "\"%s c None\",\n", s.c_str());
      else
        std::snprintf(line, sizeof line, "\"%s c #%06X\",\n", s.c_str(), key & 0xFFFFFF);
      out += line;
    }
    for (int y = 0; y < c.Height(); ++y) {
      out += '"';
      for (int x = 0; x < c.Width(); ++x) out += code[keys[static_cast<size_t>(y) * c.Width() + x]];
      // The last row ends without a comma.
      out += y + 1 < c.Height() ? "\",\n" : "\"\n";
    }
    out += "};\n";
    return out;
  }
}

namespace {

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  // Writes the most significant byte first, as PNG requires.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type,
              const std::vector<unsigned char>& data) {
  // The length counts only the data; the CRC covers the type and data, from start onward.
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<unsigned char> PngBytes(const Canvas& c) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutU32(header, static_cast<uint32_t>(c.Width()));
  PutU32(header, static_cast<uint32_t>(c.Height()));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no interlace
  PutChunk(out, "IHDR", header);

  std::vector<unsigned char> raw;
  for (int y = 0; y < c.Height(); ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < c.Width(); ++x) {
      Rgba8 p = ToBytes(c.At(x, y));
      // Fully transparent pixels are written as all zeros, so their hidden colour cannot change
      // the bytes.
      if (p.a == 0) p = Rgba8{0, 0, 0, 0};
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  // compressBound gives the worst case. compress2 writes the packed length into size, and the
  // buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(size);
  compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace pictures
