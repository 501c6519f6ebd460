#pragma once
// The name a user most likely meant when a typed one matches none: a few letters wrong,
// missing, extra or swapped, in any case. Every lookup of a name by text (fields, controls,
// named values, commands, options) offers the same "did you mean" from here.

#include <string>
#include <vector>

namespace krv {

// The edits that turn `a` into `b` (letters changed, inserted, removed, or two neighbours
// swapped), without regard to case.
size_t NameDistance(const std::string& a, const std::string& b);

// The name of `names` nearest to `typed`: at most a third of its letters away (at least
// one), or the start of a longer name that near ("mackey" for "Mackie Control"); the
// first of equally near ones. Empty when none is near enough, or when `typed` is one of
// the names.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

// "did you mean NAME?" for the nearest name, or "" (see NearestName).
std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names);

}  // namespace krv
