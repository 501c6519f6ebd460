#pragma once
// A library as JSON and back (the tool's dump and load). The exact bytes travel as hex
// ("record", "globals"); the decoded form adds every field by name, what a control sends as
// a musician names it ("cc", "note", "channel", where the record says it plainly), the
// control names, and shows the texts without the padding at their end (the group's
// "label" also without the blanks before it, for the eye only: the name is what loads). A
// load applies the named fields over the bytes, then cc, note and channel where they say
// otherwise than the fields, so an edit of either form counts and an unedited dump loads
// back byte for byte. A field with named values also takes a name ("curve": "log").
//
// The reader takes what the writer writes and nothing else: every key of the form is
// required (cc, note, channel and label may be left out), no other key is taken, a control's
// name must agree with its number, and every value must be one the tool's edits would
// take. Dumps of earlier versions (padded texts, a label) load as they did. It reads in time linear
// in the text and refuses, before building anything deep, a nesting deeper than the dump's own.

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
