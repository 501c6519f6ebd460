#pragma once
// The pictures that the build draws with images/generator (front-panel designs, highlight
// pictures, the lit LED, the warning icon, the toolbar pictures, the program icon), each at
// 1x and 2x, as XPM data by image-table
// name. The generator writes their definitions into the build directory.

struct GeneratedPicture {
  const char* name;
  int scale;  // pixels per unit of the layout: 1, or 2 for high-resolution screens
  const char* const* xpm;
};

extern const GeneratedPicture kGeneratedPictures[];
extern const int kGeneratedPictureCount;
