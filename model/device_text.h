#pragma once
// The device's texts (LCD texts and group names) as the tool shows, compares and writes
// them. The device pads its texts with spaces and a file may end them with zeros; both
// read the same.

#include <string>

#include "model/library.h"

namespace krv {

// The characters up to the first NUL, without the spaces at the end.
std::string TrimmedDeviceText(const std::string& text);
// The one form the tool writes, whether the library came from a file, the device or a
// .syx: every LCD text trimmed so (ended by zeros in a file, as the default texts are),
// every group name that is not empty padded with spaces to 14 characters (as the default
// names are and the device holds them).
void TrimDeviceTexts(Library& lib);

}  // namespace krv
