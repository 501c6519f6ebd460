#include "model/name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace krv {

namespace {
char Folded(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

size_t NameDistance(const std::string& a, const std::string& b) {
  // Three rows of the optimal-string-alignment table: the swap needs the row before last.
  const size_t n = a.size(), m = b.size();
  std::vector<size_t> before(m + 1), last(m + 1), row(m + 1);
  for (size_t j = 0; j <= m; ++j) last[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    row[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const bool same = Folded(a[i - 1]) == Folded(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
          Folded(a[i - 2]) == Folded(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return last[m];
}

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
  if (typed.empty()) return "";
  const size_t allowed = std::max<size_t>(1, typed.size() / 3);
  std::string best;
  size_t bestDistance = allowed + 1;
  for (const std::string& name : names) {
    size_t d = NameDistance(typed, name);
    if (d == 0) return "";
    // The start of a longer name, for names a user shortens ("mackey" for "Mackie
    // Control"); only for a typed text long enough to say something.
    if (typed.size() >= 4 && name.size() > typed.size())
      d = std::min(d, NameDistance(typed, name.substr(0, typed.size())));
    if (d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
  const std::string nearest = NearestName(typed, names);
  return nearest.empty() ? "" : "did you mean " + nearest + "?";
}

}  // namespace krv
