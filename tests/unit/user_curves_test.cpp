/*
 * Tests for the user curve model: the 128-line text form and its parser, the named curve models,
 * the random model's use of the C library generator, and the plot lookup. Linear, Filled and
 * LinearTextWith build the inputs and expected curves that the tests compare against. For parsing,
 * a RecordingReporter captures the single error message so the tests can check its text, caption
 * and buttons.
 */
#include "model/user_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace krv {
namespace {

// Each position holds its own index, 0 to 127, so the text of this curve is the index on every
// line.
Curve Linear() {
  Curve c{};
  for (int i = 0; i < kCurveLength; ++i) c[i] = static_cast<uint8_t>(i);
  return c;
}

// Fills every position with v, used as a marker for values that nothing has written.
Curve Filled(uint8_t v) {
  Curve c{};
  c.fill(v);
  return c;
}

// The linear text with line k replaced.
std::string LinearTextWith(int k, const std::string& line) {
  // Lines are joined by line feeds with none after the last, matching the text form CurveText
  // writes.
  std::string text;
  for (int i = 0; i < kCurveLength; ++i) {
    if (i > 0) text += '\n';
    text += i == k ? line : std::to_string(i);
  }
  return text;
}

TEST(UserCurves, TextFormIsOneValuePerLineWithoutATrailingLineFeed) {
  const std::string text = CurveText(Linear());
  EXPECT_EQ(text.substr(0, 8), "0\n1\n2\n3\n");
  EXPECT_EQ(text.substr(text.size() - 8), "\n126\n127");
  EXPECT_EQ(CurveTextLineCount(text), 128);
  // The count is the line feeds plus one, so an empty text still counts as one line and a trailing
  // line feed adds a 129th.
  EXPECT_EQ(CurveTextLineCount(""), 1);
  EXPECT_EQ(CurveTextLineCount(text + "\n"), 129);
}

TEST(UserCurves, ParsingAcceptsExactly128ValuesOf0To127) {
  const struct {
    const char* name;
    std::string text;
    std::string message;  // "" when the text is good
    int stored;           // values replaced (in order from 0) when the text is faulty
  } cases[] = {
      {"linear", CurveText(Linear()), "", 128},
      {"trailing line feed", CurveText(Linear()) + "\n",
       "Uncorrect number of values\n(128 values required, found 129)", 0},
      {"127 lines", CurveText(Linear()).substr(0, CurveText(Linear()).rfind('\n')),
       "Uncorrect number of values\n(128 values required, found 127)", 0},
      {"empty text", "", "Uncorrect number of values\n(128 values required, found 1)", 0},
      {"128 on line 0", LinearTextWith(0, "128"),
       "Uncorrect value found at line 0\nAll values must be between 0 and 127", 0},
      {"letter on line 0", LinearTextWith(0, "a"), "Uncorrect value found at line 0", 0},
      {"minus sign on line 0", LinearTextWith(0, "-1"), "Uncorrect value found at line 0", 0},
      {"space", LinearTextWith(7, " 7"), "Uncorrect value found at line 7", 7},
      {"carriage return", LinearTextWith(9, "9\r"), "Uncorrect value found at line 9", 9},
      {"letter after a large number", LinearTextWith(3, "999x"), "Uncorrect value found at line 3",
       3},
      {"number past any integer", LinearTextWith(127, "99999999999999999999999"),
       "Uncorrect value found at line 127\nAll values must be between 0 and 127", 127},
      {"leading zeros", LinearTextWith(5, "0005"), "", 128},
      {"error on line 50", LinearTextWith(50, "300"),
       "Uncorrect value found at line 50\nAll values must be between 0 and 127", 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingReporter reporter;
    // Starting from 99 shows which positions the parser wrote before it stopped.
    Curve curve = Filled(99);
    const bool ok = ParseCurveText(c.text, curve, reporter);
    EXPECT_EQ(ok, c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(reporter.messages.empty());
    } else {
      ASSERT_EQ(reporter.messages.size(), 1u);
      EXPECT_EQ(reporter.messages[0].text, c.message);
      EXPECT_EQ(reporter.messages[0].caption, "Curve error");
      EXPECT_EQ(reporter.messages[0].buttons, MessageButtons::Ok);
    }
    // Each value is stored as its line is read: a fault at line k leaves 0..k-1 replaced
    // and the rest as they were.
    Curve expected = Filled(99);
    for (int i = 0; i < c.stored; ++i) expected[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(curve, expected);
  }
}

TEST(UserCurves, AnEmptyLineIsZero) {
  RecordingReporter reporter;
  Curve curve = Filled(99);
  ASSERT_TRUE(ParseCurveText(LinearTextWith(10, ""), curve, reporter));
  Curve expected = Linear();
  expected[10] = 0;
  EXPECT_EQ(curve, expected);
}

TEST(UserCurves, TextFormReadsBackToTheSameCurve) {
  Curve c{};
  // 37 is odd and so shares no factor with 128, which makes each value from 0 to 127 appear once.
  // For example, i = 4 gives 148 % 128 = 20.
  for (int i = 0; i < kCurveLength; ++i) c[i] = static_cast<uint8_t>((i * 37) % 128);
  const CurveTextResult r = ReadCurveText(CurveText(c));
  EXPECT_EQ(r.error, CurveTextError::None);
  EXPECT_EQ(r.values, c);
}

TEST(UserCurves, ModelsGiveTheirValues) {
  const struct {
    const char* model;
    std::vector<std::pair<int, int>> values;  // position, value
  } cases[] = {
      {"Zeros", {{0, 0}, {64, 0}, {127, 0}}},
      {"Linear", {{0, 0}, {1, 1}, {64, 64}, {127, 127}}},
      {"Inv Linear", {{0, 127}, {1, 126}, {127, 0}}},
      {"Log", {{0, 0}, {1, 9}, {2, 18}, {3, 28}, {4, 36}, {5, 42}, {10, 60}, {127, 127}}},
      {"Inv Log", {{0, 127}, {1, 118}, {2, 109}, {10, 67}, {127, 0}}},
      {"Expo", {{0, 0}, {7, 0}, {8, 1}, {18, 1}, {19, 2}, {126, 122}, {127, 127}}},
      {"Inv Expo", {{0, 127}, {7, 127}, {8, 126}, {19, 125}, {127, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Curve curve = Filled(99);
    ASSERT_TRUE(GenerateCurveModel(c.model, curve));
    // Only the listed positions are checked, each paired with its expected value.
    for (const auto& [position, value] : c.values) EXPECT_EQ(curve[position], value) << position;
    EXPECT_TRUE(CurveInRange(curve));
  }
}

TEST(UserCurves, LogarithmicAndExponentialModelsNeverFallBack) {
  for (const char* model : {"Log", "Expo"}) {
    Curve curve{};
    ASSERT_TRUE(GenerateCurveModel(model, curve));
    // Each value must be at least the one before it, so the curve never goes down.
    for (int i = 1; i < kCurveLength; ++i) EXPECT_GE(curve[i], curve[i - 1]) << model << " " << i;
  }
}

TEST(UserCurves, RandomDrawsTheUnseededSequenceBelow127) {
  // By the C standard, rand behaves as if srand(1) had been called when it was never seeded.
  std::srand(1);  // the state of a program that never seeds
  Curve curve{};
  ASSERT_TRUE(GenerateCurveModel("Random", curve));
  std::srand(1);
  // rand() % 127 gives 0 to 126, so this model never produces 127.
  for (int i = 0; i < kCurveLength; ++i) EXPECT_EQ(curve[i], std::rand() % 127) << i;
  // The next draw continues the sequence instead of starting again.
  Curve next{};
  ASSERT_TRUE(GenerateCurveModel("Random", next));
  // The second curve comes from the same generator without reseeding, so it continues the sequence
  // and differs from the first.
  EXPECT_NE(next, curve);
}

TEST(UserCurves, AnUnknownModelLeavesTheCurve) {
  // Model names must match exactly: case differs in "linear" and a trailing space in "Log ".
  for (const char* model : {"", "linear", "Sine", "Log "}) {
    Curve curve = Filled(99);
    EXPECT_FALSE(GenerateCurveModel(model, curve)) << model;
    EXPECT_EQ(curve, Filled(99));
  }
}

TEST(UserCurves, PlotDrawsZeroOutsideTheTable) {
  Curve curve = Filled(77);
  curve[5] = 5;
  curve[127] = 120;
  const struct {
    double x;
    double y;
  } cases[] = {
      {0.0, 77},    {5.0, 5},     {5.99, 5},   {-0.5, 77},  // toward zero: position 0
      {127.0, 120}, {127.9, 120}, {128.0, 0},  {200.0, 0},        {-1.0, 0},
      {-50.0, 0},   {1e300, 0},   {-1e300, 0}, {std::nan(""), 0},
  };
  // x is cut toward zero, so -0.5 reads position 0, while -1.0, 128.0 and above, the huge values
  // and NaN all fall outside the table and plot as 0.
  for (const auto& c : cases) EXPECT_EQ(CurvePlotValue(curve, c.x), c.y) << c.x;
}

}  // namespace
}  // namespace krv
