#pragma once
// The tool's command table, its exit codes, its option parser and its one error style.
// Each cli/*.cpp registers its commands with a static Registration, so adding a command
// never touches the others.
//
// Errors go to stderr as one line: "krvtool: " + what failed + the path + the reason.

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "files/library_json.h"
#include "files/output_file.h"
#include "files/preset_library.h"
#include "model/check.h"
#include "model/hex_text.h"
#include "model/library.h"
#include "model/reporter.h"
#include "model/version.h"

namespace krvtool {

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* synopsis;  // the arguments after the name: "LIB.krv [--all]"
  const char* summary;   // what it does, one line
  std::string details;   // option and argument lines, each ending in "\n"; may be ""
  const char* example;   // a command line a user can type
  int (*run)(const Args& args);
};

std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

struct Registration {
  explicit Registration(const Command& c) { Commands().push_back(c); }
};

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // I/O, device, differences found
constexpr int kExitUsage = 2;    // wrong arguments or options
constexpr int kExitCheck = 3;    // the library fails the parameter check
// diff and verify, as diff(1) and cmp(1): 1 they differ, 2 they could not be compared.
constexpr int kExitDiffers = 1;
constexpr int kExitTrouble = 2;
// A transfer ended by Ctrl-C, as a shell reports a program that SIGINT ended.
constexpr int kExitInterrupted = 130;

// The firmware every command assumes unless --firmware says otherwise: the latest.
constexpr krv::Version kDefaultFirmware = krv::kLatestFirmware;
// What the help texts say of --firmware: "1.0 to 1.8; 1.8" (the range; the default).
std::string FirmwareHelpText();

// Before a command writes `output`: a usage error (kExitUsage, one line, nothing written)
// when it is the same file as one of `inputs`, or when its name says another kind of file
// than the kinds `writes` (unless `force`: --force writes it anyway; a command whose --force
// means something else passes `forceOffered` false, and its message offers none); else
// kExitOk.
int RefuseOutput(const char* command, const std::string& output,
                 const std::vector<krv::FileKind>& writes, const std::vector<std::string>& inputs,
                 bool force, bool forceOffered = true);
// The same-file half alone, for a file edited in place beside other inputs.
int RefuseSameFile(const char* command, const std::string& output,
                   const std::vector<std::string>& inputs);
// What the help of a writing command says of its --force, and of an OUT that is an input.
extern const char kForceHelp[];
extern const char kSameFileHelp[];
// What a command writing a library writes: a library, or the frames of Download All for a
// name ending in .syx (see WriteLibraryOutput).
extern const std::vector<krv::FileKind> kLibraryKinds;

// Prints "krvtool: " + text and returns kExitFailure.
int Fail(const std::string& text);
// "krvtool: cannot VERB PATH: REASON" from errno (or the given reason), kExitFailure.
int FailFile(const char* verb, const std::string& path);
int FailFile(const char* verb, const std::string& path, const std::string& reason);
// Flushes standard output. False when anything printed could not be written, after
// "cannot write standard output: REASON" (printed once, whoever found the failure).
bool FinishStandardOutput();
// "krvtool: COMMAND: TEXT (see 'krvtool help COMMAND')", kExitUsage. A text with a hint of
// its own ("did you mean ...?", "(see '...')") gets no second one.
int UsageError(const char* command, const std::string& text);
// "krvtool: COMMAND: TEXT", kExitUsage: for a text that lists the choices itself.
int UsageLine(const char* command, const std::string& text);
// The usage block of `help COMMAND` and `COMMAND --help`.
void PrintCommandHelp(const Command& c, FILE* out);

// Parsed command line of one command. Options are "--name VALUE", "--name=VALUE" or a
// bare "--flag"; "-" is an argument (stdin or stdout), "--" ends the options.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  bool Has(const std::string& name) const { return flags.count(name) || values.count(name); }
  const std::string* Value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
  }
};

struct OptionDef {
  const char* name;  // "--firmware"
  bool takesValue;
};

// Parses `args` for `command`: only the options listed, between minArgs and maxArgs
// positional arguments. False after a usage error was printed.
bool ParseOptions(const char* command, const Args& args, const std::vector<OptionDef>& known,
                  size_t minArgs, size_t maxArgs, Options& o);
// --firmware X.Y (kFirstFirmware to kLatestFirmware); kDefaultFirmware when absent. False after a
// usage error.
bool FirmwareOption(const char* command, const Options& o, krv::Version& firmware);
// The groups of an option as set and get take GROUP: "2", "0-3,5", "all" (krv::ParseGroupList);
// every group when the option is absent. In ascending order, each once. False after a usage
// error ("--groups 21: not a group (0 to 20)").
bool GroupSetOption(const char* command, const Options& o, std::vector<int>& groups,
                    const char* option = "--groups");
// What help texts say of such a set: "2, 0-3,5 or all (groups 0 to 20)".
std::string GroupSetHelpText();
// The runs of consecutive groups of an ascending list: 0-3,5 gives {0, 3} and {5, 5}.
std::vector<std::pair<int, int>> GroupRuns(const std::vector<int>& groups);
// --groups as GroupSetOption reads it, for a command that works on one run of groups: a set
// of several runs is refused. The whole range when absent.
bool GroupsOption(const char* command, const Options& o, int& first, int& last);
// One control an edit acts on. A transport button is one place, whatever the group.
struct EditPlace {
  int group = 0;
  int control = 0;
};
// GROUP and CONTROL as the edits take them, each a number, a name, a range, "all" or a comma
// list (krv::ParseGroupList, krv::ParseControlList): every place they name, in order, each
// once (a transport button once, in the first group named). False with `error` ("GROUP 21:
// not a group (0 to 20)", "CONTROL 'x': no such control (0 to 66 or a name)").
bool ParsePlaces(const std::string& groups, const std::string& controls,
                 std::vector<EditPlace>& places, std::string& error);
// "group 3, Slider 0 (col 0)", or "transport, Play button" (no group: there is one of each).
std::string PlaceText(int group, int control);
// A whole number in [min, max] as every number of the program is read
// (krv::ParseWholeNumber: digits with an optional '-', no blank, no '+'); false for
// anything else.
bool ParseInt(const std::string& text, long min, long max, long& value);

// Message boxes of the core become "krvtool: TEXT" lines on stderr (a check failure as
// "krvtool: check failed: ..."), lines joined by "; ". Questions are answered Yes/Ok.
class StderrReporter : public krv::Reporter {
 public:
  krv::MessageAnswer Report(const krv::Message& message) override;
  int shown = 0;
  // When set, every message is about this file: "krvtool: FILE: TEXT".
  std::string file;
};
// A data file as messages name it: "standard input" for "-".
std::string ShownPath(const std::string& path);
// One line of a multi-line message.
std::string OneLine(const std::string& text);

// Data files: "-" is stdin for reading and stdout for writing.
// Reads at most maxBytes (maxBytes + 1 tells a longer file); false after FailFile.
bool ReadInput(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);
// Reads a preset library ("-": stdin), refusing what is not one ("not a preset library");
// false after the error was printed.
bool ReadPresetInput(const std::string& path, krv::PresetImage& image);
// Writes through the core's atomic writer (stdout directly); false after FailFile.
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes);
// How a library file was read.
struct LibraryRead {
  krv::Version firmware = kDefaultFirmware;  // of the device a .syx was meant for
  bool fromDevice = false;  // set for a .syx of Download All: what a device would hold
};
// Reads a library file, or a .syx of Download All (known by its first byte, F0): refuses
// what is neither ("not a Korvane library (N bytes)"), notes a conversion on stderr.
// False after the error was printed. Messages name the file `shownAs` when it is given.
bool ReadLibraryInput(const std::string& path, krv::Library& lib, const std::string& shownAs = "",
                      LibraryRead* how = nullptr);
// The same on a file's bytes already read (named `path` in messages).
bool LibraryFromBytes(const std::string& path, const std::vector<uint8_t>& image, krv::Library& lib,
                      LibraryRead* how = nullptr);
// True when the name ends in .syx (any case): such an output gets the frames of Download
// All, any other the current library layout.
bool IsSyxName(const std::string& path);
// The frames Download All sends for the library (with or without the global frames), as
// one .syx image; kExitOk, or kExitCheck / kExitFailure after the message.
// With `groups` (ascending), only the controls of those groups, a run of them at a time.
int SyxImage(krv::Library& lib, krv::Version firmware, bool globals, std::vector<uint8_t>& bytes,
             const std::vector<int>* groups = nullptr);
// The check of a save, then the library written in the form its name asks for (see
// IsSyxName). kExitOk, kExitCheck (the check's message printed) or kExitFailure.
// With `before` (the problems the library had when it was read) an edit is refused only
// for a problem it brings in: a control that failed before may fail still, and a note on
// stderr says that the file keeps such problems.
// With `dryRunFrom`, nothing is written: after the same check, the differences from that
// library (the one read) are printed on stdout as diff prints them.
// The library file image the tool writes: its texts ended by zeros, not by the spaces the
// device pads them with, so that a library reads the same bytes whichever way it came.
std::vector<uint8_t> TrimmedLibraryImage(const krv::Library& lib);
int WriteLibraryOutput(const std::string& path, krv::Library& lib, krv::Version firmware,
                       const std::vector<krv::CheckProblem>* before = nullptr,
                       const krv::Library* dryRunFrom = nullptr);
// Reports a problem the check found as a failed save does ("krvtool: [WHERE: ]check failed:
// Group G - Control C (NAME): MESSAGE"); `where` names the file or row that caused it.
void ShowCheckProblem(const krv::Library& lib, const krv::CheckProblem& problem,
                      const std::string& where = "");
// The first problem of `lib` that `before` does not have (see WriteLibraryOutput); false
// when there is none.
bool FirstNewProblem(krv::Library& lib, krv::Version firmware,
                     const std::vector<krv::CheckProblem>& before, krv::CheckProblem& problem);
// The problems the check finds in a library, for WriteLibraryOutput's `before`.
std::vector<krv::CheckProblem> LibraryProblems(krv::Library& lib, krv::Version firmware);
// Where a problem is: "group G, NAME", "transport, NAME" or "globals"; the message alone.
struct ProblemPlace {
  bool atControl = false;
  int group = 0;
  int control = 0;
  std::string place;
  std::string message;
};
ProblemPlace PlaceOfProblem(const krv::Library& lib, const krv::CheckProblem& problem);
// The file of the shipped preset library: beside krvtool (the build), else where the
// package installs it (../lib/krv-editor/ from krvtool's folder); the first that exists.
std::string ShippedPresetPath();

// Prints a JSON value on stdout as every --json of the tool does: indented by two, one
// line feed after it, a text that is no UTF-8 shown with replacement characters.
void PrintJson(const nlohmann::ordered_json& value);

// Texts of the library in JSON, as dump writes them (files/library_json.h).
using krv::TextFromJson;
using krv::TextToJson;
// The text in lower case (ASCII), for matching names in any case.
std::string Lower(std::string text);
// A name as the tool compares names a user types: in lower case, the words the editor's
// own names misspell ("Arppeggio", "CC#74:Brigthness") spelt right, so that a name is
// found by either spelling.
std::string TypedName(const std::string& text);

// Records and frames as the tool prints and reads them: the core's hexadecimal text.
inline std::string ToHex(const unsigned char* data, size_t size) {
  return krv::FormatHex(data, size);
}
inline bool FromHex(const std::string& text, std::vector<unsigned char>& out) {
  return krv::ParseHex(text, out);
}

}  // namespace krvtool
