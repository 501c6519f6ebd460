#pragma once
// Names and values from outside (file names, arguments, file contents) as they may be shown
// in a message: a message stays one line and nothing in it reaches the terminal as a
// command. Control characters (bytes 0x00-0x1F and 0x7F, and the C1 controls U+0080-U+009F
// in UTF-8) become escapes: \n \r \t and \\ for the backslash itself, \xHH for the others
// (each byte of a C1 control). Bytes that are not valid UTF-8 become \xHH too. Everything
// else, other scripts included, is kept.

#include <string>

namespace krv {

std::string PrintableText(const std::string& text);

}  // namespace krv
