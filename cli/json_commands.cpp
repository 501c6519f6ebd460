// krvtool dump and load: a library as JSON and back. The exact bytes travel as hex
// ("record", "globals"); with --decoded every field is added by name, and load applies
// the named fields over the bytes, so an edited field counts and an unedited dump loads
// back byte for byte.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/session.h"
#include "model/control_names.h"
#include "model/field_table.h"
#include "model/midi_string.h"

namespace krvtool {
namespace {

using Json = nlohmann::ordered_json;

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

Json RecordJson(const krv::ControlRecord& r, int control, bool decoded) {
  Json out;
  out["number"] = control;
  if (decoded) out["name"] = krv::ControlName(control);
  out["record"] = ToHex(r.bytes.data(), r.bytes.size());
  if (decoded) {
    Json fields;
    for (const auto& f : krv::RecordFields()) fields[f.name] = f.get(r);
    fields["midiString"] = krv::FormatMidiString(r);
    out["fields"] = fields;
  }
  return out;
}

int RunDump(const Args& args) {
  Options o;
  if (!ParseOptions("dump", args, {{"--decoded", false}}, 1, 1, o)) return kExitUsage;
  const bool decoded = o.Has("--decoded");
  Session s;
  if (!s.Read(o.positional[0])) return kExitFailure;
  const krv::Library& lib = s.library;
  Json out;
  out["transport"] = Json::array();
  for (int c = 0; c < krv::kTransportCount; ++c) {
    const auto& r = lib.transport[c];
    if (decoded)
      out["transport"].push_back(RecordJson(r, c, true));
    else
      out["transport"].push_back(ToHex(r.bytes.data(), r.bytes.size()));
  }
  out["groups"] = Json::array();
  for (int g = 0; g < krv::kGroupCount; ++g) {
    Json group;
    group["name"] = TextToJson(lib.groupNames[g]);
    if (decoded) group["label"] = TextToJson(Trimmed(lib.groupNames[g]));
    group["controls"] = Json::array();
    for (int c = krv::kFirstGroupControl; c <= krv::kLastControl; ++c) {
      Json control = RecordJson(krv::RecordAt(lib, g, c), c, decoded);
      control["lcd"] = TextToJson(krv::LcdTextAt(lib, g, c));
      group["controls"].push_back(control);
    }
    out["groups"].push_back(group);
  }
  out["globals"] = ToHex(lib.globals.bytes.data(), lib.globals.bytes.size());
  if (decoded) {
    Json fields;
    for (const auto& f : krv::GlobalFields()) fields[f.name] = f.get(lib.globals);
    out["globalFields"] = fields;
  }
  out["curves"] = Json::array();
  for (const auto& curve : lib.userCurves)
    out["curves"].push_back(std::vector<int>(curve.begin(), curve.end()));
  // Every string is UTF-8 by now (texts through TextToJson, names from the tables).
  std::cout << out.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  return std::cout.flush() ? kExitOk : FailFile("write", "-");
}

// Reads a JSON library into lib; on the first fault `where` names the place and `why` the
// fault.
class Loader {
 public:
  explicit Loader(krv::Library& lib) : lib_(lib) {}

  bool Load(const Json& in) {
    if (!in.is_object()) return Bad("", "not an object");
    if (!Array(in, "transport", krv::kTransportCount)) return false;
    for (int c = 0; c < krv::kTransportCount; ++c)
      if (!Record(in["transport"][c], "transport[" + std::to_string(c) + "]", 0, c)) return false;
    if (!Array(in, "groups", krv::kGroupCount)) return false;
    for (int g = 0; g < krv::kGroupCount; ++g)
      if (!Group(in["groups"][g], g)) return false;
    if (!in.contains("globals") ||
        !Bytes(in["globals"], "globals", lib_.globals.bytes.data(), krv::kGlobalsSize))
      return false;
    if (in.contains("globalFields") &&
        !Fields(in["globalFields"], "globalFields", krv::GlobalFields(), lib_.globals))
      return false;
    if (!Array(in, "curves", krv::kCurveCount)) return false;
    for (int i = 0; i < krv::kCurveCount; ++i) {
      const Json& curve = in["curves"][i];
      const std::string at = "curves[" + std::to_string(i) + "]";
      if (!curve.is_array() || curve.size() != krv::kCurveLength)
        return Bad(at, "not an array of 128 values");
      for (int v = 0; v < krv::kCurveLength; ++v) {
        unsigned value = 0;
        if (!Number(curve[v], 255, value))
          return Bad(at + "[" + std::to_string(v) + "]", "not a number 0..255");
        lib_.userCurves[i][v] = static_cast<uint8_t>(value);
      }
    }
    return true;
  }

  std::string where, why;

 private:
  bool Bad(const std::string& at, const std::string& text) {
    where = at;
    why = text;
    return false;
  }

  bool Array(const Json& in, const char* key, size_t size) {
    if (!in.contains(key) || !in[key].is_array() || in[key].size() != size)
      return Bad(key, "not an array of " + std::to_string(size) + " entries");
    return true;
  }

  // A library text of at most maxLength bytes.
  static bool Text(const Json& v, int maxLength, std::string& out) {
    return v.is_string() && TextFromJson(v.get<std::string>(), out) &&
           out.size() <= static_cast<size_t>(maxLength);
  }

  static bool Number(const Json& v, unsigned max, unsigned& out) {
    if (v.is_boolean()) {
      out = v.get<bool>() ? 1 : 0;
      return max >= 1;
    }
    if (!v.is_number_unsigned() || v.get<uint64_t>() > max) return false;
    out = static_cast<unsigned>(v.get<uint64_t>());
    return true;
  }

  bool Bytes(const Json& v, const std::string& at, uint8_t* out, size_t size) {
    std::vector<unsigned char> bytes;
    if (!v.is_string() || !FromHex(v.get<std::string>(), bytes) || bytes.size() != size)
      return Bad(at, "not " + std::to_string(size * 2) + " hex digits");
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
  }

  template <typename Field, typename Image>
  bool Fields(const Json& in, const std::string& at, const std::vector<Field>& table,
              Image& image) {
    if (!in.is_object()) return Bad(at, "not an object");
    for (const auto& item : in.items()) {
      const std::string key = item.key();
      if (key == "midiString") continue;  // a record's, applied by the caller
      const Field* field = nullptr;
      for (const auto& f : table)
        if (key == f.name) field = &f;
      if (!field) return Bad(at + "." + key, "not a field");
      unsigned value = 0;
      if (!Number(item.value(), field->Max(), value))
        return Bad(at + "." + key, "not a number 0.." + std::to_string(field->Max()));
      field->set(image, value);
    }
    return true;
  }

  bool Record(const Json& in, const std::string& at, int group, int control) {
    krv::ControlRecord& r = krv::RecordAt(lib_, group, control);
    if (in.is_string()) return Bytes(in, at, r.bytes.data(), krv::kRecordSize);
    if (!in.is_object()) return Bad(at, "not a record");
    if (in.contains("number") && in["number"] != control)
      return Bad(at + ".number", "not " + std::to_string(control));
    r = krv::ControlRecord{};
    if (in.contains("record") &&
        !Bytes(in["record"], at + ".record", r.bytes.data(), krv::kRecordSize))
      return false;
    if (!in.contains("fields")) return true;
    const Json& fields = in["fields"];
    if (!Fields(fields, at + ".fields", krv::RecordFields(), r)) return false;
    if (fields.contains("midiString")) {
      std::vector<unsigned char> bytes;
      const Json& text = fields["midiString"];
      if (!text.is_string() || !FromHex(text.get<std::string>(), bytes) ||
          bytes.size() > static_cast<size_t>(krv::kMaxMidiLength))
        return Bad(at + ".fields.midiString", "not a MIDI string of 0 to 21 hex pairs");
      // An unchanged string leaves the bytes alone (and a length beyond 21 with them).
      if (ToHex(bytes.data(), bytes.size()) != krv::FormatMidiString(r)) {
        std::copy(bytes.begin(), bytes.end(), r.midiString());
        r.setMidiLength(static_cast<unsigned>(bytes.size()));
      }
    }
    return true;
  }

  bool Group(const Json& in, int g) {
    const std::string at = "groups[" + std::to_string(g) + "]";
    if (!in.is_object()) return Bad(at, "not an object");
    std::string name;
    if (!in.contains("name") || !Text(in["name"], krv::kGroupNameLength, name))
      return Bad(at + ".name", "not a text of at most 14 characters (U+0000 to U+00FF)");
    lib_.groupNames[g] = name;
    if (!in.contains("controls") || !in["controls"].is_array() ||
        in["controls"].size() != static_cast<size_t>(krv::kGroupControlCount))
      return Bad(at + ".controls", "not an array of 62 controls");
    for (int i = 0; i < krv::kGroupControlCount; ++i) {
      const int c = krv::kFirstGroupControl + i;
      const Json& control = in["controls"][i];
      const std::string cat = at + ".controls[" + std::to_string(i) + "]";
      if (!Record(control, cat, g, c)) return false;
      std::string lcd;
      if (control.is_object() && control.contains("lcd")) {
        if (!Text(control["lcd"], krv::kLcdTextLength, lcd))
          return Bad(cat + ".lcd", "not a text of at most 16 characters (U+0000 to U+00FF)");
      }
      krv::LcdTextAt(lib_, g, c) = lcd;
    }
    return true;
  }

  krv::Library& lib_;
};

int RunLoad(const Args& args) {
  Options o;
  if (!ParseOptions("load", args, {{"--firmware", true}}, 2, 2, o)) return kExitUsage;
  Session s;
  if (!FirmwareOption("load", o, s.editor.firmwareVersion)) return kExitUsage;
  const std::string& in = o.positional[0];
  std::vector<uint8_t> text;
  constexpr size_t kMaxJson = 16 << 20;  // a decoded dump is about 1.5 MB
  if (!ReadInput(in, kMaxJson + 1, text)) return kExitFailure;
  if (text.size() > kMaxJson) return FailFile("read", in, "longer than 16 MB");
  const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) return FailFile("read", in, "not JSON");
  krv::NewLibrary(s.library, s.editor);
  Loader loader(s.library);
  if (!loader.Load(json))
    return FailFile("read", in, (loader.where.empty() ? "" : loader.where + ": ") + loader.why);
  return s.Write(o.positional[1]);
}

const Registration kDump{
    {"dump", "LIB.krv [--decoded]", "print the library as JSON",
     "  --decoded   add every field by name, the control names and the\n"
     "              group names without padding\n"
     "each byte of a text is the character of its number (byte E9 is U+00E9)\n",
     "krvtool dump --decoded my.krv | jq '.groups[0].controls[3].fields'", &RunDump}};
const Registration kLoad{{"load", "IN.json OUT.krv [--firmware X.Y]",
                          "write a library from the JSON of dump (named fields win over the hex)",
                          "the library is checked as a save checks it; exits 3 when it fails\n",
                          "krvtool load edited.json my.krv", &RunLoad}};

}  // namespace
}  // namespace krvtool
