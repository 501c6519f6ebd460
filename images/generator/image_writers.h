#pragma once
// Writes the generator's canvases as XPM data in C++ source (the form in which the
// program carries its pictures) and as PNG files (the desktop menu's icons, and previews).

#include <string>
#include <vector>

#include "images/generator/canvas.h"

namespace pictures {

// One `static const char* const NAME[]` array in XPM form. Pixels with less than half
// alpha become transparent ("None"); colours are reduced until they fit the palette.
std::string XpmSource(const Canvas& c, const std::string& arrayName);

// PNG bytes, 8-bit RGBA, deterministic for the same canvas.
std::vector<unsigned char> PngBytes(const Canvas& c);

}  // namespace pictures
