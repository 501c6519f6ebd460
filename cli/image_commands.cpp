// krvtool's commands on the image of what the device holds: status (the device, its
// image and how a library differs from it), send --changed, and the backups that every
// overwriting transfer keeps.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "device/answer_wait.h"
#include "device/device_image.h"
#include "device/global_sequence.h"
#include "device/transfers.h"
#include "files/file_ops.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "model/place_list.h"

namespace krvtool {
namespace {

// getenv returns null for an unset variable; both values are passed on as they are, and
// ProgramStateFolder chooses between them.
std::string StateFolder() {
  return krv::ProgramStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// "records 3, texts 0, names 0, globals 1".
std::string CountText(const krv::ImageDifferenceCount& n) {
  return "records " + std::to_string(n.records) + ", texts " + std::to_string(n.texts) +
         ", names " + std::to_string(n.names) + ", globals " + std::to_string(n.globals);
}

// --in and --out take a value; --json is a flag.
const std::vector<OptionDef> kStatusOptions = {{"--in", true}, {"--out", true}, {"--json", false}};

// The library is read before any connection, so a bad file fails without touching the device. The
// image is loaded for the connected device's identity, and every line, or the JSON object, comes
// from the `out` values in the order they were set.
int RunStatus(const Args& args) {
  Options o;
  if (!ParseOptions("status", args, kStatusOptions, 0, 1, o)) return kExitUsage;
  krv::Library lib;
  if (!o.positional.empty() && !ReadLibraryInput(o.positional[0], lib)) return kExitFailure;
  const std::string folder = StateFolder();
  return WithConnectedDevice("status", o, [&](krv::DeviceLink& link) {
    const krv::DeviceIdentity& id = link.state.deviceInfo;
    const std::string serial = krv::DeviceSerialText(id);
    krv::DeviceImage image;
    const krv::ImageLoad load = krv::LoadDeviceImage(folder, id, image);
    // Name and value pairs, printed as NAME<tab>VALUE lines or as one JSON object.
    nlohmann::ordered_json out;
    // Holds one "%d.%d" of two ints (at most 23 characters) or the date form.
    char text[32];
    out["serial"] = serial;
    // The first two identity bytes give the firmware, so bytes 1 and 4 print "1.4"; the next two
    // give the hardware in the same way.
    std::snprintf(text, sizeof text, "%d.%d", id[0], id[1]);
    out["firmware"] = text;
    std::snprintf(text, sizeof text, "%d.%d", id[2], id[3]);
    out["hardware"] = text;
    std::snprintf(text, sizeof text, "20%02d-%02d", id[4], id[5]);
    out["date"] = text;
    // Zero when no image was loaded, so JSON still has a number for `known`.
    const size_t known = load == krv::ImageLoad::Loaded ? image.known.count() : 0;
    if (load == krv::ImageLoad::Loaded)
      out["image"] = krv::DeviceImagePath(folder, serial);
    else
      out["image"] =
          load == krv::ImageLoad::Damaged ? "none (damaged or of another firmware)" : "none";
    out["known"] = known;
    out["items"] = krv::kImageItemCount;
    out["backups"] = krv::ListDeviceBackups(folder, serial).size();
    if (!o.positional.empty()) {
      // Without a loaded image, the library is compared with an image that knows nothing of the
      // device.
      if (load != krv::ImageLoad::Loaded) image = krv::EmptyDeviceImage(id);
      krv::ChangeScope scope;
      // Only the firmware is set; the other scope fields keep their defaults.
      scope.firmware = link.ws.editor.firmwareVersion;
      const auto items = krv::ChangedItems(lib, image, scope);
      const krv::ImageDifferenceCount n = krv::CountChanges(items, image);
      out["records"] = n.records;
      out["texts"] = n.texts;
      out["names"] = n.names;
      out["globals"] = n.globals;
      out["unknown"] = n.unknown;
    }
    // JSON prints every key, including `items` and the raw `known` count, which the text form
    // merges into one line.
    if (o.Has("--json")) {
      PrintJson(out);
      return FinishStandardOutput() ? kExitOk : kExitFailure;
    }
    for (const auto& [name, value] : out.items()) {
      // `items` is printed only as part of the `known` line.
      if (name == "items") continue;
      // Without a loaded image, there is no `known` line.
      if (name == "known" && load != krv::ImageLoad::Loaded) continue;
      if (name == "known") {
        // What the image lacks is what was never read from the device or written to it.
        std::printf("known\t%zu of %d items%s\n", known, krv::kImageItemCount,
                    known == static_cast<size_t>(krv::kImageItemCount)
                        ? ""
                        : (": " + std::to_string(krv::kImageItemCount - known) +
                           " items were never read or written")
                              .c_str());
        continue;
      }
      // Strings print bare; numbers print through dump().
      std::printf("%s\t%s\n", name.c_str(),
                  value.is_string() ? value.get<std::string>().c_str() : value.dump().c_str());
    }
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  });
}

// The backup of `serial` called `name` ("latest": the newest); empty when there is none.
std::string BackupOf(const std::string& folder, const std::string& serial,
                     const std::string& name) {
  // The last entry of the list is taken as the newest, for "latest".
  const std::vector<std::string> kept = krv::ListDeviceBackups(folder, serial);
  if (name == "latest" && !kept.empty()) return kept.back();
  for (const std::string& path : kept)
    if (path.substr(path.find_last_of('/') + 1) == name + ".krv") return path;
  return "";
}

// The backup a name of 'backups list' gives: "SERIAL/NAME", or NAME alone (a date, or
// "latest") when one serial has it. Empty after the message, with the exit code in `code`.
std::string FindBackup(const std::string& folder, const std::string& wanted, int& code) {
  // Every empty return below is a usage error, so the code is set once before the first one.
  code = kExitUsage;
  const size_t slash = wanted.find('/');
  // SERIAL/NAME looks in that serial's backups only.
  if (slash != std::string::npos) {
    const std::string path = BackupOf(folder, wanted.substr(0, slash), wanted.substr(slash + 1));
    if (path.empty())
      UsageError("backups", "no backup " + wanted + " (see 'krvtool backups list')");
    return path;
  }
  std::vector<std::string> serials;
  std::string found;
  // Every serial is searched, so a name shared by several devices is reported instead of one being
  // picked.
  for (const std::string& serial : krv::ListImageSerials(folder)) {
    const std::string path = BackupOf(folder, serial, wanted);
    if (path.empty()) continue;
    serials.push_back(serial + "/" + wanted);
    found = path;
  }
  // Exactly one match returns its path; none, or more than one, prints a message and returns
  // empty.
  if (serials.size() == 1) return found;
  if (serials.empty())
    UsageError("backups", "no backup " + wanted + " (see 'krvtool backups list')");
  else
    UsageError("backups", wanted + ": backups of " + std::to_string(serials.size()) +
                              " devices have that name (" + krv::JoinedAsChoice(serials) +
                              "); give SERIAL/NAME");
  return "";
}

int RunBackups(const Args& args) {
  if (args.empty()) return UsageError("backups", "missing arguments");
  const std::string folder = StateFolder();
  // The options after the subcommand word.
  const Args rest(args.begin() + 1, args.end());
  Options o;
  if (args[0] == "list") {
    if (!ParseOptions("backups", rest, {{"--json", false}}, 0, 1, o)) return kExitUsage;
    const std::vector<std::string> serials =
        o.positional.empty() ? krv::ListImageSerials(folder) : o.positional;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& serial : serials)
      for (const std::string& path : krv::ListDeviceBackups(folder, serial)) {
        std::string name = path.substr(path.find_last_of('/') + 1);
        // Removes the four-character file extension, leaving the name that `restore` takes.
        name.resize(name.size() - 4);  // ".krv"
        if (o.Has("--json"))
          list.push_back({{"serial", serial}, {"name", name}, {"file", path}});
        else
          std::printf("%s/%s\t%s\n", serial.c_str(), name.c_str(), path.c_str());
      }
    // The array is printed once after the loop: "[]" when there are no backups.
    if (o.Has("--json")) PrintJson(list);
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  }
  if (args[0] == "restore") {
    // Exactly two positionals: the backup name and OUT.
    if (!ParseOptions("backups", rest, {{"--force", false}}, 2, 2, o)) return kExitUsage;
    // The backup is a library file, byte for byte: not a .syx either.
    if (const int refused = RefuseOutput("backups", o.positional[1], {krv::FileKind::Library}, {},
                                         o.Has("--force")))
      return refused;
    int code = kExitOk;
    const std::string path = FindBackup(folder, o.positional[0], code);
    if (path.empty()) return code;
    // Refuses an OUT that is the backup file itself.
    if (const int refused = RefuseSameFile("backups", o.positional[1], {path})) return refused;
    // The backup, once it is known to be a library, with its texts as every library the
    // tool writes holds them (the device pads them with spaces).
    std::vector<uint8_t> bytes;
    size_t size = 0;
    std::string problem;
    switch (krv::ReadLibraryImage(path, bytes, size, &problem)) {
      case krv::LibraryReadStatus::CannotRead:
        return FailFile("read", path, problem);
      case krv::LibraryReadStatus::NotALibrary:
        return FailFile("read", path, krv::NotALibraryText(size));
      case krv::LibraryReadStatus::Read:
        break;
    }
    krv::Library lib;
    // Parsing starts from the startup library and fills it from the backup's bytes.
    krv::StartupLibrary(lib);
    krv::ParseLibraryImage(bytes.data(), bytes.size(), lib);
    // Written through TrimmedLibraryImage, as every library the tool writes.
    return WriteOutput(o.positional[1], TrimmedLibraryImage(lib)) ? kExitOk : kExitFailure;
  }
  return UsageError("backups", args[0] + ": not list or restore");
}

const Registration kStatus{
    {"status", "[LIB.krv] [--in DEV] [--out DEV] [--json]",
     "the device's identity, the image of what it holds, and how a library differs",
     "  LIB.krv               also count the records, texts, names and global addresses\n"
     "                        in which LIB differs from the image ('send --changed'\n"
     "                        sends those; 'unknown' counts the ones the image lacks)\n"
     "  --in DEV, --out DEV   the MIDI devices, as for 'send'\n"
     "  --json                one JSON object: the same names, numbers as numbers (known of\n"
     "                        items)\n"
     "known counts the items (records, texts, names, global addresses) the image holds; the\n"
     "others were never read from the device or written to it by this computer.\n"
     "the image is kept by every transfer in $XDG_STATE_HOME/krv-editor/devices (or\n"
     "~/.local/state/...); it cannot know changes made to the device by another\n"
     "computer: 'krvtool verify' or 'krvtool receive' read it afresh\n",
     "krvtool status my.krv --in emulator --out emulator", &RunStatus}};

const Registration kBackups{
    {"backups", "list [SERIAL] [--json] | restore [SERIAL/]NAME|latest OUT.krv [--force]",
     "the device backups that every overwriting transfer keeps (the last 20 per device)",
     "  list                  one line per backup, oldest first: SERIAL/NAME and its file\n"
     "  --json                the list as a JSON array of {serial, name, file}\n"
     "  restore               the backup written to OUT.krv, a library to look at or to\n"
     "                        send back with 'krvtool send OUT.krv'; NAME alone (a date\n"
     "                        or latest) when the backups of one device only have it\n" +
         std::string(kForceHelp) + kSameFileHelp,
     "krvtool backups list", &RunBackups}};

}  // namespace

namespace {

// "record of group 3, Knob 0 (row 0 - col 0)", "name of group 5", "global address 33".
std::string ItemText(const krv::ImageItem& item) {
  // Global breaks out of the switch to the shared return, which any kind outside the listed four
  // also reaches.
  switch (item.kind) {
    case krv::ImageItemKind::Record:
      return "record of " + PlaceText(item.group, item.index);
    case krv::ImageItemKind::Lcd:
      return "LCD text of " + PlaceText(item.group, item.index);
    case krv::ImageItemKind::GroupName:
      return "name of group " + std::to_string(item.group);
    case krv::ImageItemKind::Global:
      break;
  }
  return "global address " + std::to_string(item.index);
}

// The records the probe reads: the same two each time (the first transport button and the
// first knob of group 0) and three of a sample that moves on with the clock, so that
// repeated sends look at different places.
std::vector<krv::ImageItem> ProbedRecords(const std::vector<int>& groups) {
  // Two records are always probed: group 0 at index 0 and group 0 at kFirstGroupControl.
  std::vector<krv::ImageItem> records = {{krv::ImageItemKind::Record, 0, 0},
                                         {krv::ImageItemKind::Record, 0, krv::kFirstGroupControl}};
  // The current time in seconds, so the sample changes from one second to the next.
  const unsigned long turn = static_cast<unsigned long>(std::time(nullptr));
  // With no groups, only the two fixed records are probed.
  for (unsigned long i = 0; i < 3 && !groups.empty(); ++i) {
    // Unsigned arithmetic wraps, so the product is well defined. The group comes from the bits
    // above the lowest eight, and the control from the remainder. For example, pick 1000 with two
    // groups gives (1000 >> 8) % 2 = 1, so groups[1] is used.
    const unsigned long pick = turn * 2654435761UL + i * 40503UL;
    const int group = groups[(pick >> 8) % groups.size()];
    const int control =
        krv::kFirstGroupControl +
        static_cast<int>(pick % static_cast<unsigned long>(krv::kGroupControlCount));
    records.push_back({krv::ImageItemKind::Record, group, control});
  }
  return records;
}

// One cheap look at the device before a send of changes: the global addresses and a few
// records read and compared with what the image says the device holds (items the image
// does not know are not compared). Empty when they agree, else the first item that
// differs, or why the device could not be read.
std::string ProbeDevice(krv::DeviceLink& link, const krv::DeviceImage& image,
                        const std::vector<int>& groups) {
  krv::MidiPort& port = link.port;
  // On the failure paths, every port that was opened is closed before returning.
  if (port.OpenOutput(link.devices.out.DeviceId()) < 0) return "its output could not be opened";
  if (port.OpenInput(link.devices.in.DeviceId()) < 0) {
    port.CloseOutput();
    return "its input could not be opened";
  }
  port.SetInputFilter();
  krv::LinkIo io{port, link.clock, link.ws.progress};
  // Answers are written into this copy of the image's contents, and ImageHolds then compares it
  // with the image item by item.
  krv::Library read = image.contents;
  std::string differs;
  const auto ask = [&](const krv::SysExFrame& frame, krv::WaitKind kind,
                       const krv::AnswerDestination& to, int address, int group) {
    port.WriteSysEx(0,
                    std::vector<uint8_t>(frame.bytes.begin(), frame.bytes.begin() + frame.length));
    return krv::AwaitAnswer(io, kind, to, krv::kAnswerTimeoutTicks, false, address, group);
  };
  const krv::Version fw = link.ws.editor.firmwareVersion;
  // Skips every remaining step once a difference is found. It also skips the group name, steps not
  // in force for this firmware, and addresses the image does not know.
  for (const krv::GlobalStep& step : krv::kGlobalSequence) {
    if (!differs.empty() || step.address == krv::kAddressGroupName || !krv::StepInForce(step, fw))
      continue;
    const krv::ImageItem item{krv::ImageItemKind::Global, 0, step.address};
    if (!image.known.test(static_cast<size_t>(krv::ImageItemNumber(item)))) continue;
    krv::SysExFrame frame;
    krv::BuildGlobalRead(frame, step.address, 0);
    // The answer goes straight into `read`'s data for that address, sized by GlobalDataSize.
    uint8_t* bytes = krv::GlobalDataIn(read, step.address);
    const krv::LinkResult r = ask(
        frame, krv::WaitKind::GlobalData,
        {nullptr, bytes, static_cast<size_t>(krv::GlobalDataSize(step.address))}, step.address, 0);
    // A read that fails counts as a difference too, and the probe stops at the first one.
    if (krv::IsFailure(r))
      differs = ItemText(item) + ": " + krv::LinkErrorText(r);
    else if (!krv::ImageHolds(image, read, item))
      differs = ItemText(item) + " differs";
  }
  for (const krv::ImageItem& item : ProbedRecords(groups)) {
    if (!differs.empty()) break;
    if (!image.known.test(static_cast<size_t>(krv::ImageItemNumber(item)))) continue;
    krv::SysExFrame frame;
    // Index first, then group, as BuildRecordRead takes them.
    krv::BuildRecordRead(frame, item.index, item.group);
    const krv::LinkResult r =
        ask(frame, krv::WaitKind::RecordData, {&read, nullptr, 0}, item.index, item.group);
    if (krv::IsFailure(r))
      differs = ItemText(item) + ": " + krv::LinkErrorText(r);
    else if (!krv::ImageHolds(image, read, item))
      differs = ItemText(item) + " differs";
  }
  // Closed on every path that opened both ports.
  port.CloseInput();
  port.CloseOutput();
  return differs;
}

}  // namespace

// With no loaded image, or a probe that finds the device differing from it, everything is sent
// through `sendAll`. Otherwise, the changes of each run of consecutive groups are sent. `outcome`
// gives the exit code of the transfer in both cases.
int SendChanges(DeviceSession& s, bool dryRun, const std::function<void()>& sendAll,
                const std::function<int()>& outcome) {
  krv::DeviceLink& link = s.link;
  const std::vector<int>& groups = s.groups;
  const std::string serial = krv::DeviceSerialText(link.state.deviceInfo);
  krv::DeviceImage image;
  const bool haveImage = krv::LoadDeviceImage(link.state.image.stateFolder, link.state.deviceInfo,
                                              image) == krv::ImageLoad::Loaded;
  std::string why;
  if (!haveImage) {
    why = "no image of what the device (serial " + serial + ") holds yet";
  } else if (const std::string differs = ProbeDevice(link, image, groups); !differs.empty()) {
    // Another computer (or the device's own buttons) changed it: the image is no guide.
    why = "the device (serial " + serial + ") does not hold what its image says (" + differs + ")";
  }
  if (!why.empty()) {
    // The reason goes to stderr, so stdout keeps only the one result line.
    std::fprintf(stderr, "krvtool: send: %s: %s everything\n", why.c_str(),
                 dryRun ? "would send" : "sending");
    if (dryRun) {
      std::printf("would send everything (Download All)\n");
      return FinishStandardOutput() ? kExitOk : kExitFailure;
    }
    // The transfer's exit code is taken from `outcome` after `sendAll` returns.
    sendAll();
    const int code = outcome();
    if (code != kExitOk) return code;
    std::printf("sent everything (Download All)\n");
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  }
  // The changes of each run of the groups (the globals with the first).
  std::vector<krv::ImageItem> all;
  if (dryRun) {
    // A dry run computes the same changes from the transfer options, without talking to the
    // device.
    const krv::TransferOptions& opt = link.ws.editor.inputs.transfer;
    for (const auto& [first, last] : GroupRuns(groups)) {
      krv::ChangeScope scope;
      scope.firstGroup = first;
      scope.lastGroup = last;
      // Globals are counted only with the run that begins at the first group. With no groups,
      // GroupRuns yields nothing and front() is never reached.
      scope.globals = first == groups.front();
      // The ignore options turn off records and LCD texts.
      scope.records = !opt.ignoreMidiProg;
      scope.lcdTexts = !opt.ignoreLcdProg;
      scope.progUndef = opt.progUndef;
      scope.firmware = link.ws.editor.firmwareVersion;
      for (const krv::ImageItem& item : krv::ChangedItems(link.ws.library, image, scope))
        if (std::find(all.begin(), all.end(), item) == all.end()) all.push_back(item);
    }
    for (const krv::ImageItem& item : all) std::printf("%s\n", ItemText(item).c_str());
    std::printf("would send %s\n", CountText(krv::CountChanges(all, image)).c_str());
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  }
  // Holds the last run's result, checked against kChangesFailedCheck below.
  int planned = 0;
  for (const auto& [first, last] : GroupRuns(groups)) {
    // The group range is set on the session's editor before each DownloadChanges.
    s.editor.inputs.firstGroup = first;
    s.editor.inputs.lastGroup = last;
    std::vector<krv::ImageItem> plan;
    planned = krv::DownloadChanges(link, &plan);
    // A negative result or a failed link ends the runs; the runs after it are not sent.
    if (planned < 0 || link.state.failed) break;
    for (const krv::ImageItem& item : plan)
      if (std::find(all.begin(), all.end(), item) == all.end()) all.push_back(item);
  }
  // Called even after a stop, so the failure is reported before the code is used.
  const int code = outcome();
  // A failed parameter check wins over any other exit code.
  if (planned == krv::kChangesFailedCheck) return kExitCheck;
  if (code != kExitOk) return code;
  // Counted against the image loaded before the send.
  std::printf("sent %s\n", CountText(krv::CountChanges(all, image)).c_str());
  return FinishStandardOutput() ? kExitOk : kExitFailure;
}

}  // namespace krvtool
