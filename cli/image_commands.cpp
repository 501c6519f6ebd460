// krvtool's commands on the image of what the device holds: status (the device, its
// image and how a library differs from it), send --changed, and the backups that every
// overwriting transfer keeps.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_session.h"
#include "device/device_image.h"
#include "device/transfers.h"
#include "files/file_ops.h"
#include "files/library_file.h"
#include "model/defaults.h"
#include "model/place_list.h"

namespace krvtool {
namespace {

std::string StateFolder() {
  return krv::ProgramStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// "records 3, texts 0, names 0, globals 1".
std::string CountText(const krv::ImageDifferenceCount& n) {
  return "records " + std::to_string(n.records) + ", texts " + std::to_string(n.texts) +
         ", names " + std::to_string(n.names) + ", globals " + std::to_string(n.globals);
}

const std::vector<OptionDef> kStatusOptions = {{"--in", true}, {"--out", true}};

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
    std::printf("serial\t%s\nfirmware\t%d.%d\nhardware\t%d.%d\ndate\t20%02d-%02d\n", serial.c_str(),
                id[0], id[1], id[2], id[3], id[4], id[5]);
    if (load == krv::ImageLoad::Loaded)
      std::printf("image\t%s\nknown\t%zu of %d items\n",
                  krv::DeviceImagePath(folder, serial).c_str(), image.known.count(),
                  krv::kImageItemCount);
    else
      std::printf("image\tnone%s\n",
                  load == krv::ImageLoad::Damaged ? " (damaged or of another firmware)" : "");
    std::printf("backups\t%zu\n", krv::ListDeviceBackups(folder, serial).size());
    if (!o.positional.empty()) {
      if (load != krv::ImageLoad::Loaded) image = krv::EmptyDeviceImage(id);
      krv::ChangeScope scope;
      scope.firmware = link.ws.editor.firmwareVersion;
      const auto items = krv::ChangedItems(lib, image, scope);
      const krv::ImageDifferenceCount n = krv::CountChanges(items, image);
      std::printf("records\t%d\ntexts\t%d\nnames\t%d\nglobals\t%d\nunknown\t%d\n", n.records,
                  n.texts, n.names, n.globals, n.unknown);
    }
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  });
}

// The backup of `serial` called `name` ("latest": the newest); empty when there is none.
std::string BackupOf(const std::string& folder, const std::string& serial,
                     const std::string& name) {
  const std::vector<std::string> kept = krv::ListDeviceBackups(folder, serial);
  if (name == "latest" && !kept.empty()) return kept.back();
  for (const std::string& path : kept)
    if (path.substr(path.find_last_of('/') + 1) == name + ".krv") return path;
  return "";
}

// The backup a name of 'backups list' gives: "SERIAL/NAME", or NAME alone (a date, or
// "latest") when one serial has it. Empty after the message, with the exit code in `code`.
std::string FindBackup(const std::string& folder, const std::string& wanted, int& code) {
  code = kExitUsage;
  const size_t slash = wanted.find('/');
  if (slash != std::string::npos) {
    const std::string path = BackupOf(folder, wanted.substr(0, slash), wanted.substr(slash + 1));
    if (path.empty())
      UsageError("backups", "no backup " + wanted + " (see 'krvtool backups list')");
    return path;
  }
  std::vector<std::string> serials;
  std::string found;
  for (const std::string& serial : krv::ListImageSerials(folder)) {
    const std::string path = BackupOf(folder, serial, wanted);
    if (path.empty()) continue;
    serials.push_back(serial + "/" + wanted);
    found = path;
  }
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
  const Args rest(args.begin() + 1, args.end());
  Options o;
  if (args[0] == "list") {
    if (!ParseOptions("backups", rest, {}, 0, 1, o)) return kExitUsage;
    const std::vector<std::string> serials =
        o.positional.empty() ? krv::ListImageSerials(folder) : o.positional;
    for (const std::string& serial : serials)
      for (const std::string& path : krv::ListDeviceBackups(folder, serial)) {
        std::string name = path.substr(path.find_last_of('/') + 1);
        name.resize(name.size() - 4);  // ".krv"
        std::printf("%s/%s\t%s\n", serial.c_str(), name.c_str(), path.c_str());
      }
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  }
  if (args[0] == "restore") {
    if (!ParseOptions("backups", rest, {{"--force", false}}, 2, 2, o)) return kExitUsage;
    // The backup is a library file, byte for byte: not a .syx either.
    if (const int refused = RefuseOutput("backups", o.positional[1], {krv::FileKind::Library}, {},
                                         o.Has("--force")))
      return refused;
    int code = kExitOk;
    const std::string path = FindBackup(folder, o.positional[0], code);
    if (path.empty()) return code;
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
    krv::StartupLibrary(lib);
    krv::ParseLibraryImage(bytes.data(), bytes.size(), lib);
    return WriteOutput(o.positional[1], TrimmedLibraryImage(lib)) ? kExitOk : kExitFailure;
  }
  return UsageError("backups", args[0] + ": not list or restore");
}

const Registration kStatus{
    {"status", "[LIB.krv] [--in DEV] [--out DEV]",
     "the device's identity, the image of what it holds, and how a library differs",
     "  LIB.krv               also count the records, texts, names and global addresses\n"
     "                        in which LIB differs from the image ('send --changed'\n"
     "                        sends those; 'unknown' counts the ones the image lacks)\n"
     "  --in DEV, --out DEV   the MIDI devices, as for 'send'\n"
     "the image is kept by every transfer in $XDG_STATE_HOME/krv-editor/devices (or\n"
     "~/.local/state/...); it cannot know changes made to the device by another\n"
     "computer: 'krvtool verify' or 'krvtool receive' read it afresh\n",
     "krvtool status my.krv --in emulator --out emulator", &RunStatus}};

const Registration kBackups{
    {"backups", "list [SERIAL] | restore [SERIAL/]NAME|latest OUT.krv [--force]",
     "the device backups that every overwriting transfer keeps (the last 20 per device)",
     "  list                  one line per backup, oldest first: SERIAL/NAME and its file\n"
     "  restore               the backup written to OUT.krv, a library to look at or to\n"
     "                        send back with 'krvtool send OUT.krv'; NAME alone (a date\n"
     "                        or latest) when the backups of one device only have it\n" +
         std::string(kForceHelp) + kSameFileHelp,
     "krvtool backups list", &RunBackups}};

}  // namespace

int SendChanges(krv::DeviceLink& link, const std::function<int()>& outcome) {
  const std::string serial = krv::DeviceSerialText(link.state.deviceInfo);
  krv::DeviceImage image;
  if (krv::LoadDeviceImage(link.state.image.stateFolder, link.state.deviceInfo, image) !=
      krv::ImageLoad::Loaded)
    std::fprintf(stderr,
                 "krvtool: send: no image of what the device (serial %s) holds yet: sending "
                 "everything\n",
                 serial.c_str());
  std::vector<krv::ImageItem> plan;
  const int planned = krv::DownloadChanges(link, &plan);
  const int code = outcome();
  if (planned == krv::kChangesFailedCheck) return kExitCheck;
  if (code != kExitOk) return code;
  if (planned < 0) {
    std::printf("sent everything (Download All)\n");
    return FinishStandardOutput() ? kExitOk : kExitFailure;
  }
  std::printf("sent %s\n", CountText(krv::CountChanges(plan, image)).c_str());
  return FinishStandardOutput() ? kExitOk : kExitFailure;
}

}  // namespace krvtool
