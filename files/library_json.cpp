#include "files/library_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "model/check.h"
#include "model/control_names.h"
#include "model/device_text.h"
#include "model/field_table.h"
#include "model/hex_text.h"
#include "model/midi_string.h"
#include "model/musician_record.h"
#include "model/value_ranges.h"

namespace krv {
namespace {

// Written in the order of the keys; read into a tree whose objects find a key in
// logarithmic time (the ordered tree searches its keys one by one).
using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;

// The deepest nesting a dump has: the document, "groups", a group, "controls", a control,
// its "fields".
constexpr size_t kMaxDepth = 6;
// More values than any dump holds (a decoded one has about 36 000): refused before the
// tree grows out of bounds.
constexpr size_t kMaxValues = 100000;

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Hex(const uint8_t* data, size_t size) {
  return FormatHex(data, size);
}

OrderedJson RecordJson(const ControlRecord& r, int control, bool decoded) {
  OrderedJson out;
  out["number"] = control;
  if (decoded) out["name"] = ControlName(control);
  out["record"] = Hex(r.bytes.data(), r.bytes.size());
  if (decoded) {
    OrderedJson fields;
    for (const auto& f : RecordFields()) fields[f.name] = f.get(r);
    fields["midiString"] = FormatMidiString(r);
    out["fields"] = fields;
    // What the control sends as a musician names it, where the record says it plainly.
    for (const auto& [name, value] : MusicianRecordValues(r))
      if (value == "device")
        out[name] = value;
      else
        out[name] = std::stoi(value);
  }
  return out;
}

// Builds the tree of a document event by event, refusing a nesting deeper than a dump's,
// a key given twice in one object and more values than a dump holds: each is found when
// it is met, so no input costs more than its length.
class BoundedBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return Place(Json(nullptr)) != nullptr; }
  bool boolean(bool v) { return Place(Json(v)) != nullptr; }
  bool number_integer(number_integer_t v) { return Place(Json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return Place(Json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) { return Place(Json(v)) != nullptr; }
  bool string(string_t& v) { return Place(Json(std::move(v))) != nullptr; }
  bool binary(binary_t&) { return Fail("not JSON"); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t& k) {
    if (open_.back()->contains(k)) return Fail(QuotedText(k) + ": a key given twice");
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    return Fail("not JSON (at byte " + std::to_string(position) + ")");
  }

  Json root;
  std::string error;

 private:
  Json* Place(Json&& v) {
    if (++values_ > kMaxValues) {
      Fail("more values than a library's dump holds (" + std::to_string(kMaxValues) + ")");
      return nullptr;
    }
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    Json& top = *open_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    Json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }
  // A parent gains no other child while this one is open, so the pointer stays valid.
  bool Open(Json&& v) {
    if (open_.size() >= kMaxDepth)
      return Fail("nested deeper than a library's dump (" + std::to_string(kMaxDepth) + " levels)");
    Json* placed = Place(std::move(v));
    if (placed == nullptr) return false;
    open_.push_back(placed);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  bool Fail(const std::string& text) {
    if (error.empty()) error = text;
    return false;
  }

  std::vector<Json*> open_;
  std::string key_;
  size_t values_ = 0;
};

std::string Path(const std::string& at, const std::string& key) {
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  const std::string shown = plain ? key : QuotedText(key);
  return at.empty() ? shown : at + "." + shown;
}

std::string Index(const std::string& at, size_t i) {
  return at + "[" + std::to_string(i) + "]";
}

// Reads a document into the library; on the first fault `error` names the place and why.
class Loader {
 public:
  Loader(Library& lib, Version fw) : lib_(lib), fw_(fw) {}

  bool Load(const Json& in) {
    if (!in.is_object()) return Bad("", "not an object");
    decoded_ = in.contains("globalFields");
    if (!(decoded_ ? Keys(in, "", {"transport", "groups", "globals", "globalFields", "curves"})
                   : Keys(in, "", {"transport", "groups", "globals", "curves"})))
      return false;
    const Json& transport = in.at("transport");
    if (!Array(transport, "transport", kTransportCount)) return false;
    for (int c = 0; c < kTransportCount; ++c)
      if (!Record(transport.at(static_cast<size_t>(c)), Index("transport", static_cast<size_t>(c)),
                  0, c))
        return false;
    const Json& groups = in.at("groups");
    if (!Array(groups, "groups", kGroupCount)) return false;
    for (int g = 0; g < kGroupCount; ++g)
      if (!Group(groups.at(static_cast<size_t>(g)), g)) return false;
    if (!Bytes(in.at("globals"), "globals", lib_.globals.bytes.data(), kGlobalsSize)) return false;
    if (decoded_ && !GlobalFieldsIn(in.at("globalFields"))) return false;
    const Json& curves = in.at("curves");
    if (!Array(curves, "curves", kCurveCount)) return false;
    for (size_t i = 0; i < static_cast<size_t>(kCurveCount); ++i) {
      const std::string at = Index("curves", i);
      if (!Array(curves.at(i), at, kCurveLength)) return false;
      for (size_t v = 0; v < static_cast<size_t>(kCurveLength); ++v) {
        unsigned value = 0;
        if (!Value(curves.at(i).at(v), Index(at, v), {0, 127, {}}, "0 to 127", value)) return false;
        lib_.userCurves[i][v] = static_cast<uint8_t>(value);
      }
    }
    return true;
  }

  std::string error;

 private:
  bool Bad(const std::string& at, const std::string& why) {
    error = at.empty() ? why : at + ": " + why;
    return false;
  }

  // Exactly these keys (and any of `optional`): first an unknown key is refused, then a
  // missing one.
  bool Keys(const Json& in, const std::string& at, const std::vector<const char*>& keys,
            const std::vector<const char*>& optional = {}) {
    if (!in.is_object()) return Bad(at, "not an object");
    const auto listed = [](const std::vector<const char*>& list, const std::string& key) {
      return std::any_of(list.begin(), list.end(), [&](const char* k) { return key == k; });
    };
    for (const auto& item : in.items())
      if (!listed(keys, item.key()) && !listed(optional, item.key()))
        return Bad(Path(at, item.key()), "not a key of the dump");
    for (const char* k : keys)
      if (!in.contains(k)) return Bad(Path(at, k), "missing");
    return true;
  }

  bool Array(const Json& in, const std::string& at, size_t size) {
    if (!in.is_array() || in.size() != size)
      return Bad(at, "not an array of " + std::to_string(size) + " entries");
    return true;
  }

  // A text of the library, at most maxLength bytes.
  static bool Text(const Json& v, int maxLength, std::string& out) {
    return v.is_string() && TextFromJson(v.get<std::string>(), out) &&
           out.size() <= static_cast<size_t>(maxLength);
  }

  // A whole number (true and false count as 1 and 0) within `range`, or a name of its
  // values ("curve": "log").
  bool Value(const Json& v, const std::string& at, const ValueRange& range,
             const std::string& allowed, unsigned& out) {
    uint64_t n = 0;
    if (v.is_boolean()) {
      n = v.get<bool>() ? 1 : 0;
    } else if (v.is_number_unsigned()) {
      n = v.get<uint64_t>();
    } else if (v.is_string() && !range.names.empty()) {
      const long named = NamedValue(range, v.get<std::string>());
      if (named < 0)
        return Bad("", ValueFault{at, QuotedText(v.get<std::string>()), allowed}.Text());
      n = static_cast<uint64_t>(named);
    } else {
      return Bad(at, range.names.empty() ? "not a number" : "not a number or a name of its values");
    }
    if (n > range.max || n < range.min)
      return Bad("", ValueFault{at, std::to_string(n), allowed}.Text());
    out = static_cast<unsigned>(n);
    return true;
  }

  bool Bytes(const Json& v, const std::string& at, uint8_t* out, size_t size) {
    std::vector<unsigned char> bytes;
    if (!v.is_string() || !ParseHex(v.get<std::string>(), bytes) || bytes.size() != size)
      return Bad(at, "not " + std::to_string(size * 2) + " hex digits");
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
  }

  // The named fields over the image's bytes, each within its range; then every field must
  // read back as given, or two fields that share bits disagree.
  template <typename Field, typename Image, typename Range, typename Allowed>
  bool Fields(const Json& in, const std::string& at, const std::vector<Field>& table, Image& image,
              Range range, Allowed allowed) {
    std::vector<unsigned> given;
    for (const Field& f : table) {
      unsigned value = 0;
      if (!Value(in.at(f.name), Path(at, f.name), range(f), allowed(f), value)) return false;
      f.set(image, value);
      given.push_back(value);
    }
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i].get(image) == given[i]) continue;
      // The field set after it that changed it.
      for (size_t j = i + 1; j < table.size(); ++j) {
        Image probe = image;
        table[i].set(probe, given[i]);
        table[j].set(probe, given[j]);
        if (table[i].get(probe) != given[i])
          return Bad("", Path(at, table[i].name) + " " + std::to_string(given[i]) +
                             ": does not agree with " + Path(at, table[j].name) + " " +
                             std::to_string(given[j]) + " (they share bits)");
      }
      return Bad(Path(at, table[i].name), "not a value it can hold");
    }
    return true;
  }

  bool GlobalFieldsIn(const Json& in) {
    std::vector<const char*> keys;
    for (const auto& f : GlobalFields()) keys.push_back(f.name);
    if (!Keys(in, "globalFields", keys)) return false;
    return Fields(
        in, "globalFields", GlobalFields(), lib_.globals,
        [this](const GlobalField& f) { return GlobalRange(f, fw_); },
        [this](const GlobalField& f) { return GlobalAllowedText(f, fw_); });
  }

  bool RecordFieldsIn(const Json& in, const std::string& at, ControlRecord& r) {
    std::vector<const char*> keys;
    for (const auto& f : RecordFields()) keys.push_back(f.name);
    keys.push_back("midiString");
    if (!Keys(in, at, keys)) return false;
    if (!Fields(
            in, at, RecordFields(), r, [](const RecordField& f) { return RecordRange(f); },
            [](const RecordField& f) { return RecordRange(f).Text(); }))
      return false;
    // The string is what the length counts: the two must agree.
    const Json& text = in.at("midiString");
    std::vector<unsigned char> bytes;
    if (!text.is_string() || !ParseHex(text.get<std::string>(), bytes) ||
        bytes.size() > static_cast<size_t>(kMaxMidiLength))
      return Bad(Path(at, "midiString"), "not a MIDI string of 0 to 21 hex pairs");
    if (bytes.size() != r.midiLength())
      return Bad("", Path(at, "midiLength") + " " + std::to_string(r.midiLength()) +
                         ": does not agree with " + Path(at, "midiString") + " " +
                         QuotedText(text.get<std::string>()) + " (" + std::to_string(bytes.size()) +
                         " bytes)");
    std::copy(bytes.begin(), bytes.end(), r.midiString());
    return true;
  }

  // cc, note and channel over the fields: each one that says otherwise than the record's
  // bytes (`recorded`) is an edit, and is set as set sets it; one that says the same leaves
  // the fields as they are. So an edit of either form counts, and an unedited dump loads
  // back byte for byte.
  bool MusicianFieldsIn(const Json& in, const std::string& at,
                        const std::vector<std::pair<std::string, std::string>>& recorded,
                        ControlRecord& r) {
    if (in.contains("cc") && in.contains("note"))
      return Bad(at, "cc and note: a control sends one message");
    for (const char* name : {"cc", "note", "channel"}) {
      if (!in.contains(name)) continue;
      const Json& v = in.at(name);
      std::string text;
      if (v.is_number_unsigned())
        text = std::to_string(v.get<uint64_t>());
      else if (v.is_string() && std::string(name) == "channel")
        text = v.get<std::string>();
      else
        return Bad(Path(at, name), std::string(name) == "channel"
                                       ? "not a channel (1 to 16, or \"device\")"
                                       : "not a number (0 to 127)");
      bool same = false;
      for (const auto& [shown, value] : recorded) same = same || (shown == name && value == text);
      if (same) continue;
      std::string error;
      SetMusicianRecordField(r, name, text, error);
      if (!error.empty()) return Bad("", Path(at, name) + " " + text + ": " + error);
    }
    return true;
  }

  bool Record(const Json& in, const std::string& at, int group, int control) {
    ControlRecord& r = RecordAt(lib_, group, control);
    const bool transport = IsTransportControl(control);
    if (!decoded_ && transport) return Bytes(in, at, r.bytes.data(), kRecordSize);
    const std::vector<const char*> musician = {"cc", "note", "channel"};
    const bool keys =
        decoded_
            ? (transport ? Keys(in, at, {"number", "name", "record", "fields"}, musician)
                         : Keys(in, at, {"number", "name", "record", "fields", "lcd"}, musician))
            : Keys(in, at, {"number", "record", "lcd"});
    if (!keys) return false;
    const Json& number = in.at("number");
    if (!number.is_number_unsigned() || number.get<uint64_t>() != static_cast<uint64_t>(control))
      return Bad(Path(at, "number"), "not " + std::to_string(control));
    if (decoded_) {
      const Json& name = in.at("name");
      if (!name.is_string() || name.get<std::string>() != ControlName(control))
        return Bad("", Path(at, "name") + " " +
                           (name.is_string() ? QuotedText(name.get<std::string>()) : "") +
                           ": does not agree with " + Path(at, "number") + " " +
                           std::to_string(control) + " (" + QuotedText(ControlName(control)) + ")");
    }
    if (!Bytes(in.at("record"), Path(at, "record"), r.bytes.data(), kRecordSize)) return false;
    const auto asRecorded = MusicianRecordValues(r);
    if (decoded_ && !RecordFieldsIn(in.at("fields"), Path(at, "fields"), r)) return false;
    if (decoded_ && !MusicianFieldsIn(in, at, asRecorded, r)) return false;
    if (transport) return true;
    std::string lcd;
    const Json& text = in.at("lcd");
    if (!Text(text, kLcdTextLength, lcd))
      return Bad(Path(at, "lcd"), "not a text of at most 16 characters (U+0000 to U+00FF)");
    if (!LcdTextIsAllowed(lcd))
      return Bad("", Path(at, "lcd") + " " + QuotedText(lcd) +
                         ": out of range (at most 16 characters from space to ~)");
    LcdTextAt(lib_, group, control) = lcd;
    return true;
  }

  bool Group(const Json& in, int g) {
    const std::string at = Index("groups", static_cast<size_t>(g));
    // The label is derived from the name for the reader's eye: the name is what loads.
    if (!(decoded_ ? Keys(in, at, {"name", "controls"}, {"label"})
                   : Keys(in, at, {"name", "controls"})))
      return false;
    std::string name;
    if (!Text(in.at("name"), kGroupNameLength, name))
      return Bad(Path(at, "name"), "not a text of at most 14 characters (U+0000 to U+00FF)");
    if (!GroupNameIsAllowed(name))
      return Bad("", ValueFault{Path(at, "name"), QuotedText(name), kGroupNameAllowed}.Text());
    lib_.groupNames[static_cast<size_t>(g)] = name;
    const Json& controls = in.at("controls");
    if (!Array(controls, Path(at, "controls"), kGroupControlCount)) return false;
    for (int i = 0; i < kGroupControlCount; ++i)
      if (!Record(controls.at(static_cast<size_t>(i)),
                  Index(Path(at, "controls"), static_cast<size_t>(i)), g, kFirstGroupControl + i))
        return false;
    return true;
  }

  Library& lib_;
  Version fw_;
  bool decoded_ = false;
};

}  // namespace

std::string LibraryToJson(const Library& lib, bool decoded) {
  OrderedJson out;
  out["transport"] = OrderedJson::array();
  for (int c = 0; c < kTransportCount; ++c) {
    const auto& r = lib.transport[static_cast<size_t>(c)];
    if (decoded)
      out["transport"].push_back(RecordJson(r, c, true));
    else
      out["transport"].push_back(Hex(r.bytes.data(), r.bytes.size()));
  }
  out["groups"] = OrderedJson::array();
  for (int g = 0; g < kGroupCount; ++g) {
    const std::string& name = lib.groupNames[static_cast<size_t>(g)];
    OrderedJson group;
    // Decoded, texts show as the device shows them, without the padding at their end.
    group["name"] = TextToJson(decoded ? TrimmedDeviceText(name) : name);
    if (decoded) group["label"] = TextToJson(Trimmed(name));
    group["controls"] = OrderedJson::array();
    for (int c = kFirstGroupControl; c <= kLastControl; ++c) {
      OrderedJson control = RecordJson(RecordAt(lib, g, c), c, decoded);
      const std::string& lcd = LcdTextAt(lib, g, c);
      control["lcd"] = TextToJson(decoded ? TrimmedDeviceText(lcd) : lcd);
      group["controls"].push_back(control);
    }
    out["groups"].push_back(group);
  }
  out["globals"] = Hex(lib.globals.bytes.data(), lib.globals.bytes.size());
  if (decoded) {
    OrderedJson fields;
    for (const auto& f : GlobalFields()) fields[f.name] = f.get(lib.globals);
    out["globalFields"] = fields;
  }
  out["curves"] = OrderedJson::array();
  for (const auto& curve : lib.userCurves)
    out["curves"].push_back(std::vector<int>(curve.begin(), curve.end()));
  // Every string is UTF-8 by now (texts through TextToJson, names from the tables).
  return out.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

bool LibraryFromJson(const char* text, size_t size, Version fw, Library& lib, std::string& error) {
  BoundedBuilder builder;
  Json::sax_parse(text, text + size, &builder);
  if (!builder.error.empty()) {
    error = builder.error;
    return false;
  }
  Loader loader(lib, fw);
  if (loader.Load(builder.root)) return true;
  error = loader.error;
  return false;
}

// Texts of the library are bytes the device shows; JSON holds characters. Each byte is the
// character of the same number (U+0000 to U+00FF), so that every text, ASCII or not, whole
// UTF-8 or not, goes to JSON and comes back unchanged.
std::string TextToJson(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

bool TextFromJson(const std::string& utf8, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      bytes += utf8[i];
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[++i]);
      bytes += static_cast<char>(((b & 0x03) << 6) | (next & 0x3F));
    } else {
      return false;  // U+0100 and above (the parser has made sure the text is UTF-8)
    }
  }
  return true;
}

}  // namespace krv
