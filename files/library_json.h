#pragma once
// A library as JSON and back (the tool's dump and load). The exact bytes travel as hex
// ("record", "globals"); the decoded form adds every field by name, the control names and
// the group names without padding ("label"), and a load applies the named fields over the
// bytes, so an edited field counts and an unedited dump loads back byte for byte.
//
// The reader takes what the writer writes and nothing else: every key of the form is
// required, no other key is taken, a derived key must agree with what it is derived from,
// and every value must be one the tool's edits would take. It reads in time linear in the
// text and refuses, before building anything deep, a nesting deeper than the dump's own.

#include <cstddef>
#include <string>

#include "model/library.h"
#include "model/version.h"

namespace krv {

// The dump: 2-space indented JSON, one trailing newline not included.
std::string LibraryToJson(const Library& lib, bool decoded);

// Reads a dump into `lib` (the values judged for firmware `fw`). On failure returns false
// with `error` naming the place and the fault ("groups[3].label \"Drums\": does not agree
// with groups[3].name ..."), and `lib` may hold part of the document.
bool LibraryFromJson(const char* text, size_t size, Version fw, Library& lib, std::string& error);

// Texts of the library (group names, LCD texts) in JSON: each byte is the character of the
// same number (U+0000 to U+00FF), so that any text goes to JSON and comes back unchanged.
std::string TextToJson(const std::string& bytes);
// The way back; false for a character above U+00FF, which no byte holds.
bool TextFromJson(const std::string& utf8, std::string& bytes);

}  // namespace krv
