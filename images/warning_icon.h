#pragma once
// The group range warning's 16 x 16 window icon, drawn for this program: a yellow
// triangle with an exclamation mark.

// clang-format off
static const char* const warning_ico_xpm[] = {
    "16 16 4 1",
    ". c None",
    "# c #000000",
    "y c #F8D030",
    "o c #A07800",
    ".......oo.......",
    "......oyyo......",
    "......oyyo......",
    ".....oyyyyo.....",
    ".....oy##yo.....",
    "....oyy##yyo....",
    "....oyy##yyo....",
    "...oyyy##yyyo...",
    "...oyyy##yyyo...",
    "..oyyyy##yyyyo..",
    "..oyyyyyyyyyyo..",
    ".oyyyyy##yyyyyo.",
    ".oyyyyy##yyyyyo.",
    "oyyyyyyyyyyyyyyo",
    "oooooooooooooooo",
    "................"
};
// clang-format on
