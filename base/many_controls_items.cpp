#include "base/many_controls_items.h"

#include "base/command_ids.h"

// The array sizes are fixed, so adding an entry to either table without changing its declared size
// does not compile.
const ManyControlsItem kManyControlsChanges[4] = {
    {ID_FILL_SERIES, "&Fill series…",
     "Give the selected controls a series: CC numbers, notes, channels, LCD texts, ranges"},
    {ID_RELATIVE_CHANGE, "&Relative change…",
     "Move the CC number, note or channel of the selected controls by +N or -N"},
    {ID_COPY_TO_GROUPS, "Copy to &groups…",
     "Copy the selected controls or the whole group, with their LCD texts, into other groups"},
    {ID_FIND_REPLACE, "&Find and replace…",
     "Find and replace a text in the LCD texts and group names of a group range"},
};

const ManyControlsItem kManyControlsSelections[5] = {
    {ID_SELECT_ROW, "Select &row", "Select every control of this control's row"},
    {ID_SELECT_COLUMN, "Select co&lumn", "Select the knobs and the slider of this column"},
    {ID_SELECT_KNOBS, "Select all &knobs", "Select every knob of the group"},
    {ID_SELECT_SLIDERS, "Select all &sliders", "Select every slider of the group"},
    {ID_SELECT_BUTTONS, "Select all &buttons", "Select every button of the group"},
};

// Searches the changes first and then the selections. An id found in neither returns the Fill
// series entry, so the caller always gets a valid reference.
const ManyControlsItem& ManyControlsItemOf(int id) {
  for (const ManyControlsItem& item : kManyControlsChanges)
    if (item.id == id) return item;
  for (const ManyControlsItem& item : kManyControlsSelections)
    if (item.id == id) return item;
  return kManyControlsChanges[0];
}
