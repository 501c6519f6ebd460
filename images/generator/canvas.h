#pragma once
// A small anti-aliased raster for the picture generator: shapes are given as signed
// distance functions (negative inside), painted with a colour function and blended over
// what is there. Enough for knobs, slots, caps, symbols and pixel-font labels.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pictures {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba Hex(unsigned rgb, float a = 1) {
  return Rgba{((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
              a};
}

inline Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
              a.a + (b.a - a.a) * t};
}

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0})
      : m_w(width), m_h(height), m_px(static_cast<size_t>(width) * height, fill) {}

  int Width() const { return m_w; }
  int Height() const { return m_h; }
  const Rgba& At(int x, int y) const { return m_px[static_cast<size_t>(y) * m_w + x]; }
  Rgba& At(int x, int y) { return m_px[static_cast<size_t>(y) * m_w + x]; }

  // Drawing coordinates are shifted by the origin before they reach the pixels, so a
  // caller can draw in the coordinates of the window the picture is shown in.
  void SetOrigin(float x, float y) {
    m_ox = x;
    m_oy = y;
  }
  // Drawing coordinates are multiplied by the scale (icons drawn at several sizes).
  void SetScale(float s) { m_scale = s; }

  // Fills the shape `sdf` (drawing coordinates) inside the box x0..x1, y0..y1 with
  // `paint`, anti-aliased by the distance at each pixel centre.
  template <class Sdf, class Paint>
  void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint) {
    const int px0 = std::max(0, static_cast<int>(std::floor((x0 + m_ox) * m_scale)) - 1);
    const int py0 = std::max(0, static_cast<int>(std::floor((y0 + m_oy) * m_scale)) - 1);
    const int px1 = std::min(m_w - 1, static_cast<int>(std::ceil((x1 + m_ox) * m_scale)) + 1);
    const int py1 = std::min(m_h - 1, static_cast<int>(std::ceil((y1 + m_oy) * m_scale)) + 1);
    for (int py = py0; py <= py1; ++py)
      for (int px = px0; px <= px1; ++px) {
        const float x = (px + 0.5f) / m_scale - m_ox;
        const float y = (py + 0.5f) / m_scale - m_oy;
        const float cover = std::clamp(0.5f - sdf(x, y) * m_scale, 0.0f, 1.0f);
        if (cover <= 0) continue;
        Blend(At(px, py), paint(x, y), cover);
      }
  }
  template <class Sdf>
  void Fill(float x0, float y0, float x1, float y1, Sdf sdf, Rgba colour) {
    Fill(x0, y0, x1, y1, sdf, [colour](float, float) { return colour; });
  }

  // A copy of the pixels w x h from (x, y) (pixel coordinates).
  Canvas Crop(int x, int y, int w, int h) const;

 private:
  static void Blend(Rgba& dst, const Rgba& src, float cover) {
    const float a = src.a * cover;
    const float out = a + dst.a * (1 - a);
    if (out <= 0) return;
    dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / out;
    dst.a = out;
  }

  int m_w, m_h;
  std::vector<Rgba> m_px;
  float m_ox = 0, m_oy = 0, m_scale = 1;
};

// Signed distance functions.
inline float CircleSdf(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}
// A box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
inline float BoxSdf(float x, float y, float x0, float y0, float x1, float y1, float radius = 0) {
  const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  const float qx = std::fabs(x - (x0 + x1) / 2) - hx, qy = std::fabs(y - (y0 + y1) / 2) - hy;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}
// A segment from (x0, y0) to (x1, y1), `width` thick with round ends.
float SegmentSdf(float x, float y, float x0, float y0, float x1, float y1, float width);
// A closed polygon of n points (xs, ys).
float PolygonSdf(float x, float y, const float* xs, const float* ys, int n);

// Text in the generator's 5 x 7 pixel font: upper-case letters, digits and a few signs.
// Each font pixel is `scale` drawing units; glyphs are 6 units apart.
float TextWidth(const std::string& text, float scale = 1);
void DrawText(Canvas& c, float x, float y, const std::string& text, Rgba colour, float scale = 1);
// Centred on cx.
void DrawTextCentred(Canvas& c, float cx, float y, const std::string& text, Rgba colour,
                     float scale = 1);

}  // namespace pictures
