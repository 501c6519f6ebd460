// The library file reader on any bytes: it must stay inside the image, and whatever it
// reads must survive a save and a second read unchanged.

#include <cstdint>
#include <cstdlib>

#include "files/library_file.h"
#include "model/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  krv::Library lib;
  krv::EditorState ed;
  krv::LoadDefault(lib, ed);
  krv::ParseLibraryImage(data, size, lib);

  const auto image = krv::SerializeLibrary(lib);
  if (image.size() != krv::kLibraryFileSize) std::abort();
  krv::Library again;
  if (krv::ParseLibraryImage(image.data(), image.size(), again) != krv::LibraryLayout::Current)
    std::abort();
  if (again != lib) std::abort();
  return 0;
}
