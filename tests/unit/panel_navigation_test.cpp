// Arrow keys, Home and End over the front-panel picture: which control each key moves to.

#include <gtest/gtest.h>

#include <queue>
#include <string>

#include "panel/front_panel_layout.h"

namespace {

namespace layout = krv::panel;
using layout::Direction;

struct Move {
  bool infrared;
  int from;
  int left, right, up, down;  // where each arrow leads
};

// Knobs are 8..39 (four rows of eight), sliders 40..47, transport buttons 0..4 with their
// shifted row 50..54, buttons 58..65, the crossfader 48/49, the LFO 66.
const Move kMoves[] = {
    // The knob grid: one step to each side, the top-left corner stays up and left.
    {false, 8, 8, 9, 8, 16},
    {false, 17, 16, 18, 9, 25},
    // The right column of knobs leads right to the parts beside the grid: the footswitch
    // from the top row, the encoder, and from the bottom row the shifted transport button
    // level with it rather than the LFO below.
    {false, 15, 14, 56, 15, 23},
    {false, 23, 22, 57, 15, 31},
    {false, 39, 38, 52, 31, 47},
    // Down from the bottom knob row to its slider; the sliders are the bottom edge.
    {false, 32, 32, 33, 24, 40},
    {false, 40, 40, 41, 32, 40},
    {false, 47, 46, 48, 39, 47},
    // The crossfader's halves and the buttons above them.
    {false, 48, 47, 49, 59, 48},
    {false, 58, 47, 59, 66, 48},
    // The transport buttons: Backward (2) left of Forward (4), Stop (3), Play (1), Rec (0);
    // each above its shifted function.
    {false, 2, 66, 4, 56, 52},
    {false, 3, 4, 1, 56, 53},
    {false, 0, 1, 0, 5, 50},
    {false, 52, 66, 54, 2, 62},
    // The sensor on the right edge: the ribbon stays right, the infrared sensor too.
    {false, 5, 1, 5, 5, 0},
    {true, 5, 56, 5, 5, 0},
};

int Walk(bool infrared, int from, Direction d) {
  return layout::NeighbourOf(infrared, from, d);
}

TEST(PanelNavigation, ArrowsMoveToTheNearestControlThatWayAndStopAtTheEdges) {
  for (const Move& m : kMoves) {
    SCOPED_TRACE("from " + std::to_string(m.from) + (m.infrared ? " (infrared)" : " (ribbon)"));
    EXPECT_EQ(Walk(m.infrared, m.from, Direction::Left), m.left);
    EXPECT_EQ(Walk(m.infrared, m.from, Direction::Right), m.right);
    EXPECT_EQ(Walk(m.infrared, m.from, Direction::Up), m.up);
    EXPECT_EQ(Walk(m.infrared, m.from, Direction::Down), m.down);
  }
}

// No control is out of reach of the arrows, from anywhere, on either picture.
TEST(PanelNavigation, ArrowsReachEveryControlFromEveryControl) {
  for (const bool infrared : {false, true}) {
    for (int start = 0; start < layout::kItemCount; ++start) {
      bool seen[layout::kItemCount] = {};
      std::queue<int> queue;
      queue.push(start);
      seen[start] = true;
      int reached = 1;
      while (!queue.empty()) {
        const int at = queue.front();
        queue.pop();
        for (const Direction d :
             {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
          const int next = Walk(infrared, at, d);
          ASSERT_GE(next, 0);
          ASSERT_LT(next, layout::kItemCount);
          if (!seen[next]) {
            seen[next] = true;
            ++reached;
            queue.push(next);
          }
        }
      }
      EXPECT_EQ(reached, layout::kItemCount) << "from " << start << (infrared ? " (infrared)" : "");
    }
  }
}

TEST(PanelNavigation, HomeAndEndGoToTheEndsOfTheRow) {
  struct Ends {
    int from, first, last;
  };
  const Ends cases[] = {
      {12, 8, 15},   // the top knob row
      {33, 32, 39},  // the bottom knob row
      {44, 40, 47},  // the sliders
      {61, 58, 65},  // the buttons
      {1, 2, 0},     // transport: Backward is leftmost, Rec rightmost
      {53, 52, 50},  // their shifted row, not the transport row above
      {49, 48, 49},  // the crossfader's halves
      {66, 66, 66},  // the LFO, alone on its row
      {57, 57, 57},  // the encoder
  };
  for (const Ends& e : cases) {
    SCOPED_TRACE(e.from);
    EXPECT_EQ(layout::RowEndOf(false, e.from, false), e.first);
    EXPECT_EQ(layout::RowEndOf(false, e.from, true), e.last);
  }
}

}  // namespace
