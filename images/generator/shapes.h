#pragma once
// The shapes the pictures are made of, on the generator's canvas: boxes, outlines, discs,
// triangles and lines, filled with a colour or a paint (a colour function).

#include <algorithm>
#include <cmath>

#include "images/generator/canvas.h"

namespace pictures {

// A vertical gradient from `top` at y0 to `bottom` at y1.
inline auto Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return
      [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

inline void Outline(Canvas& c, float x0, float y0, float x1, float y1, float radius, float width,
                    Rgba col) {
  c.Fill(
      x0 - width, y0 - width, x1 + width, y1 + width,
      [=](float x, float y) { return std::fabs(BoxSdf(x, y, x0, y0, x1, y1, radius)) - width / 2; },
      col);
}

inline void Triangle(Canvas& c, float ax, float ay, float bx, float by, float cx, float cy,
                     Rgba col) {
  const float xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
  c.Fill(
      std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}),
      std::max({ay, by, cy}), [&](float x, float y) { return PolygonSdf(x, y, xs, ys, 3); }, col);
}

inline void Disc(Canvas& c, float cx, float cy, float r, Rgba col) {
  c.Fill(
      cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return CircleSdf(x, y, cx, cy, r); },
      col);
}

template <class Paint>
inline void DiscPaint(Canvas& c, float cx, float cy, float r, Paint paint) {
  c.Fill(
      cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return CircleSdf(x, y, cx, cy, r); },
      paint);
}

inline void Box(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgba col) {
  c.Fill(
      x0, y0, x1, y1, [=](float x, float y) { return BoxSdf(x, y, x0, y0, x1, y1, radius); }, col);
}

template <class Paint>
inline void BoxPaint(Canvas& c, float x0, float y0, float x1, float y1, float radius, Paint paint) {
  c.Fill(
      x0, y0, x1, y1, [=](float x, float y) { return BoxSdf(x, y, x0, y0, x1, y1, radius); },
      paint);
}

inline void Line(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgba col) {
  c.Fill(
      std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width,
      std::max(y0, y1) + width,
      [=](float x, float y) { return SegmentSdf(x, y, x0, y0, x1, y1, width); }, col);
}

// A filled polygon of n points.
inline void Polygon(Canvas& c, const float* xs, const float* ys, int n, Rgba col) {
  c.Fill(
      *std::min_element(xs, xs + n), *std::min_element(ys, ys + n), *std::max_element(xs, xs + n),
      *std::max_element(ys, ys + n), [=](float x, float y) { return PolygonSdf(x, y, xs, ys, n); },
      col);
}

// Lines through n points, closed back to the first when `closed`.
inline void Polyline(Canvas& c, const float* xs, const float* ys, int n, bool closed, float width,
                     Rgba col) {
  for (int i = 1; i < n + (closed ? 1 : 0); ++i)
    Line(c, xs[i - 1], ys[i - 1], xs[i % n], ys[i % n], width, col);
}

}  // namespace pictures
