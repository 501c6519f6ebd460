// Fuzzes the reader of backup names (any name may lie in a backup folder): a name that
// reads is one of the three forms, with a number the writer can give.

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/device_image.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  krv::BackupAge age;
  if (!krv::ParseBackupName(name, age)) return 0;
  if (age.utc) {
    Require(name.size() == 28 && name.compare(19, 2, "Z_") == 0);
    Require(age.number >= 0 && age.number <= krv::kMaxBackupNumber);
  } else {
    Require(name.size() >= 23 && name.size() <= 26);
    Require(age.number >= 0 && age.number <= 99);
  }
  return 0;
}
