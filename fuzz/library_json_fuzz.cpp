// Fuzzes the JSON reader of krvtool load, with its checks. A document that loads holds
// only values the device takes, and its dump loads back to the same library (the decoded
// form, whose texts show without their padding, to the same library as the tool writes it).

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/library_json.h"
#include "fuzz/require.h"
#include "model/device_text.h"
#include "model/value_ranges.h"

namespace {

bool Load(const std::string& text, krv::Library& lib) {
  std::string error;
  const bool loaded =
      krv::LibraryFromJson(text.data(), text.size(), krv::kLatestFirmware, lib, error);
  Require(loaded == error.empty());
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  krv::Library lib;
  if (!Load(std::string(reinterpret_cast<const char*>(data), size), lib)) return 0;
  for (const auto& name : lib.groupNames) Require(krv::GroupNameIsAllowed(name));
  for (const auto& curve : lib.userCurves)
    for (const uint8_t v : curve) Require(v <= 127);
  krv::Library written = lib;
  krv::TrimDeviceTexts(written);
  for (const bool decoded : {false, true}) {
    krv::Library again;
    Require(Load(krv::LibraryToJson(lib, decoded), again));
    if (decoded) krv::TrimDeviceTexts(again);
    Require(again == (decoded ? written : lib));
  }
  return 0;
}
