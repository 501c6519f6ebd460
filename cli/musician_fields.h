#pragma once
// The fields of a control and of the globals as a musician names them, over the stored
// ones: channel=1..16|device, cc=N, note=N on a record; bpm=30..255 and named values
// (operatingMode=user) on the globals. `set`, `set-global`, `get` and `fields` use them.

#include <string>
#include <vector>

#include "model/control_record.h"
#include "model/global_parameters.h"
#include "model/library.h"
#include "model/musician_record.h"
#include "model/value_ranges.h"
#include "model/version.h"

namespace krvtool {

// One field a musician sets: its name, what it takes and what it does.
struct MusicianField {
  const char* name;
  const char* values;
  const char* meaning;
};
const std::vector<MusicianField>& MusicianRecordFields();
const std::vector<MusicianField>& MusicianGlobalFields();

// True for every field set takes for a control: a musician field, lcd, midiString or a
// stored field of the record (any case, as FindRecordField).
bool IsControlFieldName(const std::string& name);
// A field's own name for one given in any case ("CC" -> "cc", "MINVALUE" -> "minValue"):
// of a control (set, get), or of the globals (set-global, get-global: bpm, group-name,
// analogMode and the stored fields). Empty when there is no such field.
std::string ControlFieldName(const std::string& name);
std::string GlobalFieldName(const std::string& name);
// Why a field name was refused, with the nearest name when there is one: "chanel: no such
// field; did you mean channel?", else "... (see 'krvtool fields')".
std::string NoSuchFieldText(const std::string& name, bool global);
// The same among the fields of controls and of the globals.
std::string NoSuchAnyFieldText(const std::string& name);
// "; did you mean NAME?" for a value that is near a name of the range, else "".
std::string NearestValueHint(const krv::ValueRange& range, const std::string& value);

// channel=, cc= and note= of a record, and values by name, as the core reads them.
using krv::MusicianRecordValues;
using krv::NamedValue;
using krv::SetMusicianRecordField;

// A control that an edit changed and the names of the fields it set there.
struct EditedControl {
  int group = 0;
  int control = 0;
  std::vector<std::string> fields;
};
// One warning line (without the leading "krvtool: ") when the library's operating mode
// ignores fields just set: a MIDI string field (midiString, channel, channelPos, ...) in a
// mode where the controls send their standard events, or stdNumber/stdIsNote in one where
// they send their strings, on a control whose two assignments send different messages.
// Empty when there is nothing to say.
std::string IgnoredFieldsWarning(const krv::Library& lib, krv::Version firmware,
                                 const std::vector<EditedControl>& edited);
// The same for the check: the controls of `groups` (ascending) that send their standard
// event, not the different MIDI string they hold, because of the library's operating mode.
std::string StandardModeWarning(const krv::Library& lib, krv::Version firmware,
                                const std::vector<int>& groups);

// bpm=, and a global field's value by its name (any case; "reason 3" or "reason3"). True
// when handled; `error` as above.
bool SetMusicianGlobalField(krv::GlobalParameters& globals, krv::Version firmware,
                            const std::string& name, const std::string& value, std::string& error);
// curve1= and curve2=: the user curve given as its 128 values (0 to 127, separated by
// commas) or as the name of one of the curve dialog's shapes (any case; "inv-log" or
// "Inv Log"). True when `name` is one of them; `error` is then empty on success, else why
// the value was refused (the curve is then unchanged).
bool SetUserCurveField(krv::Library& lib, const std::string& name, const std::string& value,
                       std::string& error);
// The user curve a field names (curve1 -> 0, curve2 -> 1), or -1.
int UserCurveIndex(const std::string& field);
// A curve as curve1= takes it: its 128 values separated by commas.
std::string CurveValuesText(const krv::Curve& curve);
// The name of the shape the curve holds ("Log"), or "" when it holds none. Random is no
// shape: its values are drawn, so a curve that holds one draw is not told apart.
std::string CurveShapeName(const krv::Curve& curve);
// The shapes curve1= takes, as the curve dialog names them: "Zeros, Linear, ...".
std::string CurveShapesText();
// A global field's value given by a name of its range, or -1.
long NamedGlobalValue(const std::string& field, krv::Version firmware, const std::string& value);

}  // namespace krvtool
