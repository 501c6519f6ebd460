// The sibling library import on any text: it must stay inside the text and never write
// outside the library's group controls.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/sibling_import.h"
#include "model/check.h"
#include "model/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  krv::Library lib;
  krv::StartupLibrary(lib);
  for (auto& r : lib.transport) r.bytes.fill(0xA5);
  const auto transport = lib.transport;
  krv::EditorState ed;
  krv::PlainEditorFields fields(&lib);
  krv::RecordingReporter reporter;
  krv::PlainProgress progress;
  krv::Workspace ws{lib, ed, fields, reporter, progress};

  const int result = krv::ImportSiblingText(ws, std::string(data, data + size));
  if (result != 0 && result <= krv::kCheckUsableMax) std::abort();
  if (lib.transport != transport) std::abort();
  if (!krv::IsValidGroup(ed.currentGroup) || !krv::IsGroupControl(ed.currentControl)) std::abort();
  return 0;
}
