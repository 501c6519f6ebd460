// krvtool's library file commands: new, defaults, check, convert, import, export, dump.

#include "files/file_commands.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "files/library_file.h"
#include "files/sibling_import.h"
#include "files/summary_export.h"
#include "model/check.h"
#include "model/defaults.h"

namespace krvtool {
namespace {

// One library with its editor state and plain seams, as the editor holds them.
struct Session {
  krv::Library library;
  krv::EditorState editor;
  krv::PlainEditorFields fields{&library};
  StderrReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace ws{library, editor, fields, reporter, progress};

  Session() { krv::StartupLibrary(library); }

  // The checks read the tempo from the realtime page's field: let it show the library's.
  int Check() {
    fields.TempoFromLibrary();
    return krv::CheckAll(ws);
  }
  bool Read(const std::string& path) { return krv::ReadLibraryFile(path, library, reporter); }
  bool Write(const std::string& path) {
    fields.TempoFromLibrary();
    return krv::WriteLibrary(ws, path);
  }
};

// Positional arguments, and the options --firmware X.Y and --groups FIRST-LAST where the
// command allows them. False on anything else.
struct Options {
  std::vector<std::string> positional;
  krv::Version firmware;
  int firstGroup = 0;
  int lastGroup = krv::kGroupCount - 1;
};

bool ParseGroups(const std::string& text, int& first, int& last) {
  const auto dash = text.find('-');
  if (dash == std::string::npos) return false;
  char* end = nullptr;
  const long a = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + dash) return false;
  const char* second = text.c_str() + dash + 1;
  const long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0') return false;
  if (a < 0 || b >= krv::kGroupCount || a > b) return false;
  first = static_cast<int>(a);
  last = static_cast<int>(b);
  return true;
}

bool ParseOptions(const Args& args, size_t positional, bool firmware, bool groups, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (firmware && a == "--firmware" && i + 1 < args.size()) {
      if (!krv::ParseVersion(args[++i], o.firmware)) return false;
    } else if (groups && a == "--groups" && i + 1 < args.size()) {
      if (!ParseGroups(args[++i], o.firstGroup, o.lastGroup)) return false;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return o.positional.size() == positional;
}

int ExitFor(bool ok) {
  return ok ? kExitOk : kExitFailure;
}

int RunNew(const Args& args) {
  Options o;
  if (!ParseOptions(args, 1, false, false, o)) return UsageError("new");
  Session s;
  krv::NewLibrary(s.library, s.editor);
  return ExitFor(s.Write(o.positional[0]));
}

int RunDefaults(const Args& args) {
  Options o;
  if (!ParseOptions(args, 1, true, false, o)) return UsageError("defaults");
  Session s;
  s.editor.firmwareVersion = o.firmware;
  krv::LoadDefault(s.library, s.editor);
  return ExitFor(s.Write(o.positional[0]));
}

int RunCheck(const Args& args) {
  Options o;
  if (!ParseOptions(args, 1, true, true, o)) return UsageError("check");
  Session s;
  s.editor.firmwareVersion = o.firmware;
  s.fields.firstGroup = o.firstGroup;
  s.fields.lastGroup = o.lastGroup;
  if (!s.Read(o.positional[0])) return kExitFailure;
  return s.Check();
}

int RunConvert(const Args& args) {
  Options o;
  if (!ParseOptions(args, 2, false, false, o)) return UsageError("convert");
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  return ExitFor(s.Write(o.positional[1]));
}

int RunImport(const Args& args) {
  Options o;
  if (!ParseOptions(args, 2, true, false, o)) return UsageError("import");
  Session s;
  s.editor.firmwareVersion = o.firmware;
  const int result = krv::ImportSiblingLibrary(s.ws, o.positional[0]);
  if (result != 0) return result;
  return ExitFor(s.Write(o.positional[1]));
}

int RunExport(const Args& args) {
  Options o;
  if (!ParseOptions(args, 2, false, false, o)) return UsageError("export");
  Session s;
  const std::string library = krv::NormalisePath(o.positional[0]);
  if (!s.Read(library)) return kExitFailure;
  s.fields.TempoFromLibrary();
  return ExitFor(krv::WriteSummary(s.ws, library, o.positional[1]));
}

std::string RecordHex(const krv::ControlRecord& r) {
  return ToHex(r.bytes.data(), r.bytes.size());
}

int RunDump(const Args& args) {
  Options o;
  if (!ParseOptions(args, 1, false, false, o)) return UsageError("dump");
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const krv::Library& lib = s.library;
  nlohmann::ordered_json out;
  out["transport"] = nlohmann::ordered_json::array();
  for (const auto& r : lib.transport) out["transport"].push_back(RecordHex(r));
  out["groups"] = nlohmann::ordered_json::array();
  for (int g = 0; g < krv::kGroupCount; ++g) {
    nlohmann::ordered_json group;
    group["name"] = lib.groupNames[g];
    group["controls"] = nlohmann::ordered_json::array();
    for (int c = krv::kFirstGroupControl; c <= krv::kLastControl; ++c) {
      nlohmann::ordered_json control;
      control["number"] = c;
      control["record"] = RecordHex(krv::RecordAt(lib, g, c));
      control["lcd"] = krv::LcdTextAt(lib, g, c);
      group["controls"].push_back(control);
    }
    out["groups"].push_back(group);
  }
  out["globals"] = ToHex(lib.globals.bytes.data(), lib.globals.bytes.size());
  out["curves"] = nlohmann::ordered_json::array();
  for (const auto& curve : lib.userCurves)
    out["curves"].push_back(std::vector<int>(curve.begin(), curve.end()));
  // Texts are bytes from the file; those that are not UTF-8 are shown as U+FFFD.
  std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
  return kExitOk;
}

const Registration kNew{{"new", "new OUT.krv   write an empty library", &RunNew}};
const Registration kDefaults{
    {"defaults", "defaults OUT.krv [--firmware X.Y]   write the default library", &RunDefaults}};
const Registration kCheck{{"check",
                           "check LIB.krv [--firmware X.Y] [--groups FIRST-LAST]   check a "
                           "library; exits with the check code",
                           &RunCheck}};
const Registration kConvert{
    {"convert", "convert IN.krv OUT.krv   read any library layout, write the current one",
     &RunConvert}};
const Registration kImport{{"import",
                            "import IN.lrs OUT.krv [--firmware X.Y]   import a sibling "
                            "library; exits with the import's code when not 0",
                            &RunImport}};
const Registration kExport{
    {"export", "export LIB.krv OUT.txt   write the assignment summary", &RunExport}};
const Registration kDump{{"dump", "dump LIB.krv   print the library as JSON", &RunDump}};

}  // namespace
}  // namespace krvtool
