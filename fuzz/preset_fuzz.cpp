// Feeds arbitrary bytes to the preset library reader as a file image: lists the presets,
// the parameters of each, and looks up each parameter, plus the raw chunk walk.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/preset_library.h"
#include "model/reporter.h"

namespace {

class SilentReporter : public krv::Reporter {
 public:
  krv::MessageAnswer Report(const krv::Message&) override { return krv::MessageAnswer::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  krv::PresetImage image;
  image.bytes.assign(data, data + size);
  image.bytes.shrink_to_fit();
  SilentReporter reporter;

  // Nested walk over whatever chunks are there, two levels deep.
  krv::ChunkReader reader = krv::MakeChunkReader(image);
  for (const char* id : {"LIBR", "CTRL"}) {
    krv::ChunkInfo outer(id);
    while (krv::FindChunk(reader, outer)) {
      krv::ChunkInfo inner("NAME");
      krv::ChunkReader in = reader;
      if (krv::FindChunk(in, inner, &outer)) krv::SkipChunk(in, inner);
      krv::SkipChunk(reader, outer);
    }
    reader = krv::MakeChunkReader(image);
  }

  int lookups = 0;
  for (const auto& preset : krv::ListPresets(image, reporter, 64))
    for (const auto& param : krv::ListParameters(image, preset, reporter, 64)) {
      if (++lookups > 256) return 0;
      krv::ControlRecord record;
      std::string lcd;
      krv::LookupPresetParameter(image, preset, param, record, lcd, reporter);
    }
  return 0;
}
