#pragma once
// The named fields of a control record and of the global parameters: one table each, built
// on the records' own accessors, for the tools that show, change and compare fields by
// name. Each field's largest value is what its bits hold.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/global_parameters.h"

namespace krv {

template <typename Image>
struct NamedField {
  const char* name;  // the accessor's name: "channelPos", "latchMode"
  unsigned (*get)(const Image&);
  void (*set)(Image&, unsigned);  // the value must lie in 0..Max()
  const char* meaning;            // what the field does on the device, one phrase
  unsigned Max() const;           // 1 for a flag, 3 for a two-bit field, 255 for a byte
};

using RecordField = NamedField<ControlRecord>;
using GlobalField = NamedField<GlobalParameters>;

// In byte order. The MIDI string bytes and the LCD text are not in the table.
const std::vector<RecordField>& RecordFields();
// In byte order; fields that share bits under different firmware versions are all listed
// (operatingModeOld with fadersFeedback and continuousTempo). inputFilter is 0 off,
// 1 realtime, 2 all; tempo is stored as BPM - 30.
const std::vector<GlobalField>& GlobalFields();

// The field of that name, any case; null when there is none.
const RecordField* FindRecordField(const std::string& name);
const GlobalField* FindGlobalField(const std::string& name);

}  // namespace krv
