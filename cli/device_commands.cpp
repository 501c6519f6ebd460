// krvtool's device commands: list the MIDI devices, read the device's identity, and
// back up, restore and verify the whole device with the editor's own transfers (Upload
// All, Download All), progress on stderr and Ctrl-C as the Cancel button.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "cli/session.h"
#include "device/answer_wait.h"
#include "device/link_clock.h"
#include "device/system_port.h"
#include "device/transfers.h"
#include "model/check.h"
#include "model/defaults.h"
#include "model/library_diff.h"
#include "model/printable_text.h"
#include "model/settings_file.h"
#include "model/startup_settings.h"

namespace krvtool {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
  g_interrupted = 1;
}
}  // namespace

bool Interrupted() {
  return g_interrupted != 0;
}

// A second Ctrl-C ends the program at once (SA_RESETHAND).
void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

void ListDevices(DeviceSession& s) {
  krv::ReadSettingsFile(krv::SettingsFilePath(std::getenv("HOME")), s.settings);
  // An empty direction is told by the command that needs it, not as the editor's box.
  krv::RecordingReporter quiet;
  krv::Workspace ws{s.library, s.editor, s.fields, quiet, s.progress};
  krv::DeviceLink link{ws, s.state, s.link.port, s.clock, s.view, s.panel, s.settings, s.devices};
  const bool progress = s.progress.enabled;
  s.progress.enabled = false;
  krv::ListMidiDevices(link);
  s.progress.enabled = progress;
  const std::string imageFolder = s.state.image.stateFolder;
  s.state = krv::LinkState{};
  s.state.image.stateFolder = imageFolder;
  // Without a stored choice, the first device rather than the editor's default second.
  if (s.settings.ReadInt(krv::key::kMidiInDev, -1) < 0 &&
      s.settings.ReadString(krv::key::kMidiInName, "").empty())
    s.devices.in.selection = s.devices.in.Empty() ? -1 : 0;
  if (s.settings.ReadInt(krv::key::kMidiOutDev, -1) < 0 &&
      s.settings.ReadString(krv::key::kMidiOutName, "").empty())
    s.devices.out.selection = s.devices.out.Empty() ? -1 : 0;
}

namespace {

// "0 NAME, 1 NAME #2, ...": the entries of a list, or those of `only`.
std::string Entries(const krv::MidiDeviceTable& table, const std::vector<int>& only) {
  std::string text;
  for (int i = 0; i < table.Count(); ++i) {
    if (!only.empty() && std::find(only.begin(), only.end(), i) == only.end()) continue;
    text += (text.empty() ? "" : ", ") + std::to_string(i) + " " +
            krv::PrintableText(table.names[static_cast<size_t>(i)]);
  }
  return text;
}

}  // namespace

int ChooseDevice(const char* command, const char* option, const char* direction,
                 krv::MidiDeviceTable& table, const std::string* text) {
  if (!text) return kExitOk;
  const auto choose = [&table](int i) {
    table.selection = i;
    table.missing.clear();  // the choice of this run, whatever the editor's was
    return kExitOk;
  };
  long index = 0;
  if (ParseInt(*text, 0, 1000, index)) {
    if (index < table.Count()) return choose(static_cast<int>(index));
    return UsageLine(command, std::string(option) + " " + *text + ": no MIDI " + direction +
                                  " device " + *text + " (devices: " + Entries(table, {}) + ")");
  }
  const std::string wanted = Lower(*text);
  std::vector<int> matches;
  for (int i = 0; i < table.Count(); ++i) {
    const std::string name = Lower(table.names[static_cast<size_t>(i)]);
    if (name == wanted) return choose(i);
    if (!wanted.empty() && name.find(wanted) != std::string::npos) matches.push_back(i);
  }
  if (matches.size() == 1) return choose(matches[0]);
  if (matches.size() > 1)
    return UsageLine(command, std::string(option) + " " + *text + ": names " +
                                  std::to_string(matches.size()) + " MIDI " + direction +
                                  " devices (" + Entries(table, matches) +
                                  "); give more of the name or the number");
  return UsageLine(command, std::string(option) + " " + *text + ": no MIDI " + direction +
                                " device with that name (devices: " + Entries(table, {}) + ")");
}

namespace {

// The devices of --in and --out (or the defaults); kExitOk or the exit code after the
// message.
int ChooseDevices(const char* command, const Options& o, DeviceSession& s) {
  ListDevices(s);
  if (s.devices.in.Empty()) return Fail("No MIDI In device detected");
  if (s.devices.out.Empty()) return Fail("No MIDI Out device detected");
  const int in = ChooseDevice(command, "--in", "In", s.devices.in, o.Value("--in"));
  if (in != kExitOk) return in;
  const int out = ChooseDevice(command, "--out", "Out", s.devices.out, o.Value("--out"));
  s.reporter.where = std::string(command) + ": " + s.devices.out.ChosenName();
  return out;
}

// The exit code after a transfer, with what went wrong said once.
int Outcome(const char* command, DeviceSession& s) {
  s.progress.Finish();
  if (Interrupted()) {
    Fail(std::string(command) + ": cancelled");
    return kExitInterrupted;
  }
  // The core reports the failure that ended the transfer; this is the count of it.
  if (s.state.failed && s.reporter.failures == 0) ++s.reporter.failures;
  // The emulator's memory file could not take what the device received (said once, when
  // it failed): the next run finds a device without it, so the command did not succeed.
  const krv::KorvaneEmulator* emulator = s.system.Emulator();
  if (emulator != nullptr && emulator->MemoryNotKept()) ++s.reporter.failures;
  if (s.reporter.failures > 0) return kExitFailure;
  if (s.reporter.checkFailures > 0) return kExitCheck;
  return kExitOk;
}

// Reads the device information, as "Connect to KRV ..." does: the versions then decide
// what the transfers and the check do. kExitOk or the exit code after the message.
int Connect(const char* command, DeviceSession& s) {
  krv::ConnectDevice(s.link);
  if (s.state.connected) return kExitOk;
  const int code = Outcome(command, s);
  return code == kExitOk ? kExitFailure : code;
}

const std::vector<OptionDef> kDeviceOptions = {{"--in", true}, {"--out", true}};

std::vector<OptionDef> TransferOptionDefs(bool json) {
  std::vector<OptionDef> known = {
      {"--in", true},          {"--out", true},    {"--groups", true},     {"--ignore-midi", false},
      {"--ignore-lcd", false}, {"--quiet", false}, {"--no-globals", false}};
  if (json) known.push_back({"--json", false});
  return known;
}

// The transfer flags into the session; false after a usage error.
bool ApplyTransferOptions(const char* command, const Options& o, DeviceSession& s) {
  if (!GroupSetOption(command, o, s.groups)) return false;
  s.editor.inputs.firstGroup = s.groups.front();
  s.editor.inputs.lastGroup = s.groups.back();
  s.editor.inputs.transfer.ignoreMidiProg = o.Has("--ignore-midi");
  s.editor.inputs.transfer.ignoreLcdProg = o.Has("--ignore-lcd");
  s.progress.enabled = !o.Has("--quiet");
  s.reporter.globals = !o.Has("--no-globals");
  return true;
}

// The plan of the progress display, once the device's firmware is known.
void PlanProgress(DeviceSession& s, bool upload) {
  int controls = 0;
  for (const auto& [first, last] : GroupRuns(s.groups))
    controls += krv::AllTransferControls(first, last);
  s.progress.Plan(
      s.reporter.globals ? krv::GlobalTransferFrames(s.editor.firmwareVersion, upload) : 0,
      controls);
}

// An "all" transfer over the groups of --groups: once per run of them, the globals (when
// they go) with the first run only. Stops at the first run that fails or is cancelled.
void EachGroupRun(DeviceSession& s, void (*transfer)(krv::DeviceLink&)) {
  const bool globals = s.reporter.globals;
  bool first = true;
  for (const auto& [from, to] : GroupRuns(s.groups)) {
    if (!first && (s.state.failed || Interrupted() || s.reporter.failures > 0)) break;
    s.editor.inputs.firstGroup = from;
    s.editor.inputs.lastGroup = to;
    s.reporter.globals = globals && first;
    transfer(s.link);
    first = false;
  }
  s.reporter.globals = globals;
}

// For every name listed both as an input and an output: what a Korvane answers there
// ("firmware 1.8\tserial 0-1234"), or "no answer". Each is a Connect of its own.
std::map<std::string, std::string> IdentifyDevices(DeviceSession& s) {
  std::map<std::string, std::string> found;
  krv::RecordingReporter quiet;
  krv::Workspace ws{s.library, s.editor, s.fields, quiet, s.progress};
  krv::DeviceLink link{ws, s.state, s.link.port, s.clock, s.view, s.panel, s.settings, s.devices};
  const krv::MidiDeviceList listed = s.devices;
  for (int i = 0; i < listed.in.Count(); ++i) {
    const std::string& name = listed.in.names[static_cast<size_t>(i)];
    const auto out = std::find(listed.out.names.begin(), listed.out.names.end(), name);
    if (out == listed.out.names.end()) continue;
    s.devices = listed;
    s.devices.in.selection = i;
    s.devices.out.selection = static_cast<int>(out - listed.out.names.begin());
    s.devices.in.missing.clear();
    s.devices.out.missing.clear();
    krv::ConnectDevice(link);
    using F = krv::DeviceField;
    found[name] = s.state.connected ? "firmware " + s.panel.Field(F::Firmware) + "\tserial " +
                                          s.panel.Field(F::Serial)
                                    : std::string("no answer");
    s.state.connected = false;
  }
  s.devices = listed;
  return found;
}

int RunDevice(const Args& args) {
  if (args.empty()) return UsageError("device", "missing arguments");
  const std::string& what = args[0];
  const Args rest(args.begin() + 1, args.end());
  Options o;
  DeviceSession s("device");
  s.progress.enabled = false;
  if (what == "list") {
    if (!ParseOptions("device", rest, {{"--identify", false}, {"--json", false}}, 0, 0, o))
      return kExitUsage;
    ListDevices(s);
    const bool identify = o.Has("--identify");
    const std::map<std::string, std::string> identities =
        identify ? IdentifyDevices(s) : std::map<std::string, std::string>{};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const auto print = [&](const char* direction, const krv::MidiDeviceTable& table) {
      for (int i = 0; i < table.Count(); ++i) {
        const std::string& name = table.names[static_cast<size_t>(i)];
        // A unit answers through its input and its output together: both entries say it.
        const auto found = identities.find(name);
        const std::string identity = found == identities.end() ? std::string("-") : found->second;
        if (o.Has("--json")) {
          nlohmann::ordered_json item;
          item["index"] = i;
          item["direction"] = direction;
          item["name"] = name;
          item["default"] = i == table.EffectiveIndex();
          if (identify) {
            const auto tab = identity.find("\tserial ");
            if (tab != std::string::npos) {
              item["firmware"] = identity.substr(std::string("firmware ").size(),
                                                 tab - std::string("firmware ").size());
              item["serial"] = identity.substr(tab + std::string("\tserial ").size());
            } else {
              item["answer"] = identity;
            }
          }
          list.push_back(item);
          continue;
        }
        std::printf("%d\t%s\t%s%s%s\n", i, direction, krv::PrintableText(name).c_str(),
                    identify ? ("\t" + identity).c_str() : "",
                    i == table.EffectiveIndex() ? "\tdefault" : "");
      }
    };
    print("in", s.devices.in);
    print("out", s.devices.out);
    if (o.Has("--json")) PrintJson(list);
    return kExitOk;
  }
  if (what == "info") {
    std::vector<OptionDef> known = kDeviceOptions;
    known.push_back({"--json", false});
    if (!ParseOptions("device", rest, known, 0, 0, o)) return kExitUsage;
    const int chosen = ChooseDevices("device", o, s);
    if (chosen != kExitOk) return chosen;
    s.reporter.showNotices = true;
    const int connected = Connect("device info", s);
    if (connected != kExitOk) return connected;
    using F = krv::DeviceField;
    if (o.Has("--json")) {
      nlohmann::ordered_json info;
      info["in"] = s.devices.in.ChosenName();
      info["out"] = s.devices.out.ChosenName();
      info["firmware"] = s.panel.Field(F::Firmware);
      info["hardware"] = s.panel.Field(F::Hardware);
      info["date"] = s.panel.Field(F::Year) + "-" + s.panel.Field(F::Month);
      info["serial"] = s.panel.Field(F::Serial);
      PrintJson(info);
      return kExitOk;
    }
    std::printf("in\t%s\nout\t%s\nfirmware\t%s\nhardware\t%s\ndate\t%s-%s\nserial\t%s\n",
                s.devices.in.ChosenName().c_str(), s.devices.out.ChosenName().c_str(),
                s.panel.Field(F::Firmware).c_str(), s.panel.Field(F::Hardware).c_str(),
                s.panel.Field(F::Year).c_str(), s.panel.Field(F::Month).c_str(),
                s.panel.Field(F::Serial).c_str());
    return kExitOk;
  }
  return UsageError("device", what + ": not list or info");
}

// Upload All into a library that starts as New's (or, with `fresh` false, into the one
// already read): the globals, then every control of the group range. kExitOk or the exit
// code after the message.
int ReadBack(const char* command, DeviceSession& s, bool fresh = true) {
  if (fresh) krv::NewLibrary(s.library);
  PlanProgress(s, true);
  EachGroupRun(s, krv::UploadAll);
  return Outcome(command, s);
}

// True when the transfer options leave part of the device unread: a group range, records or
// texts ignored, the globals left out.
bool PartialReceive(const DeviceSession& s) {
  return s.groups.size() != static_cast<size_t>(krv::kGroupCount) ||
         s.editor.inputs.transfer.ignoreMidiProg || s.editor.inputs.transfer.ignoreLcdProg ||
         !s.reporter.globals;
}

int RunReceive(const Args& args) {
  Options o;
  std::vector<OptionDef> known = TransferOptionDefs(false);
  known.push_back({"--force", false});
  if (!ParseOptions("receive", args, known, 1, 1, o)) return kExitUsage;
  DeviceSession s("receive");
  if (!ApplyTransferOptions("receive", o, s)) return kExitUsage;
  // A partial receive written as a whole library would hold empty controls where the device
  // was not read, and a later send would erase them on the device: it goes into the library
  // OUT already holds, and makes a new one only when asked to.
  const std::string& out = o.positional[0];
  // A library only: the partial receive's --force does not make it write over a file whose
  // name says it is something else.
  if (const int refused = RefuseOutput("receive", out, kLibraryKinds, {}, false, false))
    return refused;
  const bool toStandardOutput = out == "-";  // holds no library to receive into
  bool fresh = true;
  if (PartialReceive(s)) {
    struct stat st {};
    if (!toStandardOutput && ::stat(out.c_str(), &st) == 0) {
      if (!ReadLibraryInput(out, s.library)) return kExitFailure;
      fresh = false;
    } else if (!o.Has("--force")) {
      return Fail("receive: " +
                  (toStandardOutput ? std::string("standard output holds no library")
                                    : out + " does not exist") +
                  ": a partial receive (--groups, --ignore-midi, --ignore-lcd or --no-globals) "
                  "goes into an existing library; give --force to make a new one whose other "
                  "controls are empty");
    }
  }
  int code = ChooseDevices("receive", o, s);
  if (code == kExitOk) code = Connect("receive", s);
  if (code == kExitOk) code = ReadBack("receive", s, fresh);
  if (code != kExitOk) return code;
  return WriteLibraryOutput(o.positional[0], s.library, s.editor.firmwareVersion);
}

int RunSend(const Args& args) {
  Options o;
  std::vector<OptionDef> known = TransferOptionDefs(false);
  known.push_back({"--changed", false});
  known.push_back({"--dry-run", false});
  known.push_back({"--read-first", false});
  if (!ParseOptions("send", args, known, 1, 1, o)) return kExitUsage;
  DeviceSession s("send");
  if (!ApplyTransferOptions("send", o, s)) return kExitUsage;
  if (o.Has("--read-first"))
    s.editor.inputs.transfer.readFirst = krv::TransferOptions::ReadFirst::Always;
  if (!ReadLibraryInput(o.positional[0], s.library)) return kExitFailure;
  int code = ChooseDevices("send", o, s);
  if (code == kExitOk) code = Connect("send", s);
  if (code != kExitOk) return code;
  // The check of a save, for the device's firmware and the group range, before anything
  // is sent: Download All would stop at the first bad control, half sent.
  s.editor.inputs.typedTempo.reset();
  for (const auto& [first, last] : GroupRuns(s.groups)) {
    s.editor.inputs.firstGroup = first;
    s.editor.inputs.lastGroup = last;
    if (!krv::IsUsable(krv::CheckAll(s.ws))) return kExitCheck;
  }
  if (o.Has("--dry-run") && !o.Has("--changed"))
    return UsageError("send", "--dry-run lists what --changed would send: give both");
  if (o.Has("--changed")) {
    const auto sendAll = [&s] {
      PlanProgress(s, false);
      EachGroupRun(s, krv::DownloadAll);
    };
    return SendChanges(s, o.Has("--dry-run"), sendAll, [&s] { return Outcome("send", s); });
  }
  PlanProgress(s, false);
  EachGroupRun(s, krv::DownloadAll);
  return Outcome("send", s);
}

int RunVerify(const Args& args) {
  Options o;
  if (!ParseOptions("verify", args, TransferOptionDefs(true), 1, 1, o)) return kExitUsage;
  DeviceSession s("verify");
  if (!ApplyTransferOptions("verify", o, s)) return kExitUsage;
  Session file;
  if (!file.Read(o.positional[0])) return kExitTrouble;
  int code = ChooseDevices("verify", o, s);
  if (code == kExitOk) code = Connect("verify", s);
  if (code == kExitOk) code = ReadBack("verify", s);
  // Whatever kept the device from being read back, it could not be compared.
  if (code == kExitInterrupted || code == kExitUsage) return code;
  if (code != kExitOk) return kExitTrouble;
  // What the transfers carried: the range's groups (the transport buttons with group 0),
  // records and texts unless ignored, the globals; not the bytes the device does not keep.
  krv::DiffOptions options;
  options.groups = s.groups;
  options.transport = s.groups.front() == 0;
  options.records = !s.editor.inputs.transfer.ignoreMidiProg;
  options.lcdTexts = !s.editor.inputs.transfer.ignoreLcdProg;
  options.globals = s.reporter.globals;
  options.unnamedBytes = false;
  return ReportDifferences(krv::DiffLibraries(file.library, s.library, options), o.Has("--json"));
}

}  // namespace

int WithConnectedDevice(const char* command, const Options& o,
                        const std::function<int(krv::DeviceLink&)>& work) {
  DeviceSession s(command);
  s.progress.enabled = false;
  int code = ChooseDevices(command, o, s);
  if (code == kExitOk) code = Connect(command, s);
  if (code != kExitOk) return code;
  return work(s.link);
}

namespace {

const Registration kDevice{
    {"device", "list [--identify] [--json] | info [--in DEV] [--out DEV] [--json]",
     "list the MIDI devices (list) or read the device's identity (info)",
     "  list                  one line per device: its number, in|out, its name (devices of\n"
     "                        the same name numbered 'NAME #2', ...), 'default' on the device\n"
     "                        used without --in or --out\n"
     "  --identify            and after each name, the firmware and serial of the Korvane\n"
     "                        answering there ('-' for a device that is only an input or an\n"
     "                        output, 'no answer' when none answers; 5 s per device)\n"
     "  info                  firmware, hardware, date of manufacture and serial number\n"
     "  --json                a JSON array of the devices (index, direction, name, default,\n"
     "                        and firmware and serial or answer), or a JSON object of info\n"
     "  --in DEV, --out DEV   a number of 'device list', a device's name or a part of it\n"
     "                        (any case) that only one device has\n"
     "with KRV_EMULATOR set, the built-in emulator is listed after the system's devices\n",
     "krvtool device list --identify", &RunDevice}};

// The options of the three transfers, for their help.
#define KRV_DEVICE_OPTIONS                                                                   \
  "  --in DEV, --out DEV   the MIDI devices: a number of 'device list', a name or a part\n"  \
  "                        of one; by default the editor's last choice, else the first\n"    \
  "  --groups GROUPS      only these groups: 2, 0-3,5 or all (all); the transport buttons\n" \
  "                        go with 0\n"                                                      \
  "  --ignore-midi         no control records\n"                                             \
  "  --ignore-lcd          no LCD texts\n"                                                   \
  "  --no-globals          not the global parameters, group names and user curves\n"         \
  "  --quiet               no progress on stderr (a bar on a terminal, else lines)\n"

const Registration kReceive{
    {"receive", "OUT.krv [DEVICE OPTIONS]",
     "Upload All from the device into a new library (globals too, unless --no-globals)",
     KRV_DEVICE_OPTIONS
     "  --force               with a partial receive (--groups, --ignore-midi, --ignore-lcd,\n"
     "                        --no-globals) and no OUT yet: make a new library whose other\n"
     "                        controls are empty; an existing OUT takes what was read, the\n"
     "                        rest of it kept\n"
     "OUT.syx gets the frames of Download All, any other name a library file; a name of\n"
     "another kind of file (.txt, .json, ...) is refused (exit 2)\n"
     "a failed exchange (exit 1) or Ctrl-C (exit 130) ends the transfer; OUT is not written;\n"
     "data that fail the check are not written either (exit 3)\n",
     "krvtool receive backup.krv --in emulator --out emulator", &RunReceive}};

const Registration kSend{
    {"send", "LIB.krv [DEVICE OPTIONS] [--changed [--dry-run]] [--read-first]",
     "Download All of a library to the device (globals too, unless --no-globals)",
     KRV_DEVICE_OPTIONS
     "  --changed             only what differs from the image of what the device holds\n"
     "                        (kept by every transfer); first the global addresses and a\n"
     "                        few records are read: when the device does not hold what the\n"
     "                        image says (another computer changed it), or there is no\n"
     "                        image, one line says so and everything goes\n"
     "  --dry-run             with --changed: list what would go, one item a line; send\n"
     "                        nothing\n"
     "  --read-first          with no image of the device yet, read it whole first and\n"
     "                        keep it as a backup ('krvtool backups')\n"
     "the image the send replaces is kept as a dated backup ('krvtool backups list');\n"
     "a library that fails the check for the device's firmware is not sent (exit 3);\n"
     "a failed exchange (exit 1) or Ctrl-C (exit 130) ends the transfer\n",
     "krvtool send my.krv --in emulator --out emulator", &RunSend}};

const Registration kVerify{
    {"verify", "LIB.krv [DEVICE OPTIONS] [--json]",
     "read the device back and show how it differs from a library",
     KRV_DEVICE_OPTIONS
     "  --json                the differences as a JSON array, as diff --json prints them\n"
     "one line per difference: PLACE: FIELD: LIB -> DEVICE\n",
     "krvtool verify my.krv --in emulator --out emulator", &RunVerify}};

}  // namespace
}  // namespace krvtool
