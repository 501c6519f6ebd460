#include "images/image_table.h"

#include <wx/bmpbndl.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "images/generated_pictures.h"

namespace {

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

// The drawing of `name` at `scale`; null when there is none.
const char* const* Find(const wxString& name, int scale) {
  for (int i = 0; i < kGeneratedPictureCount; ++i)
    if (kGeneratedPictures[i].scale == scale && name == kGeneratedPictures[i].name)
      return kGeneratedPictures[i].xpm;
  return nullptr;
}

// A picture at 1x and 2x. The 2x drawing is read only when a window at 2x asks for it;
// any other size is the nearer of the two, scaled.
class DrawnPicture : public wxBitmapBundleImpl {
 public:
  DrawnPicture(const wxBitmap& normal, const char* const* doubled)
      : m_normal(normal), m_doubledXpm(doubled) {}

  wxSize GetDefaultSize() const override { return m_normal.GetSize(); }
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
    return scale >= 1.5 && m_doubledXpm ? m_normal.GetSize() * 2 : m_normal.GetSize();
  }
  wxBitmap GetBitmap(const wxSize& size) override {
    const wxSize normal = m_normal.GetSize();
    if (size == normal) return m_normal;
    if (m_doubledXpm && !m_doubled.IsOk()) m_doubled = BitmapFromXpm(m_doubledXpm);
    const wxBitmap& nearer = m_doubled.IsOk() && size.x > normal.x * 3 / 2 ? m_doubled : m_normal;
    if (size == nearer.GetSize()) return nearer;
    wxBitmap scaled = nearer;
    wxBitmap::Rescale(scaled, size);
    return scaled;
  }

 private:
  wxBitmap m_normal;
  const char* const* m_doubledXpm;
  wxBitmap m_doubled;
};

}  // namespace

wxBitmap GetImageByName(const wxString& name) {
  const char* const* xpm = Find(name, 1);
  return xpm ? BitmapFromXpm(xpm) : wxNullBitmap;
}

wxBitmapBundle GetImageBundleByName(const wxString& name) {
  const wxBitmap normal = GetImageByName(name);
  if (!normal.IsOk()) return wxBitmapBundle();
  return wxBitmapBundle::FromImpl(new DrawnPicture(normal, Find(name, 2)));
}
