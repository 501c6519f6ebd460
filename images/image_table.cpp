#include "images/image_table.h"

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "images/generated_pictures.h"
#include "images/program_icon.h"

namespace {

// The toolkit's XPM reader looks every pixel up by a string key, which takes a good tenth
// of a second for a front-panel design. The program's own pictures have one or two
// characters per pixel and colours as "#RRGGBB" or "None": those are read here through a
// table indexed by the characters. Anything else goes to the toolkit's reader.
// Each entry of a reader's colour table: 0 for a key no colour line names, else kKnown with
// the colour's red, green and blue, or kKnown | kClear for "None".
constexpr uint32_t kKnown = 1u << 31, kClear = 1u << 30;

// "#RRGGBB" as kKnown with its red, green and blue; 0 for anything else.
uint32_t HexColour(const char* text) {
  if (text[0] != '#' || std::strlen(text) != 7) return 0;
  uint32_t rgb = 0;
  for (int i = 1; i < 7; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return 0;
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  return kKnown | rgb;
}

// The rows of pixels with `Cpp` characters each into `rgb` (and `alpha` when the picture
// has a clear colour); false at a key the table does not know.
template <int Cpp>
bool ReadPixels(const char* const* rows, int w, int h, const std::vector<uint32_t>& table,
                unsigned char* rgb, unsigned char* alpha) {
  for (int y = 0; y < h; ++y) {
    if (std::strlen(rows[y]) < static_cast<size_t>(w) * Cpp) return false;
    const auto* row = reinterpret_cast<const unsigned char*>(rows[y]);
    for (int x = 0; x < w; ++x, row += Cpp, rgb += 3) {
      // A character outside the table's range is a key no colour line named.
      const unsigned a = row[0], b = Cpp == 2 ? row[1] : 0;
      const uint32_t c = (a | b) < 128 ? table[Cpp == 1 ? a : a * 128 + b] : 0;
      if (!(c & kKnown)) return false;
      const uint32_t shown = c & kClear ? 0 : c;
      rgb[0] = static_cast<unsigned char>(shown >> 16);
      rgb[1] = static_cast<unsigned char>(shown >> 8);
      rgb[2] = static_cast<unsigned char>(shown);
      if (alpha) *alpha++ = c & kClear ? 0 : 255;
    }
  }
  return true;
}

wxBitmap BitmapFromXpm(const char* const* xpm) {
  int w = 0, h = 0, colours = 0, cpp = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &cpp) != 4 || w <= 0 || h <= 0 ||
      colours <= 0 || cpp < 1 || cpp > 2)
    return wxBitmap(xpm);
  std::vector<uint32_t> table(cpp == 1 ? 128 : 128 * 128, 0);
  bool transparent = false;
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    if (std::strlen(line) < static_cast<size_t>(cpp) + 4) return wxBitmap(xpm);
    const auto a = static_cast<unsigned char>(line[0]);
    const auto b = static_cast<unsigned char>(cpp == 2 ? line[1] : 0);
    if (a >= 128 || b >= 128 || (cpp == 2 && b == 0)) return wxBitmap(xpm);
    if (std::strncmp(line + cpp, " c ", 3) != 0) return wxBitmap(xpm);
    uint32_t& entry = table[cpp == 1 ? a : a * 128 + b];
    const char* value = line + cpp + 3;
    if (std::strcmp(value, "None") == 0) {
      entry = kKnown | kClear;
      transparent = true;
    } else if (!(entry = HexColour(value))) {
      return wxBitmap(xpm);
    }
  }
  wxImage image(w, h, false);
  unsigned char* alpha = nullptr;
  if (transparent) {
    image.InitAlpha();
    alpha = image.GetAlpha();
  }
  const char* const* rows = xpm + 1 + colours;
  const bool read = cpp == 1 ? ReadPixels<1>(rows, w, h, table, image.GetData(), alpha)
                             : ReadPixels<2>(rows, w, h, table, image.GetData(), alpha);
  return read ? wxBitmap(image) : wxBitmap(xpm);
}

// The size an XPM picture declares; an empty size when its first line does not say it.
wxSize XpmSize(const char* const* xpm) {
  int w = 0, h = 0;
  return std::sscanf(xpm[0], "%d %d", &w, &h) == 2 && w > 0 && h > 0 ? wxSize(w, h) : wxSize();
}

// The drawing of `name` at `scale`; null when there is none.
const char* const* Find(const wxString& name, int scale) {
  for (int i = 0; i < kGeneratedPictureCount; ++i)
    if (kGeneratedPictures[i].scale == scale && name == kGeneratedPictures[i].name)
      return kGeneratedPictures[i].xpm;
  return nullptr;
}

// A picture at 1x and 2x, each read when a window first asks for it (the other front-panel
// design, say, is never read unless the user switches to it); any other size is the nearer of
// the two, scaled.
class DrawnPicture : public wxBitmapBundleImpl {
 public:
  DrawnPicture(const char* const* normal, const char* const* doubled)
      : m_normalXpm(normal), m_doubledXpm(doubled), m_size(XpmSize(normal)) {}

  wxSize GetDefaultSize() const override { return m_size; }
  wxSize GetPreferredBitmapSizeAtScale(double scale) const override {
    return scale >= 1.5 && m_doubledXpm ? m_size * 2 : m_size;
  }
  wxBitmap GetBitmap(const wxSize& size) override {
    if (!m_normal.IsOk()) m_normal = BitmapFromXpm(m_normalXpm);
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
  const char* const* m_normalXpm;
  const char* const* m_doubledXpm;
  wxSize m_size;
  wxBitmap m_normal;
  wxBitmap m_doubled;
};

}  // namespace

wxBitmap GetImageByName(const wxString& name) {
  const char* const* xpm = Find(name, 1);
  return xpm ? BitmapFromXpm(xpm) : wxNullBitmap;
}

wxBitmapBundle GetImageBundleByName(const wxString& name) {
  const char* const* xpm = Find(name, 1);
  if (!xpm || XpmSize(xpm) == wxSize()) return wxBitmapBundle();
  return wxBitmapBundle::FromImpl(new DrawnPicture(xpm, Find(name, 2)));
}

wxIconBundle ProgramIcons() {
  wxIconBundle icons;
  for (const char* const* xpm : {IDI_ICON1_xpm, IDI_ICON1_64_xpm}) {
    wxIcon icon;
    icon.CopyFromBitmap(BitmapFromXpm(xpm));
    icons.AddIcon(icon);
  }
  return icons;
}
