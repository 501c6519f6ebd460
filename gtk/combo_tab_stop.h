#pragma once
// Under GTK a combo box with a typing field (every wxComboBox, read-only or not) is made
// of the field and a toggle button for its list, and both take the keyboard focus: Tab
// stops twice on each. The program's combo boxes keep only the field in the Tab order;
// the list still opens from the keyboard with Alt+Down (or F4) in the field.

// From now on, every combo box the program makes is one Tab stop. Called once at
// start-up, before the first window; calling it again changes nothing.
void GiveComboBoxesOneTabStop();
