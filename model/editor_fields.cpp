#include "model/editor_fields.h"

#include "model/global_fields.h"

namespace krv {

void PlainEditorFields::SetTempoText(const std::string& text) {
  // Stored as the realtime page's field stores it, so the tool and the editor agree.
  tempoText = text;
  if (library) krv::SetTempoFromText(library->globals, text);
}

void PlainEditorFields::TempoFromLibrary() {
  if (library) tempoText = krv::TempoText(library->globals);
}

}  // namespace krv
