#pragma once
// The two user curves as the curves dialog edits them: their text form (one decimal
// value per line), the reading of that text with its three messages, the eight built-in
// models, and the value the plot draws at a position.

#include <string>

#include "model/library.h"
#include "model/reporter.h"

namespace krv {

constexpr const char* kCurveErrorCaption = "Curve error";

// The models, in the order the dialog's selector lists them.
constexpr int kCurveModelCount = 8;
extern const char* const kCurveModelNames[kCurveModelCount];

// The text form: the 128 values in decimal, separated by single line feeds, with none
// after the last.
std::string CurveText(const Curve& curve);
// The number of lines of a text: its line feeds plus one (an empty text is one line).
int CurveTextLineCount(const std::string& text);

enum class CurveTextError { None, LineCount, BadCharacter, OutOfRange };
struct CurveTextResult {
  CurveTextError error = CurveTextError::None;
  // LineCount: the number of lines found; otherwise the failing line, the first being 0.
  int line = 0;
  // The values read: all 128 when error is None; for a faulty line k, the lines before it
  // (0..k-1) and zeros after; nothing read when the number of lines is wrong.
  Curve values{};
};

// Reads a text form. A line may hold only the digits 0..9 (an empty line is 0) and a
// value of at most 127; the first line that breaks a rule is the one reported.
CurveTextResult ReadCurveText(const std::string& text);
// The message for a failed reading ("" for None).
std::string CurveTextMessage(const CurveTextResult& result);

// Reads `text` into `curve` line by line, each value stored as it is read: true and all 128
// values stored. On a fault, its message under "Curve error" through the reporter and
// false; a fault at line k leaves values 0..k-1 already replaced and the rest as they were
// (a wrong number of lines replaces nothing).
bool ParseCurveText(const std::string& text, Curve& curve, Reporter& reporter);

// Every value at most 127.
bool CurveInRange(const Curve& curve);

// Fills `curve` from the model of that name: false, and the curve unchanged, for any
// other name. "Random" draws from the C library's generator, which the program never
// seeds, so every run draws the same sequence.
bool GenerateCurveModel(const std::string& modelName, Curve& curve);

// What the plot draws at x: the value at position x truncated toward zero, and 0 where
// that position is outside 0..127.
double CurvePlotValue(const Curve& curve, double x);

}  // namespace krv
