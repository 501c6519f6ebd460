#pragma once
// Files the program keeps for itself, apart from the user's documents: caches, the
// emulator's memory, device images in the user's state folder. Their paths come from the
// environment and the home folder, so what lies there may be anything: a link to another
// file of the user, a pipe that would block the program, a device, a file the user put there.
//
// The rule: such a file is opened without following a link and without blocking, and it is
// used only when it is a regular file; it is replaced only when it is missing, empty or
// starts with the program's own signature for it, and then by a rename (never written
// through). Anything else is left alone: the caller tells the user once (OwnFileWarning)
// and goes on as if the file were absent.
//
//   std::vector<uint8_t> bytes; std::string problem;
//   switch (ReadOwnFile(path, kMax, bytes, problem)) {
//     case OwnFileStatus::Ok: ...parse bytes...; break;
//     case OwnFileStatus::Missing: break;                       // nothing to say
//     case OwnFileStatus::NotOurs: warn(OwnFileWarning(path, problem)); break;
//     case OwnFileStatus::Failed: ...problem is the system's reason...
//   }
//   ReplaceOwnFile(path, bytes, kSignature, problem);           // same four answers

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_ops.h"

namespace krv {

enum class OwnFileStatus {
  Ok,       // read (the bytes are in `out`) or replaced
  Missing,  // no such file (reading only; replacing creates it)
  NotOurs,  // a link, a pipe, a device, a folder, or (replacing) a file that does not start
            // with the signature: left as it is; `problem` says what it is
  Failed,   // the system refused (no permission, I/O error, ...): `problem` is its reason,
            // errno too; a file being replaced keeps its contents
};

// Reads at most maxBytes from the start of the file at path, which must be a regular file
// reached without following a link in its last component. Never blocks on a pipe or device.
OwnFileStatus ReadOwnFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                          std::string& problem);

// The user's own files (libraries, imports, preset libraries the editor opens) the same way,
// except that a link is followed: at most maxBytes from the start of a regular file, without
// ever blocking on a pipe or a device. False with `problem` ("a pipe, not a regular file",
// or the system's reason for a file that cannot be opened or read).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& problem);

// Whether the file at path may be replaced by the program: missing (Missing), empty or
// starting with `signature` (Ok), anything else (NotOurs, with `problem`), or it cannot be
// looked at (Failed).
OwnFileStatus CheckOwnFile(const std::string& path, const std::string& signature,
                           std::string& problem);

// Replaces (or creates) the file at path by `data`, which should start with `signature`,
// when CheckOwnFile allows it: through a temporary file renamed over it (files/file_ops.h),
// keeping its mode. The file's folder must exist. Returns Ok, NotOurs or Failed (errno holds
// the reason; EEXIST for NotOurs).
OwnFileStatus ReplaceOwnFile(const std::string& path, const std::vector<uint8_t>& data,
                             const std::string& signature, std::string& problem,
                             FileOps& ops = SystemFileOps());

// What stands at a path that is not a regular file, in the user's words ("a pipe, not a
// regular file"), from its st_mode.
std::string NotARegularFile(unsigned mode);

// The one line that tells the user a file is left alone: "PATH: PROBLEM; left as it is"
// (the path shown as PrintableText).
std::string OwnFileWarning(const std::string& path, const std::string& problem);

}  // namespace krv
