#pragma once
// What a control sends, as a musician names it: channel=1..16|device, cc=N and note=N over
// the record's stored fields, and values by the names of their range. The tool's edits and
// the library's JSON read and write a record through these, so that both mean the same.

#include <string>
#include <utility>
#include <vector>

#include "model/control_record.h"
#include "model/value_ranges.h"

namespace krv {

// Sets channel, cc or note of a record. True when `name` is one of them (false: not one,
// nothing done); `error` is then empty on success, else why the value was refused. cc= and
// note= make the control send that message in every operating mode: the standard event
// (stdNumber, stdIsNote) and a MIDI string of the same message.
bool SetMusicianRecordField(ControlRecord& record, const std::string& name,
                            const std::string& value, std::string& error);

// The musician fields a record shows ("channel" -> "2" or "device", "cc", "note"), as
// NAME=VALUE texts that SetMusicianRecordField takes back; those that do not apply are left
// out.
std::vector<std::pair<std::string, std::string>> MusicianRecordValues(const ControlRecord& record);

// The text compared when a value is given by name: lower case, without blanks, '-', '_'
// and '.' ("log" for "Log.", "reason3" for "Reason 3").
std::string SqueezedName(const std::string& text);
// The value a name of the range stands for (as SqueezedName compares them), or -1.
long NamedValue(const ValueRange& range, const std::string& name);

}  // namespace krv
