/*
 * Implements the canvas's out-of-line parts: cropping, the distance functions for segments and
 * polygons, and the 5 x 7 pixel font. Text is drawn by collecting every lit font pixel as a box
 * and joining the boxes into one distance function for Canvas::Fill. Coverage is therefore worked
 * out once per pixel for the whole string.
 */
#include "images/generator/canvas.h"

#include <cstring>
#include <map>

namespace pictures {

// Reads through At, which checks no bounds, so the region must lie inside this canvas.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.At(i, j) = At(x + i, y + j);
  return out;
}

float SegmentSdf(float x, float y, float x0, float y0, float x1, float y1, float width) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  // t is where the point projects onto the segment, 0 at its start and 1 at its end, and a
  // zero-length segment uses its start. Clamping rounds the ends. For point (0, 2), segment (-1,
  // 0)-(1, 0) and width 2: t is 0.5, the nearest point is (0, 0), and the distance is 2 - 1 = 1.
  float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - width / 2;
}

float PolygonSdf(float x, float y, const float* xs, const float* ys, int n) {
  float d = 1e9f;
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge from the last point to the first
  // is included.
  for (int i = 0, j = n - 1; i < n; j = i++) {
    d = std::min(d, SegmentSdf(x, y, xs[j], ys[j], xs[i], ys[i], 0));
    // Even-odd test that counts the edges crossing the horizontal through y to the right of the
    // point. Edges with both ends on one side, flat ones included, are skipped, so the division
    // never meets zero. With no points, d stays 1e9, which is outside.
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
      inside = !inside;
  }
  return inside ? -d : d;
}

namespace {

// 5 x 7 glyphs, row by row from the top; '#' is a lit pixel.
const std::map<char, const char*>& Glyphs() {
  static const std::map<char, const char*> glyphs = {
      {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
      {'C', ".###.#...##....#....#....#...#.###."}, {'D', "####.#...##...##...##...##...#####."},
      {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
      {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
      {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
      {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
      {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...##...###..##.#.##..###...##...#"},
      {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
      {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
      {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
      {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
      {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
      {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
      {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
      {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "#####...#...#.....#.....##...#.###."},
      {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
      {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
      {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
      {'-', "................###................"}, {'.', "..........................##...##.."},
      {'#', ".#.#..#.#.#####.#.#.#####.#.#..#.#."}, {'/', "....#....#...#...#...#...#....#...."},
      {':', "......##...##........##...##......."}, {'<', "...#...#...#...#.....#.....#.....#."},
      {'>', ".#.....#.....#.....#...#...#...#..."}, {'+', ".......#....#..#####..#....#......."},
      {'!', "..#....#....#....#....#.........#.."},
  };
  return glyphs;
}

bool GlyphPixel(const char* g, int col, int row) {
  // Index row by row: col 2, row 3 is character 17. An index past the string's end counts as
  // unlit.
  const int i = row * 5 + col;
  return i < static_cast<int>(std::strlen(g)) && g[i] == '#';
}

}  // namespace

float TextWidth(const std::string& text, float scale) {
  // Each glyph takes 6 units, 5 pixels and a gap, with the last gap dropped: "AB" at scale 2 is
  // (12 - 1) x 2 = 22.
  return text.empty() ? 0 : (6 * text.size() - 1) * scale;
}

void DrawText(Canvas& c, float x, float y, const std::string& text, Rgba colour, float scale) {
  // The lit pixels of every glyph as one shape, so that pixels that touch join cleanly.
  std::vector<float> boxes;
  for (size_t k = 0; k < text.size(); ++k) {
    const auto it = Glyphs().find(text[k]);
    // A character missing from the font is skipped but keeps its place, since k still counts it.
    if (it == Glyphs().end()) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (GlyphPixel(it->second, col, row)) {
          const float bx = x + (6 * k + col) * scale, by = y + row * scale;
          boxes.insert(boxes.end(), {bx, by, bx + scale, by + scale});
        }
  }
  if (boxes.empty()) return;
  // The minimum over all boxes is their union, so touching pixels blend as one shape. Each pixel
  // checks every box.
  const auto sdf = [&boxes](float px, float py) {
    float d = 1e9f;
    for (size_t i = 0; i < boxes.size(); i += 4)
      d = std::min(d, BoxSdf(px, py, boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]));
    return d;
  };
  c.Fill(x, y, x + TextWidth(text, scale), y + 7 * scale, sdf, colour);
}

void DrawTextCentred(Canvas& c, float cx, float y, const std::string& text, Rgba colour,
                     float scale) {
  // The left edge is rounded so font pixels meet the grid at scale 1: cx 20 with "AB" gives 20 -
  // 5.5 = 14.5, rounded to 15.
  DrawText(c, std::round(cx - TextWidth(text, scale) / 2), y, text, colour, scale);
}

}  // namespace pictures
