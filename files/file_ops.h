#pragma once
// The file-system steps behind saving and reading. Saving goes through a temporary
// file in the target's folder that replaces the target only once it is complete and on
// disk, so a failed save never touches the user's existing file. The steps are virtual
// so that tests can fail each one in turn.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krv {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a new, empty temporary file for writing in folder `dir`: without a name where
  // the file system can (O_TMPFILE; `name` is then left empty and the file vanishes with
  // the process until Link names it), else under a new unpredictable short name in `dir`
  // (".krv-PID-RANDOM.tmp", returned in `name`). A descriptor, or -1 with errno set.
  virtual int Create(const std::string& dir, std::string& name);
  // Writes all of data; false on any error or short write.
  virtual bool Write(int fd, const uint8_t* data, size_t size);
  // Flushes the file's data to the disk.
  virtual bool Sync(int fd);
  // Gives the unnamed file `fd` of folder `dir` a new unpredictable short name there,
  // returned in `name`; false with errno set when it failed.
  virtual bool Link(int fd, const std::string& dir, std::string& name);
  virtual bool Close(int fd);
  // Replaces `to` by `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to);
  virtual void Remove(const std::string& path);
};

// The real file system.
FileOps& SystemFileOps();

// Writes data to path through a temporary file in the same folder: create, write, sync,
// close, rename over the target. False when any step failed; the temporary file is then
// removed and an existing target keeps its contents. The new file keeps the old one's mode,
// and its owner and group where the process may set them; it is a new file, so a hard link
// to the old one keeps the old contents. A link is followed: the file it points to is
// replaced. A target that exists but may not be written counts as a failure too, as it
// would for a plain overwrite. A target that is not a regular file (a device, a pipe) is
// written in place. On failure errno holds the reason (EISDIR for a folder in the target's
// place). Temporary files left in the folder by saves of this user whose process has died
// (killed half way) are removed on the way.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                         FileOps& ops = SystemFileOps());

// Makes the folder and the missing folders above it (mode 0700: the user's own data).
// False when one could not be made, or a file is in the way (errno says which).
bool MakeFolders(const std::string& dir);

// The same for a file that must be replaced, never written through: `path` is replaced as
// it stands (a link there is replaced, not followed; a pipe or device there is replaced by
// the new file). Callers check first that what is there may be replaced (files/own_file.h).
bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                           FileOps& ops = SystemFileOps());

// Reads at most maxBytes from the start of the file. False when the file cannot be opened
// or a read error occurs (errno then holds the reason); a file shorter than maxBytes is not
// an error. Opening never waits: a pipe no one writes to reads as empty.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// Reads at most maxBytes from the open descriptor (from where it stands); false with errno
// set on a read error (a folder, an I/O error). The descriptor stays open.
bool ReadDescriptorHead(int fd, size_t maxBytes, std::vector<uint8_t>& out);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with EFBIG ("File too
// large"), reported as any other failed write, instead of killing the process with SIGXFSZ
// and losing what was not saved. Each program calls it once at start.
void IgnoreFileSizeSignal();

// True for a name WriteFileAtomically gives its temporary files, with the process id in it.
bool IsTemporaryFileName(const std::string& name, pid_t* pid = nullptr);

}  // namespace krv
