#pragma once
// The program icon, 32 x 32 and 64 x 64 (2x), drawn by images/generator with the desktop
// menu's icons.

extern const char* const* const IDI_ICON1_xpm;
extern const char* const* const IDI_ICON1_64_xpm;
