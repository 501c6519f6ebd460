// krvtool's changes to many controls at once, from the same core plans as the editor's
// dialogs: copy-to-groups (a group's controls with their LCD texts into other groups) and
// replace (a text found and replaced in the LCD texts and group names of a group range).
// Each checks the change as the editor does, then saves the library as the other edits do.

#include <cstdio>

#include "cli/commands.h"
#include "cli/session.h"
#include "model/bulk_edits.h"
#include "model/place_list.h"
#include "model/printable_text.h"

namespace krvtool {
namespace {

// The plan made in the session's library as one undo step, then the library written (or,
// with --dry-run, its differences printed). A refused plan exits 3 as a failed check does,
// its reason and each offending text on stderr; nothing changed leaves the file as it was.
int ApplyAndWrite(Session& s, const std::string& path, const char* step, const krv::BulkPlan& plan,
                  const std::vector<krv::CheckProblem>& before) {
  // ApplyPlan makes the plan one undo step named by step; problem receives the reason, which is
  // printed only when the outcome is Refused.
  std::string problem;
  const krv::EditOutcome outcome = krv::ApplyPlan(s.library, s.editor, step, plan, &problem);
  if (outcome == krv::EditOutcome::Refused) {
    std::fprintf(stderr, "krvtool: %s: %s\n", krv::PrintableText(ShownPath(path)).c_str(),
                 krv::PrintableText(problem).c_str());
    // The offending texts go under the reason, one per indented line, each passed through
    // PrintableText as the path and reason are.
    for (const std::string& offender : plan.offenders)
      std::fprintf(stderr, "  %s\n", krv::PrintableText(offender).c_str());
    // Nothing has been written yet, so a refusal leaves the file exactly as it was read, with the
    // same exit code as a failed check.
    return kExitCheck;
  }
  // Only a real file is skipped when nothing changed: a dry run still prints its differences, and
  // the path "-" still goes through Write.
  if (outcome == krv::EditOutcome::Unchanged && !s.dryRun && path != "-") return kExitOk;
  // Write gets the check problems the library had before the edit, taken from the library as read.
  return s.Write(path, &before);
}

// Takes exactly four positionals (LIB, GROUP, CONTROL, TO-GROUPS) and checks all of them before
// the file is read, so a usage error never opens it.
int RunCopyToGroups(const Args& args) {
  Options o;
  Session s;
  // FirmwareOption sets the editor's firmware version, which the check of the library uses later
  // on.
  if (!ParseOptions("copy-to-groups", args, {{"--firmware", true}, {"--dry-run", false}}, 4, 4,
                    o) ||
      !FirmwareOption("copy-to-groups", o, s.editor.firmwareVersion))
    return kExitUsage;
  s.dryRun = o.Has("--dry-run");
  std::vector<int> from, to;
  std::string error;
  // GROUP is parsed as a group list, so every list form is accepted here and then narrowed: "1-3"
  // gives three groups and is refused with "not 3".
  if (!krv::ParseGroupList(o.positional[1], from, error))
    return UsageError("copy-to-groups", "GROUP " + error);
  if (from.size() != 1)
    return UsageError("copy-to-groups", "GROUP " + o.positional[1] +
                                            ": one group to copy from, not " +
                                            std::to_string(from.size()));
  std::vector<EditPlace> places;
  // ParsePlaces reads GROUP and CONTROL together as set does; only the controls are kept, since
  // the source group is already from[0].
  if (!ParsePlaces(o.positional[1], o.positional[2], places, error))
    return UsageError("copy-to-groups", error);
  if (!krv::ParseGroupList(o.positional[3], to, error))
    return UsageError("copy-to-groups", "TO-GROUPS " + error);
  std::vector<int> controls;
  // A CONTROL of "all" yields every control that ParsePlaces gives for that group, in its order.
  for (const EditPlace& p : places) controls.push_back(p.control);
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  // The problems are taken from the unedited library, before the plan touches it.
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  const krv::BulkPlan plan = krv::PlanCopyToGroups(s.library, from[0], controls, to);
  // A plan that cannot be made is a usage error, not a failed check, and the file is left alone.
  if (!plan.Ok()) return UsageError("copy-to-groups", plan.error);
  // The counts go to stderr before the plan is applied; for example 1 record and 2 texts print "1
  // record and 2 LCD texts change", or "would change" under --dry-run.
  std::fprintf(stderr, "krvtool: %s: %d record%s and %d LCD text%s %s\n",
               krv::PrintableText(ShownPath(path)).c_str(), plan.counts.records,
               plan.counts.records == 1 ? "" : "s", plan.counts.texts,
               plan.counts.texts == 1 ? "" : "s", s.dryRun ? "would change" : "change");
  return ApplyAndWrite(s, path, krv::kCopyToGroupsStep, plan, before);
}

int RunReplace(const Args& args) {
  Options o;
  Session s;
  // Exactly three positionals: LIB, FIND and REPLACE.
  if (!ParseOptions("replace", args,
                    {{"--groups", true},
                     {"--match-case", false},
                     {"--whole-words", false},
                     {"--lcd-only", false},
                     {"--names-only", false},
                     {"--firmware", true},
                     {"--dry-run", false}},
                    3, 3, o) ||
      !FirmwareOption("replace", o, s.editor.firmwareVersion))
    return kExitUsage;
  s.dryRun = o.Has("--dry-run");
  int first = 0, last = 0;
  // The searched range comes from --groups; a bad range has already been reported when
  // GroupsOption returns false.
  if (!GroupsOption("replace", o, first, last)) return kExitUsage;
  // The two flags each turn one kind of text off, so both together would search nothing.
  if (o.Has("--lcd-only") && o.Has("--names-only"))
    return UsageError("replace", "--lcd-only and --names-only: one or neither");
  krv::ReplaceRequest request;
  request.find = o.positional[1];
  request.replace = o.positional[2];
  request.matchCase = o.Has("--match-case");
  request.wholeWords = o.Has("--whole-words");
  // With neither flag both kinds are searched; --lcd-only gives lcdTexts true and groupNames
  // false.
  request.lcdTexts = !o.Has("--names-only");
  request.groupNames = !o.Has("--lcd-only");
  // An empty FIND is refused before the file is read; an empty REPLACE is allowed and deletes the
  // matches.
  if (request.find.empty()) return UsageError("replace", "FIND is empty");
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  const auto before = LibraryProblems(s.library, s.editor.firmwareVersion);
  // The plan is made against the library as read, over groups first to last.
  const krv::BulkPlan plan = krv::PlanFindReplace(s.library, first, last, request);
  // Every text that changes, on stderr: stdout is the dry run's differences (or the library).
  if (plan.Ok())
    for (const std::string& change : plan.changes)
      std::fprintf(stderr, "krvtool: %s\n", krv::PrintableText(change).c_str());
  // ApplyAndWrite applies the plan or reports its refusal, then writes or prints the differences.
  return ApplyAndWrite(s, path, krv::kFindReplaceStep, plan, before);
}

// Ties the command name to its usage line, summary, help, example and handler; the help text is
// joined with krv::GroupSpanText() when this object is initialised.
const Registration kCopyToGroups{
    {"copy-to-groups", "LIB.krv GROUP CONTROL TO-GROUPS [--firmware X.Y] [--dry-run]",
     "copy controls of a group, with their LCD texts, into other groups",
     "  GROUP      the group copied from (one group)\n"
     "  CONTROL    the controls copied, as set takes them (\"Knob 0-7\", 'slider 0-7', all);\n"
     "             the transport buttons belong to every group and are not copied\n"
     "  TO-GROUPS  the groups copied to: a number, a range (" +
         krv::GroupSpanText() +
         "), all, or a list (1,3,5-7);\n"
         "             GROUP itself is left as it is\n"
         "  --dry-run  check the copy and print the differences it would make; write nothing\n"
         "one line on stderr says how many records and LCD texts change. A copy that brings in a\n"
         "problem of the check is refused (exit 3) and the file is not touched\n",
     "krvtool copy-to-groups my.krv 0 all 1-5", &RunCopyToGroups}};

// The help states the length limits and the exit 3 refusal that ApplyAndWrite reports.
const Registration kReplace{
    {"replace",
     "LIB.krv FIND REPLACE [--groups FIRST-LAST] [--match-case] [--whole-words] "
     "[--lcd-only|--names-only] [--firmware X.Y] [--dry-run]",
     "find and replace a text in the LCD texts and group names",
     "  FIND, REPLACE   the text to find and what replaces it (REPLACE may be '')\n"
     "  --groups FIRST-LAST   the groups searched (" +
         krv::GroupSpanText() +
         " by default)\n"
         "  --match-case    upper and lower case differ (by default they do not)\n"
         "  --whole-words   a match neither follows nor precedes a letter, digit or _\n"
         "  --lcd-only, --names-only   the LCD texts or the group names alone\n"
         "  --dry-run  check the change and print the differences it would make; write "
         "nothing\n"
         "every text that changes is named on stderr. When a changed text would be longer than\n"
         "the device takes (16 characters, 14 for a group name) or hold a character its LCD\n"
         "cannot show, nothing is changed: each such text is named and krvtool exits 3\n",
     "krvtool replace my.krv Cutoff Cut --whole-words --dry-run", &RunReplace}};

}  // namespace
}  // namespace krvtool
