/*
 * Shared machinery behind every krvtool command: a registry of commands filled by static
 * Registration objects, option and number parsing, one-line stderr errors with escaped text, and
 * reading and writing data files where "-" means standard input or output. Library files are read
 * either as images or as .syx frames replayed through an emulator. Library output goes through
 * WriteLibraryOutput: a CheckSession wraps the library in a Workspace for the parameter check,
 * then the library is serialised as a trimmed image or .syx frames and written atomically.
 * FailFile and FinishStandardOutput share a file-local flag so a standard-output failure is
 * reported once.
 */
#include "cli/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/session.h"
#include "device/emulator.h"
#include "files/file_ops.h"
#include "files/library_file.h"
#include "files/preset_library.h"
#include "model/check.h"
#include "model/control_names.h"
#include "model/defaults.h"
#include "model/device_text.h"
#include "model/hex_text.h"
#include "model/library_diff.h"
#include "model/midi_string.h"
#include "model/name_suggestion.h"
#include "model/number_text.h"
#include "model/place_list.h"
#include "model/printable_text.h"
#include "model/workspace.h"

namespace krvtool {

// A function-local static is built on first use, so it exists before any Registration in another
// file appends to it, whatever order the files' static initialisers run in.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

// Linear search by exact name; with duplicate names the first registered wins; nullptr when no
// command matches.
const Command* FindCommand(const std::string& name) {
  for (const auto& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

// Every error line goes out here or through UsageError: names and values from outside in
// it are shown escaped, so that the line stays one line and no control reaches the terminal.
int Fail(const std::string& text) {
  std::fprintf(stderr, "krvtool: %s\n", krv::PrintableText(text).c_str());
  return kExitFailure;
}

// Reads errno at the time of the call, so it must come straight after the failing call, before
// anything else can change errno.
int FailFile(const char* verb, const std::string& path) {
  return FailFile(verb, path, std::strerror(errno));
}

namespace {
// Set when a write failure on "-" has been reported, so FinishStandardOutput does not print a
// second line for the same failure.
bool standardOutputFailed = false;  // "cannot write standard output" has been printed
}  // namespace

// Only the verb "read" turns "-" into "standard input"; any other verb makes it "standard output"
// and sets the flag. Example: FailFile("write", "-", "No space left on device") prints "krvtool:
// cannot write standard output: No space left on device".
int FailFile(const char* verb, const std::string& path, const std::string& reason) {
  const bool reading = std::string(verb) == "read";
  if (path == "-" && !reading) standardOutputFailed = true;
  const std::string shown = path != "-" ? path : reading ? "standard input" : "standard output";
  return Fail(std::string("cannot ") + verb + " " + shown + ": " + reason);
}

bool FinishStandardOutput() {
  // errno is cleared first so a failure that sets no errno can be told apart and reported as a
  // plain "write error".
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  // ferror also catches an earlier buffered write that failed even though this flush succeeded; in
  // that case errno does not describe it, hence the generic reason.
  if (flushed && !std::ferror(stdout)) return true;
  if (!standardOutputFailed)
    FailFile("write", "-", flushed || errno == 0 ? "write error" : std::strerror(errno));
  return false;
}

int UsageError(const char* command, const std::string& text) {
  // One hint a message: a text that has its own (a name it suggests, a list to see) gets
  // no pointer to the command's help as well.
  const bool hinted =
      text.find("did you mean ") != std::string::npos || text.find("(see '") != std::string::npos;
  if (hinted) return UsageLine(command, text);
  // Only the text is escaped; the command name always comes from the program's own table.
  std::fprintf(stderr, "krvtool: %s: %s (see 'krvtool help %s')\n", command,
               krv::PrintableText(text).c_str(), command);
  return kExitUsage;
}

int UsageLine(const char* command, const std::string& text) {
  std::fprintf(stderr, "krvtool: %s: %s\n", command, krv::PrintableText(text).c_str());
  return kExitUsage;
}

const char kForceHelp[] =
    "  --force   write OUT even when its name is that of another kind of file\n";
const char kSameFileHelp[] =
    "OUT may not be a file the command reads (under any name, or through a link): exit 2\n";
const std::vector<krv::FileKind> kLibraryKinds = {krv::FileKind::Library, krv::FileKind::Frames};

// kExitOk when SameFileAs finds no match; otherwise the message names the input that `output`
// resolves to.
int RefuseSameFile(const char* command, const std::string& output,
                   const std::vector<std::string>& inputs) {
  const std::string same = krv::SameFileAs(output, inputs);
  if (same.empty()) return kExitOk;
  return UsageError(command, output + ": the same file as " + same + "; nothing written");
}

int RefuseOutput(const char* command, const std::string& output,
                 const std::vector<krv::FileKind>& writes, const std::vector<std::string>& inputs,
                 bool force, bool forceOffered) {
  // The same-file check runs first and ignores `force`, so --force can never overwrite an input;
  // any nonzero result is the usage error already printed.
  if (const int refused = RefuseSameFile(command, output, inputs)) return refused;
  // `force` skips only the kind check, by treating the kind name as empty.
  const std::string name = force ? "" : krv::OtherKindName(output, writes);
  if (name.empty()) return kExitOk;
  return UsageError(command,
                    output + ": " + name + (forceOffered ? " (--force writes it anyway)" : ""));
}

namespace {
constexpr size_t kHelpWidth = 100;

// The exit codes a command's help lists: the comparisons answer as diff(1) does, the
// transfers add Ctrl-C's.
const char* ExitCodesText(const std::string& command) {
  if (command == "diff")
    return "0 the same, 1 they differ, 2 they could not be compared or usage error";
  if (command == "verify")
    return "0 the device holds the library, 1 it differs, 2 they could not be compared or\n"
           "      usage error, 130 cancelled with Ctrl-C";
  if (command == "send" || command == "receive")
    return "0 success, 1 failure, 2 usage error, 3 the library fails the check, 130 cancelled\n"
           "      with Ctrl-C";
  return "0 success, 1 failure, 2 usage error, 3 the library fails the check";
}
}  // namespace

void PrintCommandHelp(const Command& c, FILE* out) {
  // A long synopsis goes on over more lines, broken before an option in brackets and
  // indented under the first argument, so that no line is wider than kHelpWidth.
  const std::string lead = std::string("usage: krvtool ") + c.name + " ";
  std::string line = lead;
  const std::string synopsis = c.synopsis;
  size_t start = 0;
  while (start < synopsis.size()) {
    // Searching from start + 1 keeps a piece that itself begins with " [" from ending at its own
    // start. Example: "LIB.krv [--all] [--firmware X.Y]" splits into "LIB.krv", " [--all]" and "
    // [--firmware X.Y]".
    size_t end = synopsis.find(" [", start + 1);
    if (end == std::string::npos) end = synopsis.size();
    const std::string piece = synopsis.substr(start, end - start);
    // A piece wraps only when the line already holds more than the lead, so the first piece always
    // stays on the first line even if it alone exceeds kHelpWidth.
    if (line.size() > lead.size() && line.size() + piece.size() > kHelpWidth) {
      std::fprintf(out, "%s\n", line.c_str());
      // The wrapped piece drops its leading blank and is indented by the lead's width, so it sits
      // under the first argument.
      line = std::string(lead.size(), ' ') + piece.substr(piece[0] == ' ' ? 1 : 0);
    } else {
      line += piece;
    }
    start = end;
  }
  std::fprintf(out, "%s\n  %s\n", line.c_str(), c.summary);
  // Details carry their own line ends, so no newline is added after them.
  if (!c.details.empty()) std::fprintf(out, "\n%s", c.details.c_str());
  std::fprintf(out, "\nexample:\n  %s\n\nexit: %s\n", c.example, ExitCodesText(c.name));
}

// On failure it prints one usage error and returns false, and `o` may already be partly filled.
// Options and positional arguments may be mixed in any order, because the counts are checked only
// after the whole list is read.
bool ParseOptions(const char* command, const Args& args, const std::vector<OptionDef>& known,
                  size_t minArgs, size_t maxArgs, Options& o) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Anything shorter than two characters, "-" included, and everything after "--" counts as
    // positional.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      o.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    const auto eq = a.find('=');
    std::string name = a.substr(0, eq);
    // The short forms of the common options.
    if (name == "-q") name = "--quiet";
    if (name == "-a") name = "--all";
    const OptionDef* def = nullptr;
    for (const auto& s : known)
      if (name == s.name) def = &s;
    if (!def) {
      std::vector<std::string> names;
      for (const auto& s : known) names.push_back(s.name);
      const std::string hint = krv::DidYouMean(name, names);
      UsageError(command, name + ": unknown option" + (hint.empty() ? "" : "; " + hint));
      return false;
    }
    if (!def->takesValue) {
      if (eq != std::string::npos) {
        UsageError(command, name + ": takes no value");
        return false;
      }
      o.flags.insert(name);
    } else if (eq != std::string::npos) {
      // A repeated value option keeps its last value, because the map entry is overwritten.
      o.values[name] = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even if it starts with '-'.
      o.values[name] = args[++i];
    } else {
      UsageError(command, name + ": needs a value");
      return false;
    }
  }
  if (o.positional.size() < minArgs) {
    UsageError(command, "missing arguments");
    return false;
  }
  if (o.positional.size() > maxArgs) {
    // Names the first surplus argument: with maxArgs 1 and positional "a b c", the message reads
    // "too many arguments (b)".
    UsageError(command, "too many arguments (" + o.positional[maxArgs] + ")");
    return false;
  }
  return true;
}

std::string FirmwareHelpText() {
  return krv::FirmwareRangeText() + "; " + kDefaultFirmware.Text();
}

bool FirmwareOption(const char* command, const Options& o, krv::Version& firmware) {
  // Set before any parsing, so the default stays in place when the option is absent or refused.
  firmware = kDefaultFirmware;
  const std::string* text = o.Value("--firmware");
  if (!text) return true;
  krv::Version v;
  // Both ends of the firmware range are accepted.
  if (!krv::ParseVersion(*text, v) || v < krv::kFirstFirmware || v > krv::kLatestFirmware) {
    UsageError(command, "--firmware " + *text + ": not a firmware version (" +
                            krv::FirmwareRangeText() + ")");
    return false;
  }
  firmware = v;
  return true;
}

bool ParseInt(const std::string& text, long min, long max, long& value) {
  return krv::ParseWholeNumber(text, min, max, value);
}

bool GroupSetOption(const char* command, const Options& o, std::vector<int>& groups,
                    const char* option) {
  groups.clear();
  const std::string* text = o.Value(option);
  if (!text) {
    // Absent means groups 0 to kGroupCount - 1, already in ascending order.
    for (int g = 0; g < krv::kGroupCount; ++g) groups.push_back(g);
    return true;
  }
  std::string error;
  if (!krv::ParseGroupList(*text, groups, error)) {
    UsageError(command, std::string(option) + " " + error);
    return false;
  }
  // Sorting makes "5,0-3" come out as 0,1,2,3,5, which GroupRuns and GroupsOption's front() and
  // back() depend on.
  std::sort(groups.begin(), groups.end());
  return true;
}

std::string GroupSetHelpText() {
  return "2, 0-3,5 or all (groups " + krv::GroupRangeText() + ")";
}

// Expects an ascending list: {0,1,2,3,5} gives {0,3} and {5,5}. An empty list gives no runs, and a
// repeated group starts a new run.
std::vector<std::pair<int, int>> GroupRuns(const std::vector<int>& groups) {
  std::vector<std::pair<int, int>> runs;
  for (int g : groups) {
    if (!runs.empty() && runs.back().second + 1 == g)
      runs.back().second = g;
    else
      runs.emplace_back(g, g);
  }
  return runs;
}

bool GroupsOption(const char* command, const Options& o, int& first, int& last) {
  std::vector<int> groups;
  if (!GroupSetOption(command, o, groups)) return false;
  if (GroupRuns(groups).size() != 1) {
    UsageError(command, "--groups " + *o.Value("--groups") +
                            ": one run of groups here (FIRST-LAST within " + krv::GroupRangeText() +
                            ")");
    return false;
  }
  // Once there is a single run, the sorted list's ends are that run's bounds.
  first = groups.front();
  last = groups.back();
  return true;
}

bool ParsePlaces(const std::string& groupText, const std::string& controlText,
                 std::vector<EditPlace>& places, std::string& error) {
  std::vector<int> groups, controls;
  if (!krv::ParseGroupList(groupText, groups, error)) {
    // The prefix tells the user which argument the parser's message is about.
    error = "GROUP " + error;
    return false;
  }
  if (!krv::ParseControlList(controlText, controls, error)) {
    error = "CONTROL " + error;
    return false;
  }
  places.clear();
  // The loop is group-major, so places come in the order of the groups, and of the controls within
  // each group.
  for (int g : groups)
    for (int c : controls)
      if (g == groups.front() || !krv::IsTransportControl(c)) places.push_back({g, c});
  return true;
}

std::string PlaceText(int group, int control) {
  return krv::ControlPlaceText(group, control);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Lower-casing first lets the misspellings match in any case. Each replacement contains no
// misspelling, so the search can resume at `at` without looping. Example: "Arppeggio" becomes
// "arppeggio", then "arpeggio".
std::string TypedName(const std::string& text) {
  // The editor's names keep their misspellings; a user may type either spelling.
  static const std::pair<const char*, const char*> kRightSpellings[] = {
      {"arppeg", "arpeg"},
      {"brigthness", "brightness"},
  };
  std::string name = Lower(text);
  for (const auto& [editor, right] : kRightSpellings)
    for (size_t at = name.find(editor); at != std::string::npos; at = name.find(editor, at))
      name.replace(at, std::strlen(editor), right);
  return name;
}

void PrintJson(const nlohmann::ordered_json& value) {
  // Indent 2, non-ASCII UTF-8 kept as it is (ensure_ascii false), and invalid UTF-8 replaced
  // instead of making dump throw.
  const std::string text =
      value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::fputs(text.c_str(), stdout);
}

// Only '\n' is replaced: "a\nb" becomes "a; b". A '\r' stays.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "; ";
    else
      out += c;
  }
  return out;
}

namespace {
// Used only for reads: path-based readers get standard input through /dev/stdin when given "-".
std::string SystemPath(const std::string& path) {
  return path == "-" ? "/dev/stdin" : path;
}
}  // namespace

std::string ShownPath(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

namespace {
// A message box of the core as one line; a check failure names the control's name too:
// "check failed: Group 0 - Control 9 (Knob 1 (row 0 - col 1)): Control Max value is ...".
std::string MessageLine(const krv::Message& m) {
  // Messages that are not check failures are passed through with their line breaks joined.
  if (m.kind != krv::MessageKind::CheckFailure) return OneLine(m.text);
  if (m.AtControl())
    return "check failed: " + krv::CheckPlaceText(m.group, m.control) + " (" +
           krv::ControlName(m.control) + "): " + OneLine(m.rule);
  // A check failure not tied to a control has no place or control name to show.
  return "check failed: " + OneLine(m.text);
}
}  // namespace

krv::MessageAnswer StderrReporter::Report(const krv::Message& message) {
  // `shown` counts every message reported, so a caller can tell whether anything was printed.
  ++shown;
  const std::string line = MessageLine(message);
  Fail(file.empty() ? line : ShownPath(file) + ": " + line);
  // The answer comes from the message's buttons alone, so the core continues without waiting for a
  // user.
  return krv::DefaultAnswer(message.buttons);
}

bool ReadInput(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  if (krv::ReadFileHead(SystemPath(path), maxBytes, bytes)) return true;
  FailFile("read", ShownPath(path));
  return false;
}

bool ReadPresetInput(const std::string& given, krv::PresetImage& image) {
  // The shipped library by its bare name, unless the current folder has a file of that name.
  const std::string path = given == krv::kPresetFileName && ::access(given.c_str(), F_OK) != 0
                               ? ShippedPresetPath()
                               : given;
  // FailFile always returns kExitFailure, so the comparison always yields false. The message names
  // `path`, so a fallback shows the shipped file's path.
  if (!krv::ReadPresetFile(SystemPath(path), image)) return FailFile("read", path) == kExitOk;
  if (!krv::IsPresetLibrary(image))
    return FailFile("read", path, "not a preset library") == kExitOk;
  return true;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path == "-") {
    // Standard output cannot be replaced atomically; it is written as it stands.
    std::fflush(stdout);
    if (krv::SystemFileOps().Write(STDOUT_FILENO, bytes.data(), bytes.size())) return true;
    FailFile("write", "-");
    return false;
  }
  if (krv::WriteFileAtomically(path, bytes)) return true;
  FailFile("write", path);
  return false;
}

namespace {
// A .syx of a whole library is some 200 KB; a larger file is none of ours.
constexpr size_t kMaxSyxFileSize = 1 << 20;

// A .syx of Download All: its frames go to a device that starts as `lib`; what it holds
// afterwards is the library.
bool LibraryFromSyx(const std::string& path, const std::vector<uint8_t>& bytes, krv::Library& lib,
                    krv::Version firmware) {
  // Frames are split after every 0xF7 byte, each running from the end of the previous frame
  // through its F7. A file with no F7, or with bytes after the last F7, is refused. The emulator
  // starts from `lib`, so values the frames never set keep lib's values, and `lib` is replaced
  // only on success.
  if (bytes.size() > kMaxSyxFileSize)
    return FailFile("read", ShownPath(path), "not a .syx of a library (too long)") == kExitOk;
  krv::KorvaneEmulator device;
  device.memory = lib;
  device.identity.firmware = firmware;
  device.OpenOutput(krv::kEmulatorOutputId);
  size_t start = 0;
  int frames = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == 0xF7) {
      device.WriteSysEx(0, std::vector<uint8_t>(bytes.begin() + static_cast<long>(start),
                                                bytes.begin() + static_cast<long>(i) + 1));
      start = i + 1;
      ++frames;
    }
  if (frames == 0 || start != bytes.size())
    return FailFile("read", ShownPath(path), "not a .syx of a library (a frame is cut off)") ==
           kExitOk;
  lib = device.memory;
  return true;
}
}  // namespace

bool ReadLibraryInput(const std::string& path, krv::Library& lib, const std::string& shownAs,
                      LibraryRead* how) {
  const std::string& name = shownAs.empty() ? path : shownAs;
  std::vector<uint8_t> image;
  // Reading one byte past the .syx limit lets LibraryFromSyx see an over-long file. A non-.syx
  // file is read only up to that size and is then judged by IsLibraryImage.
  if (!krv::ReadFileHead(SystemPath(path), kMaxSyxFileSize + 1, image)) {
    FailFile("read", ShownPath(name));
    return false;
  }
  return LibraryFromBytes(name, image, lib, how);
}

bool LibraryFromBytes(const std::string& path, const std::vector<uint8_t>& image, krv::Library& lib,
                      LibraryRead* how) {
  LibraryRead read;
  // A local fallback lets the code below write through `how` whether or not the caller asked for
  // it.
  if (!how) how = &read;
  how->fromDevice = false;
  // A first byte of 0xF0 means .syx frames, replayed for how->firmware (kDefaultFirmware unless
  // the caller set it). An empty image goes to the library test.
  if (!image.empty() && image[0] == 0xF0) {
    if (!LibraryFromSyx(path, image, lib, how->firmware)) return false;
    how->fromDevice = true;
    return true;
  }
  if (!krv::IsLibraryImage(image.data(), image.size())) {
    FailFile("read", ShownPath(path),
             krv::NotALibraryText(krv::ShownFileSize(SystemPath(path), image.size())));
    return false;
  }
  // A conversion is a notice, not a failure.
  if (krv::ParseLibraryImage(image.data(), image.size(), lib) == krv::LibraryLayout::Headerless)
    std::fprintf(stderr, "krvtool: %s: %s\n", krv::PrintableText(ShownPath(path)).c_str(),
                 OneLine(krv::kConversionNotice).c_str());
  return true;
}

bool IsSyxName(const std::string& path) {
  // Needs more than four characters, so ".syx" alone does not count; "a.SYX" does.
  return path.size() > 4 && Lower(path.substr(path.size() - 4)) == ".syx";
}

namespace {
// The library with the editor's state and plain seams, for the check.
struct CheckSession {
  // Members are built in declaration order, whatever the order of the initialiser list, so `ws` is
  // declared last and every member it is built from exists first. The firmware is set after `ws`
  // is built.
  CheckSession(krv::Library& lib, krv::Version firmware)
      : fields{&lib}, ws{lib, editor, fields, reporter, progress} {
    editor.firmwareVersion = firmware;
  }
  krv::EditorState editor;
  krv::PlainEditorFields fields;
  StderrReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace ws;
};

// The same problem for an edit: the same control (whatever rule it breaks now), or the
// same global rule.
bool SameProblem(const krv::Library& lib, const krv::CheckProblem& a, const krv::CheckProblem& b) {
  const ProblemPlace pa = PlaceOfProblem(lib, a), pb = PlaceOfProblem(lib, b);
  if (pa.atControl != pb.atControl) return false;
  return pa.atControl ? pa.group == pb.group && pa.control == pb.control : a.code == b.code;
}
}  // namespace

// Each call builds a fresh session, so the problems reflect `lib` and `firmware` as they are now.
std::vector<krv::CheckProblem> LibraryProblems(krv::Library& lib, krv::Version firmware) {
  CheckSession s(lib, firmware);
  return krv::FindProblems(s.ws);
}

ProblemPlace PlaceOfProblem(const krv::Library& lib, const krv::CheckProblem& problem) {
  ProblemPlace p;
  p.message = OneLine(krv::ProblemRuleText(lib, problem));
  if (krv::ProblemAtControl(problem)) {
    p.atControl = true;
    p.group = problem.group;
    p.control = problem.control;
    p.place = PlaceText(p.group, p.control);
  } else {
    // Problems not tied to a control are all placed at "globals".
    p.place = "globals";
  }
  return p;
}

void ShowCheckProblem(const krv::Library& lib, const krv::CheckProblem& problem,
                      const std::string& where) {
  // A fresh reporter, so the `where` prefix applies to this one message only.
  StderrReporter reporter;
  reporter.file = where;
  reporter.Report(krv::ProblemMessage(lib, problem));
}

// Returns the first problem, in FindProblems' order, that matches none in `before` under
// SameProblem; a control that fails a different rule than before is still old.
bool FirstNewProblem(krv::Library& lib, krv::Version firmware,
                     const std::vector<krv::CheckProblem>& before, krv::CheckProblem& problem) {
  for (const auto& now : LibraryProblems(lib, firmware)) {
    bool old = false;
    for (const auto& b : before) old = old || SameProblem(lib, now, b);
    if (!old) {
      problem = now;
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> TrimmedLibraryImage(const krv::Library& lib) {
  // The copy is trimmed so the caller's library keeps its padded texts.
  krv::Library trimmed = lib;
  krv::TrimDeviceTexts(trimmed);
  return krv::SerializeLibrary(trimmed);
}

int WriteLibraryOutput(const std::string& path, krv::Library& lib, krv::Version firmware,
                       const std::vector<krv::CheckProblem>* before,
                       const krv::Library* dryRunFrom) {
  CheckSession s(lib, firmware);
  if (!before) {
    // Any message CheckAll raises is printed through the session's StderrReporter before
    // kExitCheck is returned.
    if (!krv::IsUsable(krv::CheckAll(s.ws))) return kExitCheck;
  } else {
    krv::CheckProblem problem;
    if (FirstNewProblem(lib, firmware, *before, problem)) {
      ShowCheckProblem(lib, problem);
      return kExitCheck;
    }
    // The check runs again here. Since no new problem was found, every problem left counts as one
    // the file had before.
    const size_t kept = LibraryProblems(lib, firmware).size();
    if (kept > 0)
      std::fprintf(stderr,
                   "krvtool: %s: %s with %zu problem%s it had before (see 'krvtool check %s "
                   "--all')\n",
                   krv::PrintableText(ShownPath(path)).c_str(),
                   dryRunFrom ? "would be written" : "written", kept, kept == 1 ? "" : "s",
                   krv::PrintableText(path).c_str());
  }
  if (dryRunFrom) {
    // A dry run stops after the check and the diff and builds no output bytes.
    ReportDifferences(krv::DiffLibraries(*dryRunFrom, lib, {}), false);
    return kExitOk;
  }
  std::vector<uint8_t> bytes;
  if (IsSyxName(path)) {
    const int made = SyxImage(lib, firmware, true, bytes);
    if (made != kExitOk) return made;
  } else {
    bytes = TrimmedLibraryImage(lib);
  }
  return WriteOutput(path, bytes) ? kExitOk : kExitFailure;
}

std::string ShippedPresetPath() {
  char exe[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from its length n; sizeof exe - 1
  // leaves room. On failure "./krvtool" makes the folder ".".
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string self = n > 0 ? std::string(exe, static_cast<size_t>(n)) : "./krvtool";
  const std::string folder = self.substr(0, self.find_last_of('/'));
  const std::string beside = folder + "/" + krv::kPresetFileName;
  const std::string installed = folder + "/../lib/krv-editor/" + krv::kPresetFileName;
  // The installed copy is used only when nothing is beside the binary and the installed file
  // exists; realpath removes the "..". Otherwise the path beside the binary is returned even if
  // missing, and the read reports that path.
  if (::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0) {
    char resolved[PATH_MAX];
    return ::realpath(installed.c_str(), resolved) ? std::string(resolved) : installed;
  }
  return beside;
}

}  // namespace krvtool
