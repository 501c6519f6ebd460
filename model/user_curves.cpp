/*
 * Converts a user curve to and from its text form, one decimal value per line, fills it from the
 * named models, and gives the value a plot draws at a position. ReadCurveText checks the line
 * count first, then each line's characters and range, and stops at the first fault. ParseCurveText
 * copies the values read before that fault into the curve and reports the message CurveTextMessage
 * builds. GenerateCurveModel matches the name against kCurveModelNames, so its model table must
 * keep the same order.
 */
#include "model/user_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace krv {

const char* const kCurveModelNames[kCurveModelCount] = {
    "Zeros", "Linear", "Inv Linear", "Log", "Inv Log", "Expo", "Inv Expo", "Random"};

namespace {

constexpr int kMaxCurveValue = 127;

// 60.37 * log10(127) is just above 127, exp(127 / 26.2) just above 127: both models end
// at the top value.
int LogModel(int i) {
  if (i == 0) return 0;
  // log10(1) is 0, so position 1 is set to 9 directly. Position 10 gives trunc(60.37) = 60.
  if (i == 1) return 9;
  return static_cast<int>(std::trunc(60.37 * std::log10(static_cast<double>(i))));
}

int ExpoModel(int i) {
  // Position 8 gives trunc(exp(0.305)) = 1, so the curve leaves 0 just after position 7.
  if (i <= 7) return 0;
  return static_cast<int>(std::trunc(std::exp(i / 26.2)));
}

}  // namespace

std::string CurveText(const Curve& curve) {
  std::string text;
  // Four characters per value: up to three digits and a line feed.
  text.reserve(curve.size() * 4);
  for (size_t i = 0; i < curve.size(); ++i) {
    if (i > 0) text += '\n';
    text += std::to_string(curve[i]);
  }
  return text;
}

int CurveTextLineCount(const std::string& text) {
  // A line feed after the last value adds a line, so such a text fails the count in ReadCurveText.
  int lines = 1;
  for (char c : text)
    if (c == '\n') ++lines;
  return lines;
}

CurveTextResult ReadCurveText(const std::string& text) {
  CurveTextResult r;
  const int lines = CurveTextLineCount(text);
  if (lines != kCurveLength) {
    r.error = CurveTextError::LineCount;
    r.line = lines;
    return r;
  }
  size_t pos = 0;
  for (int k = 0; k < kCurveLength; ++k) {
    // On the last line find returns npos, and the min turns it into the text's end.
    const size_t end = std::min(text.find('\n', pos), text.size());
    int value = 0;
    for (size_t i = pos; i < end; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') {
        r.error = CurveTextError::BadCharacter;
        r.line = k;
        return r;
      }
      // Past the top value the exact number no longer matters; stop it growing.
      if (value <= kMaxCurveValue) value = value * 10 + (c - '0');
    }
    // Leading zeros are accepted: "007" reads as 7. "1000" stops growing once it passes 127 and is
    // refused here.
    if (value > kMaxCurveValue) {
      r.error = CurveTextError::OutOfRange;
      r.line = k;
      return r;
    }
    r.values[k] = static_cast<uint8_t>(value);
    // One past the last line's end is never read, because the loop ends first.
    pos = end + 1;
  }
  return r;
}

std::string CurveTextMessage(const CurveTextResult& result) {
  const std::string n = std::to_string(result.line);
  switch (result.error) {
    case CurveTextError::None:
      return std::string();
    case CurveTextError::LineCount:
      return "Uncorrect number of values\n(128 values required, found " + n + ")";
    case CurveTextError::BadCharacter:
      return "Uncorrect value found at line " + n;
    case CurveTextError::OutOfRange:
      return "Uncorrect value found at line " + n + "\nAll values must be between 0 and 127";
  }
  // Reached only for a value outside the listed enumerators.
  return std::string();
}

bool ParseCurveText(const std::string& text, Curve& curve, Reporter& reporter) {
  const CurveTextResult r = ReadCurveText(text);
  // The lines before a faulty one were stored as they were read.
  const int read = r.error == CurveTextError::None        ? kCurveLength
                   : r.error == CurveTextError::LineCount ? 0
                                                          : r.line;
  // A wrong line count copies nothing, and a fault at line k copies values 0..k-1.
  std::copy(r.values.begin(), r.values.begin() + read, curve.begin());
  if (r.error != CurveTextError::None) {
    reporter.Report({MessageKind::InputFailure, CurveTextMessage(r), kCurveErrorCaption});
    return false;
  }
  return true;
}

bool CurveInRange(const Curve& curve) {
  for (uint8_t v : curve)
    if (v > kMaxCurveValue) return false;
  return true;
}

bool GenerateCurveModel(const std::string& modelName, Curve& curve) {
  using Model = int (*)(int);
  // In the order of kCurveModelNames.
  static const Model kModels[kCurveModelCount] = {
      [](int) { return 0; },
      [](int i) { return i; },
      [](int i) { return kMaxCurveValue - i; },
      LogModel,
      [](int i) { return kMaxCurveValue - LogModel(i); },
      ExpoModel,
      [](int i) { return kMaxCurveValue - ExpoModel(i); },
      [](int) { return std::rand() % kMaxCurveValue; },  // 0..126
  };
  for (int m = 0; m < kCurveModelCount; ++m) {
    if (modelName != kCurveModelNames[m]) continue;
    // The whole curve is rewritten only once a name matches; otherwise it is left unchanged.
    for (int i = 0; i < kCurveLength; ++i) curve[i] = static_cast<uint8_t>(kModels[m](i));
    return true;
  }
  return false;
}

double CurvePlotValue(const Curve& curve, double x) {
  // Positions beyond the table (and NaN) draw 0; the bounds also keep the cast defined.
  if (!(x > -1.0 && x < static_cast<double>(kCurveLength))) return 0.0;
  // After the bounds check, x between -1 and 0 truncates to 0 and draws the first value, and x =
  // 3.9 draws curve[3].
  const int position = static_cast<int>(x);  // toward zero
  if (position < 0 || position >= kCurveLength) return 0.0;
  return curve[position];
}

}  // namespace krv
