#include "images/image_table.h"

#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "images/generated_pictures.h"
#include "images/toolbar_pictures.h"

namespace {

struct ImageEntry {
  const char* name;
  const char* const* xpm;
};

// The toolbar's pictures; the drawn ones (front panel, LED, icons) come from the generator.
const ImageEntry kToolbarImages[] = {
    {"new.bmp", new_xpm},       {"open.bmp", open_xpm},   {"save.bmp", save_xpm},
    {"print.bmp", print_xpm},   {"help.bmp", help_xpm},   {"copy.bmp", copy_xpm},
    {"paste.bmp", paste_xpm},   {"clear.bmp", clear_xpm}, {"import.bmp", import_xpm},
    {"export.bmp", export_xpm},
};

// The toolkit's XPM reader looks every pixel up by a string key, which takes a good tenth
// of a second for a front-panel design. The program's own pictures have one or two
// characters per pixel and colours as "#RRGGBB" or "None": those are read here through a
// table indexed by the characters. Anything else goes to the toolkit's reader.
wxBitmap BitmapFromXpm(const char* const* xpm) {
  int w = 0, h = 0, colours = 0, cpp = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &cpp) != 4 || w <= 0 || h <= 0 ||
      colours <= 0 || cpp < 1 || cpp > 2)
    return wxBitmap(xpm);
  constexpr long kTransparent = -2, kUnknown = -1;
  std::vector<long> table(cpp == 1 ? 128 : 128 * 128, kUnknown);
  const auto key = [cpp](const char* p) -> int {
    const auto a = static_cast<unsigned char>(p[0]);
    if (a >= 128) return -1;
    if (cpp == 1) return a;
    const auto b = static_cast<unsigned char>(p[1]);
    return b >= 128 || b == 0 ? -1 : a * 128 + b;
  };
  bool transparent = false;
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    if (std::strlen(line) < static_cast<size_t>(cpp) + 4) return wxBitmap(xpm);
    const int k = key(line);
    unsigned rgb = 0;
    if (k < 0 || std::strncmp(line + cpp, " c ", 3) != 0) return wxBitmap(xpm);
    const char* value = line + cpp + 3;
    if (std::strcmp(value, "None") == 0) {
      table[k] = kTransparent;
      transparent = true;
    } else if (std::strlen(value) == 7 && std::sscanf(value, "#%6x", &rgb) == 1) {
      table[k] = static_cast<long>(rgb);
    } else {
      return wxBitmap(xpm);
    }
  }
  wxImage image(w, h, false);
  unsigned char* rgb = image.GetData();
  unsigned char* alpha = nullptr;
  if (transparent) {
    image.InitAlpha();
    alpha = image.GetAlpha();
  }
  for (int y = 0; y < h; ++y) {
    const char* row = xpm[1 + colours + y];
    if (std::strlen(row) < static_cast<size_t>(w) * cpp) return wxBitmap(xpm);
    for (int x = 0; x < w; ++x, rgb += 3) {
      const int k = key(row + x * cpp);
      const long c = k < 0 ? kUnknown : table[k];
      if (c == kUnknown) return wxBitmap(xpm);
      const bool clear = c == kTransparent;
      rgb[0] = clear ? 0 : static_cast<unsigned char>(c >> 16);
      rgb[1] = clear ? 0 : static_cast<unsigned char>(c >> 8);
      rgb[2] = clear ? 0 : static_cast<unsigned char>(c);
      if (alpha) *alpha++ = clear ? 0 : 255;
    }
  }
  return wxBitmap(image);
}

}  // namespace

wxBitmap GetImageByName(const wxString& name) {
  for (const ImageEntry& e : kToolbarImages) {
    if (name == e.name) return BitmapFromXpm(e.xpm);
  }
  for (int i = 0; i < kGeneratedPictureCount; ++i) {
    if (name == kGeneratedPictures[i].name) return BitmapFromXpm(kGeneratedPictures[i].xpm);
  }
  return wxNullBitmap;
}
