// Fuzzes the reader of the device image's info file, against the library file of an
// empty image. An info that reads names that file, and writes back to the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/device_image.h"
#include "files/library_file.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const krv::DeviceImage empty = krv::EmptyDeviceImage({1, 8, 2, 0, 9, 6, 0, 1, 2, 3, 4});
  static const std::vector<uint8_t> file = krv::SerializeLibrary(empty.contents);
  const std::string text(reinterpret_cast<const char*>(data), size);
  krv::DeviceImage read = empty;
  if (!krv::ParseImageInfo(text, file, read.identity, read.known)) return 0;
  Require(text.size() <= krv::kImageInfoMaxSize);
  Require(krv::FormatImageInfo(read, file) == text);
  return 0;
}
