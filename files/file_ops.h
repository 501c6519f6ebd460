#pragma once
// The file-system steps behind saving and reading. Saving goes through a temporary
// file in the target's folder that replaces the target only once it is complete and on
// disk, so a failed save never touches the user's existing file. The steps are virtual
// so that tests can fail each one in turn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krv {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // Creates a new, empty file for writing (fails when it exists); a descriptor or -1.
  virtual int Create(const std::string& path);
  // Writes all of data; false on any error or short write.
  virtual bool Write(int fd, const uint8_t* data, size_t size);
  // Flushes the file's data to the disk.
  virtual bool Sync(int fd);
  virtual bool Close(int fd);
  // Replaces `to` by `from` in one step.
  virtual bool Rename(const std::string& from, const std::string& to);
  virtual void Remove(const std::string& path);
};

// The real file system.
FileOps& SystemFileOps();

// Writes data to path through a temporary file in the same folder: create, write, sync,
// close, rename over the target. False when any step failed; the temporary file is then
// removed and an existing target keeps its contents. A target that exists but may not be
// written counts as a failure too, as it would for a plain overwrite. A target that is
// not a regular file (a device, a pipe) is written in place. On failure errno holds the
// reason (EISDIR for a folder in the target's place).
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data,
                         FileOps& ops = SystemFileOps());

// Makes the folder and the missing folders above it (mode 0700: the user's own data).
// False when one could not be made, or a file is in the way (errno says which).
bool MakeFolders(const std::string& dir);

// Reads at most maxBytes from the start of the file. False when the file cannot be opened
// or a read error occurs (errno then holds the reason); a file shorter than maxBytes is not
// an error.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

}  // namespace krv
