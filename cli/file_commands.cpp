// krvtool's library file commands: new, defaults, check, convert, import, export.

#include "files/file_commands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/musician_fields.h"
#include "cli/session.h"
#include "files/library_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/check.h"
#include "model/control_names.h"
#include "model/defaults.h"
#include "model/printable_text.h"

namespace krvtool {
namespace {

// Only the output path is taken, and RefuseOutput is asked before anything is built, so a refused
// name writes nothing; a nonzero answer from it is returned as the exit code as it stands, and
// --force is handed on to it.
int RunNew(const Args& args) {
  Options o;
  if (!ParseOptions("new", args, {{"--force", false}}, 1, 1, o)) return kExitUsage;
  if (const int refused = RefuseOutput("new", o.positional[0], kLibraryKinds, {}, o.Has("--force")))
    return refused;
  Session s;
  krv::NewLibrary(s.library);
  return s.Write(o.positional[0]);
}

// The firmware is parsed before the output name is looked at, so a bad --firmware is a usage error
// whatever OUT names.
int RunDefaults(const Args& args) {
  Options o;
  if (!ParseOptions("defaults", args, {{"--firmware", true}, {"--force", false}}, 1, 1, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("defaults", o, s.editor.firmwareVersion)) return kExitUsage;
  if (const int refused =
          RefuseOutput("defaults", o.positional[0], kLibraryKinds, {}, o.Has("--force")))
    return refused;
  // The editor passed here holds the firmware set by FirmwareOption above, so that step must stay
  // before this one.
  krv::LoadDefault(s.library, s.editor);
  return s.Write(o.positional[0]);
}

// Reads the library, gathers its problems over the chosen groups and prints them; exits kExitCheck
// when any is left, else kExitOk.
int RunCheck(const Args& args) {
  Options o;
  if (!ParseOptions("check", args,
                    {{"--firmware", true}, {"--groups", true}, {"--all", false}, {"--json", false}},
                    1, 1, o))
    return kExitUsage;
  Session s;
  std::vector<int> groups;
  if (!FirmwareOption("check", o, s.editor.firmwareVersion) || !GroupSetOption("check", o, groups))
    return kExitUsage;
  const std::string& path = o.positional[0];
  if (!s.Read(path)) return kExitFailure;
  // The check walks a range of groups: once per run of the set, the globals with the first.
  std::vector<krv::CheckProblem> problems;
  // Each pair is a first and last group. The editor's range is set to that run before
  // FindProblems, so the problems found belong to that run.
  for (const auto& [first, last] : GroupRuns(groups)) {
    s.editor.inputs.firstGroup = first;
    s.editor.inputs.lastGroup = last;
    // A problem at a control is always kept. Any other problem is kept only if no kept problem has
    // its code yet, so a global problem found again in a later run is listed once; the very first
    // problem is always kept.
    for (const auto& problem : krv::FindProblems(s.ws))
      if (problems.empty() || krv::ProblemAtControl(problem) ||
          std::none_of(problems.begin(), problems.end(),
                       [&](const krv::CheckProblem& p) { return p.code == problem.code; }))
        problems.push_back(problem);
  }
  // Without --all only the first problem is printed, but the exit code below still reports that
  // there were problems.
  if (!o.Has("--all") && problems.size() > 1) problems.resize(1);
  // The problems are what the command finds: its output, as FILE: PLACE: MESSAGE lines
  // that grep and wc can count, or a JSON list.
  const std::string file = ShownPath(path);
  // Every item has file, place, code and message; group, control and name are added only when
  // PlaceOfProblem puts the problem at a control.
  if (o.Has("--json")) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& problem : problems) {
      const ProblemPlace p = PlaceOfProblem(s.library, problem);
      nlohmann::ordered_json item;
      item["file"] = file;
      if (p.atControl) {
        item["group"] = p.group;
        item["control"] = p.control;
        item["name"] = krv::ControlName(p.control);
      }
      item["place"] = p.place;
      item["code"] = problem.code;
      item["message"] = p.message;
      out.push_back(item);
    }
    std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  } else {
    for (const auto& problem : problems) {
      const ProblemPlace p = PlaceOfProblem(s.library, problem);
      // PrintableText is applied to the whole line, so the file name and the message are both made
      // printable.
      std::printf("%s\n", krv::PrintableText(file + ": " + p.place + ": " + p.message).c_str());
    }
  }
  // Not a problem of the check, but what the device will send is not what the strings say.
  if (const std::string warning = StandardModeWarning(s.library, s.editor.firmwareVersion, groups);
      !warning.empty())
    std::fprintf(stderr, "krvtool: %s: %s\n", krv::PrintableText(file).c_str(), warning.c_str());
  // The standard-mode warning above does not change the exit code; only the problems do.
  return problems.empty() ? kExitOk : kExitCheck;
}

// The name must be longer than the suffix, so ".krv" alone does not count, and the match is
// case-sensitive: "A.KRV" does not match.
bool HasKrvExtension(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".krv") == 0;
}

// Reads any layout Session::Read accepts and writes it again through Session::Write; "-" is taken
// as the output name without the name check.
int RunConvert(const Args& args) {
  Options o;
  if (!ParseOptions("convert", args, {{"--firmware", true}, {"--force", false}}, 2, 2, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("convert", o, s.editor.firmwareVersion)) return kExitUsage;
  const std::string& out = o.positional[1];
  // A slip of the argument order must not write a library over the user's other file.
  if (const int refused = RefuseSameFile("convert", out, {o.positional[0]})) return refused;
  // This check runs before the input is read, so a wrong name costs no read.
  if (out != "-" && !HasKrvExtension(out) && !IsSyxName(out) && !o.Has("--force"))
    return UsageError("convert", out + ": not a .krv or .syx name (--force writes it anyway)");
  if (!s.Read(o.positional[0])) return kExitFailure;
  return s.Write(out);
}

int RunImport(const Args& args) {
  Options o;
  if (!ParseOptions("import", args, {{"--firmware", true}, {"--force", false}}, 2, 2, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("import", o, s.editor.firmwareVersion)) return kExitUsage;
  if (const int refused = RefuseOutput("import", o.positional[1], kLibraryKinds, {o.positional[0]},
                                       o.Has("--force")))
    return refused;
  std::vector<uint8_t> text;
  // The input is read up to krv::kMaxSiblingFileSize bytes; if ReadInput fails, the command exits
  // kExitFailure and nothing is imported.
  if (!ReadInput(o.positional[0], krv::kMaxSiblingFileSize, text)) return kExitFailure;
  int entries = 0;
  // The bytes are taken as text as they are; entries counts the library entries the import found,
  // and a nonzero result means an entry failed the check.
  const int result = krv::ImportSiblingText(s.ws, std::string(text.begin(), text.end()), &entries);
  if (result != 0) return kExitCheck;  // the check's message has been printed
  // An import that succeeds but finds no entry still writes no output file.
  if (entries == 0)
    return Fail(ShownPath(o.positional[0]) + ": no library entry found; nothing written");
  return s.Write(o.positional[1]);
}

int RunExport(const Args& args) {
  Options o;
  if (!ParseOptions("export", args, {{"--force", false}}, 2, 2, o)) return kExitUsage;
  if (const int refused = RefuseOutput("export", o.positional[1], {krv::FileKind::Summary},
                                       {o.positional[0]}, o.Has("--force")))
    return refused;
  Session s;
  // The summary names the library by its full path, as the editor's export does; errors
  // name it as it was given, as every other command does.
  const std::string& given = o.positional[0];
  // "-" is left as it is, since it names standard input and not a path; any other name is made a
  // full path for the summary.
  const std::string in = given == "-" ? given : krv::NormalisePath(given);
  if (!ReadLibraryInput(in, s.library, given)) return kExitFailure;
  // A library that is not usable after the check gets no summary, and the command exits
  // kExitCheck.
  if (!krv::IsUsable(s.Check())) return kExitCheck;
  // The summary carries the normalised path and today's date, so two exports of one library on
  // different days can differ.
  const std::string text = krv::SummaryText(s.library, in, krv::TodayText());
  return WriteOutput(o.positional[1], std::vector<uint8_t>(text.begin(), text.end()))
             ? kExitOk
             : kExitFailure;
}

const Registration kNew{{"new", "OUT.krv [--force]",
                         "write an empty library (every control undefined)", kForceHelp,
                         "krvtool new empty.krv", &RunNew}};
// FirmwareHelpText returns a string, so the help can be built with + here without wrapping the
// literals.
const Registration kDefaults{
    {"defaults", "OUT.krv [--firmware X.Y] [--force]", "write the default library",
     "  --firmware X.Y   the firmware whose default globals are written (" + FirmwareHelpText() +
         ")\n" + kForceHelp,
     "krvtool defaults my.krv", &RunDefaults}};
const Registration kCheck{
    {"check", "LIB.krv [--all] [--firmware X.Y] [--groups GROUPS]",
     "check a library as a save or a transfer does",
     "  --all               list every problem, not only the first\n"
     "  --json              the problems as a JSON array\n"
     "  --firmware X.Y      the firmware whose rules apply (" +
         FirmwareHelpText() + ")\n  --groups GROUPS     the groups checked: " + GroupSetHelpText() +
         "; all by default\n"
         "one line per problem on standard output: FILE: group G, CONTROL: MESSAGE\n"
         "(FILE: globals: MESSAGE for the global rules); exits 3 when there is a problem.\n"
         "In a Standard (or Reason 3) mode library, one warning line on standard error names\n"
         "the controls whose MIDI strings differ from the standard events they send\n",
     "krvtool check my.krv --all", &RunCheck}};
// kSameFileHelp is wrapped in std::string because adding a string literal to a C string does not
// compile; the string on the left makes each + a concatenation.
const Registration kConvert{
    {"convert", "IN OUT.krv|OUT.syx [--force] [--firmware X.Y]",
     "read a library of any layout (or a .syx of Download All), write the current one",
     "  OUT.syx   the frames of Download All, as 'krvtool syx' writes them\n"
     "  --force   write OUT even when its name ends in neither .krv nor .syx\n" +
         std::string(kSameFileHelp),
     "krvtool convert old.krv new.krv", &RunConvert}};
// The first operand is made a std::string for the same reason, so the literals that follow are
// appended to it.
const Registration kImport{{"import", "IN.lrs OUT.krv [--firmware X.Y] [--force]",
                            "import a sibling controller's text library",
                            std::string(kForceHelp) + kSameFileHelp +
                                "an import that finds no entry writes nothing and exits 1;\n"
                                "an entry that fails the check exits 3\n",
                            "krvtool import old.lrs new.krv", &RunImport}};
const Registration kExport{{"export", "LIB.krv OUT.txt [--force]", "write the assignment summary",
                            std::string(kForceHelp) + kSameFileHelp, "krvtool export my.krv my.txt",
                            &RunExport}};

}  // namespace
}  // namespace krvtool
