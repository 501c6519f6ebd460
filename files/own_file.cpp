/*
 * Opens and reads files at paths that may hold anything, and replaces the program's own files only
 * after checking their first bytes. OpenRegular opens without blocking and, unless asked, without
 * following a final link. It sorts failures into Missing, NotOurs or Failed with a readable
 * problem, and it requires the opened descriptor to be a regular file. ReadOwnFile and
 * ReadRegularFile read through it. CheckOwnFile reads just the signature's length, and
 * ReplaceOwnFile writes only when that check allows. Each function saves errno before closing, so
 * callers see the original cause.
 */
#include "files/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/printable_text.h"

namespace krv {

namespace {

// Opens the file for reading without following a link and without blocking on a pipe or a
// device; checks that what was opened is a regular file. -1 with the status otherwise.
int OpenRegular(const std::string& path, OwnFileStatus& status, std::string& problem,
                bool followLink = false) {
  int fd;
  // Retried while a signal interrupts the open.
  do {
    fd = ::open(path.c_str(),
                O_RDONLY | (followLink ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    // A final link refused under O_NOFOLLOW gives ELOOP; the lstat also recognises a link reported
    // with another error.
    if (error == ENOENT) {
      status = OwnFileStatus::Missing;
    } else if (!followLink &&
               (error == ELOOP || (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))) {
      status = OwnFileStatus::NotOurs;
      problem = "a symbolic link, not a regular file";
    } else {
      status = OwnFileStatus::Failed;
      problem = std::strerror(error);
    }
    // Restored because lstat may have overwritten errno.
    errno = error;
    return -1;
  }
  struct stat st;
  // The type is checked on the descriptor, so it is that of the file actually opened, not of
  // whatever the path names afterwards.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    status = OwnFileStatus::NotOurs;
    problem = NotARegularFile(st.st_mode);
    ::close(fd);
    // NotOurs always leaves EEXIST in errno.
    errno = EEXIST;
    return -1;
  }
  // A regular file never blocks; reads go on as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  status = OwnFileStatus::Ok;
  return fd;
}

}  // namespace

OwnFileStatus ReadOwnFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                          std::string& problem) {
  OwnFileStatus status;
  const int fd = OpenRegular(path, status, problem);
  if (fd < 0) return status;
  const bool ok = ReadDescriptorHead(fd, maxBytes, out);
  // Taken before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (!ok) {
    problem = std::strerror(error);
    errno = error;
    return OwnFileStatus::Failed;
  }
  return OwnFileStatus::Ok;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                     std::string& problem) {
  OwnFileStatus status;
  const int fd = OpenRegular(path, status, problem, true);
  if (fd < 0) {
    // OpenRegular sets no problem for Missing, so the system's text for ENOENT is supplied here.
    if (status == OwnFileStatus::Missing) problem = std::strerror(ENOENT);
    return false;
  }
  const bool ok = ReadDescriptorHead(fd, maxBytes, out);
  const int error = errno;
  ::close(fd);
  if (!ok) problem = std::strerror(error);
  errno = error;
  return ok;
}

OwnFileStatus CheckOwnFile(const std::string& path, const std::string& signature,
                           std::string& problem) {
  std::vector<uint8_t> head;
  // Only as many bytes as the signature are read. With signature "KRV1", a file holding "KR"
  // differs and becomes NotOurs, while an empty file passes as Ok.
  const OwnFileStatus status = ReadOwnFile(path, signature.size(), head, problem);
  if (status != OwnFileStatus::Ok) return status;
  if (head.empty() || std::string(head.begin(), head.end()) == signature) return status;
  problem = "not a file of this program";
  errno = EEXIST;
  return OwnFileStatus::NotOurs;
}

OwnFileStatus ReplaceOwnFile(const std::string& path, const std::vector<uint8_t>& data,
                             const std::string& signature, std::string& problem, FileOps& ops) {
  const OwnFileStatus status = CheckOwnFile(path, signature, problem);
  // Missing goes on, so the file is created.
  if (status == OwnFileStatus::NotOurs || status == OwnFileStatus::Failed) return status;
  if (!ReplaceFileAtomically(path, data, ops)) {
    const int error = errno;
    problem = std::strerror(error);
    errno = error;
    return OwnFileStatus::Failed;
  }
  return OwnFileStatus::Ok;
}

std::string NotARegularFile(unsigned mode) {
  // Anything not matched below gets the generic text.
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  return "not a regular file";
}

std::string OwnFileWarning(const std::string& path, const std::string& problem) {
  // The path comes from the environment, so it is shown through PrintableText.
  return PrintableText(path) + ": " + problem + "; left as it is";
}

}  // namespace krv
