#pragma once
// The program icon (32 x 32), drawn by images/generator with the desktop menu's icons.

extern const char* const* const IDI_ICON1_xpm;
