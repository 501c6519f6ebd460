/*
 * Reads a signed decimal whole number digit by digit and trims spaces and tabs from both ends of a
 * word.
 */
#include "model/number_text.h"

namespace krv {

bool ParseWholeNumber(const std::string& text, long min, long max, long& value) {
  constexpr size_t kMaxDigits = 12;
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - start;
  // The digit limit bounds v before the range check; a '-' alone leaves zero digits and fails
  // here.
  if (digits == 0 || digits > kMaxDigits) return false;
  long v = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (start == 1) v = -v;
  if (v < min || v > max) return false;
  value = v;
  return true;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace krv
