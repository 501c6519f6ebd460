// Changes to many controls at once, as the editor's dialogs make them: how long the change
// itself takes (planned from the library, checked and applied as one undo step), for the
// eight sliders of group 0 set to CC 70-77 with one Fill series, a group copied to groups
// 1 to 5, and a Find and replace over the whole library. The goal is under 100 ms each.
// Prints figures; asserts nothing.

#include <chrono>
#include <cstdio>
#include <functional>

#include "model/bulk_edits.h"
#include "model/defaults.h"

namespace {

// Milliseconds of one change on a fresh copy of `start` (the best of five runs), and its
// outcome.
double Time(const krv::Library& start,
            const std::function<krv::EditOutcome(krv::Library&, krv::EditorState&)>& change,
            krv::EditOutcome& outcome) {
  double best = 1e12;
  for (int run = 0; run < 5; ++run) {
    krv::Library lib = start;
    krv::EditorState ed;
    const auto begin = std::chrono::steady_clock::now();
    outcome = change(lib, ed);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - begin;
    if (spent.count() < best) best = spent.count();
  }
  return best;
}

void Report(const char* what, const krv::Library& start,
            const std::function<krv::EditOutcome(krv::Library&, krv::EditorState&)>& change) {
  krv::EditOutcome outcome = krv::EditOutcome::Refused;
  const double ms = Time(start, change, outcome);
  std::printf("%-52s %8.2f ms  %s\n", what, ms,
              outcome == krv::EditOutcome::Applied ? "applied" : "NOT APPLIED");
}

}  // namespace

int main() {
  krv::Library lib;
  krv::EditorState defaults;
  krv::LoadDefault(lib, defaults);
  // Every LCD text holds the word the replace looks for.
  for (int g = 0; g < krv::kGroupCount; ++g)
    for (int c = krv::kFirstGroupControl; c <= krv::kLastControl; ++c)
      krv::LcdTextAt(lib, g, c) = "Cutoff " + std::to_string(c);

  Report("Fill series: sliders of group 0 to CC 70-77", lib,
         [](krv::Library& l, krv::EditorState& ed) {
           const std::vector<int> sliders =
               krv::SelectedInPanelOrder({40, 41, 42, 43, 44, 45, 46, 47}, 0, false);
           const krv::BulkPlan plan =
               krv::PlanFillSeries(l, 0, sliders, {krv::SeriesField::CcNumber, 70, 1, ""});
           return krv::ApplyPlan(l, ed, krv::kFillSeriesStep, plan);
         });
  Report("Copy to groups: group 0 whole into groups 1-5", lib,
         [](krv::Library& l, krv::EditorState& ed) {
           const krv::BulkPlan plan = krv::PlanCopyToGroups(l, 0, {}, krv::GroupSpan(1, 5));
           return krv::ApplyPlan(l, ed, krv::kCopyToGroupsStep, plan);
         });
  Report("Find and replace: Cutoff -> Cut, all 21 groups", lib,
         [](krv::Library& l, krv::EditorState& ed) {
           const krv::BulkPlan plan =
               krv::PlanFindReplace(l, 0, krv::kGroupCount - 1, {"Cutoff", "Cut"});
           return krv::ApplyPlan(l, ed, krv::kFindReplaceStep, plan);
         });
  return 0;
}
