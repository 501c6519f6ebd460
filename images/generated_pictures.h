#pragma once
// The pictures that the build draws with images/generator (front-panel designs, highlight
// pictures, the lit LED, the warning icon, the program icon), as XPM data by image-table
// name. The generator writes their definitions into the build directory.

struct GeneratedPicture {
  const char* name;
  const char* const* xpm;
};

extern const GeneratedPicture kGeneratedPictures[];
extern const int kGeneratedPictureCount;
