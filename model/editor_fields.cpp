#include "model/editor_fields.h"

#include <cstdlib>

namespace krv {

void PlainEditorFields::SetTempoText(const std::string& text) {
  tempoText = text;
  if (library) {
    const long bpm = std::strtol(text.c_str(), nullptr, 10);
    if (bpm >= kTempoMinBpm && bpm <= kTempoMaxBpm)
      library->globals.setTempo(static_cast<unsigned>(bpm - kTempoMinBpm));
  }
}

void PlainEditorFields::TempoFromLibrary() {
  if (library) tempoText = std::to_string(library->globals.tempo() + kTempoMinBpm);
}

}  // namespace krv
