#pragma once
// The commands that change or select many controls at once, by their labels: one table for
// the menus and the front panel's context menu.

struct ManyControlsItem {
  int id;
  const char* label;
  const char* help;
};

// Fill series, Relative change, Copy to groups, Find and replace.
extern const ManyControlsItem kManyControlsChanges[4];
// Select row, column, all knobs, sliders, buttons (the context menu) and every control
// (Ctrl+A on the panel).
extern const ManyControlsItem kManyControlsSelections[5];
const ManyControlsItem& ManyControlsItemOf(int id);
