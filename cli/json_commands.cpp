// krvtool dump and load: a library as JSON and back, through the core's reader and
// writer (files/library_json.h).

#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "cli/session.h"
#include "files/library_json.h"

namespace krvtool {
namespace {

// Exactly one LIB; --decoded is passed to LibraryToJson.
int RunDump(const Args& args) {
  Options o;
  if (!ParseOptions("dump", args, {{"--decoded", false}}, 1, 1, o)) return kExitUsage;
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  std::cout << krv::LibraryToJson(s.library, o.Has("--decoded")) << "\n";
  // flush() returns the stream, whose state tells whether every byte of the JSON was written.
  return std::cout.flush() ? kExitOk : FailFile("write", "-");
}

// Both paths are needed; the firmware is set before parsing because LibraryFromJson depends on it.
int RunLoad(const Args& args) {
  Options o;
  if (!ParseOptions("load", args, {{"--firmware", true}, {"--force", false}}, 2, 2, o))
    return kExitUsage;
  Session s;
  if (!FirmwareOption("load", o, s.editor.firmwareVersion)) return kExitUsage;
  const std::string& in = o.positional[0];
  // Checked before the input is read; the input path is passed so OUT cannot overwrite it.
  if (const int refused =
          RefuseOutput("load", o.positional[1], kLibraryKinds, {in}, o.Has("--force")))
    return refused;
  std::vector<uint8_t> text;
  // 16 << 20 is 16,777,216 bytes.
  constexpr size_t kMaxJson = 16 << 20;  // a decoded dump is about 1.5 MB
  // One byte more than the limit is read, so a longer input shows itself: exactly 16,777,216 bytes
  // pass, and one more is refused.
  if (!ReadInput(in, kMaxJson + 1, text)) return kExitFailure;
  if (text.size() > kMaxJson) return FailFile("read", in, "longer than 16 MB");
  // The JSON is parsed into a fresh library, so no state of an earlier one remains.
  krv::NewLibrary(s.library);
  std::string error;
  // On failure, `error` holds the message that FailFile prints with the input's name.
  if (!krv::LibraryFromJson(reinterpret_cast<const char*>(text.data()), text.size(),
                            s.editor.firmwareVersion, s.library, error))
    return FailFile("read", in, error);
  // Write returns the exit code itself, including 3 when the library fails the parameter check.
  return s.Write(o.positional[1]);
}

const Registration kDump{
    {"dump", "LIB.krv [--decoded]", "print the library as JSON",
     "  --decoded   add every field by name, the control names and the\n"
     "              group names without padding\n"
     "each byte of a text is the character of its number (byte E9 is U+00E9)\n",
     "krvtool dump --decoded my.krv | jq '.groups[0].controls[3].fields'", &RunDump}};
const Registration kLoad{{"load", "IN.json OUT.krv [--firmware X.Y] [--force]",
                          "write a library from the JSON of dump (named fields win over the hex)",
                          std::string(kForceHelp) + kSameFileHelp +
                              "every key dump writes is needed and no other is taken; a name or a\n"
                              "label must agree with what it names, midiLength with midiString;\n"
                              "values outside what set and set-global take are refused (exit 1);\n"
                              "the library is checked as a save checks it; exits 3 when it fails\n",
                          "krvtool load edited.json my.krv", &RunLoad}};

}  // namespace
}  // namespace krvtool
