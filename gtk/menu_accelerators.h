#pragma once
// GTK gives a menu item with a standard id the stock accelerator of that id (Save As gets
// Ctrl+Shift+S), whether or not the program gives it a key. The program's menus show the
// keys of their own table only, and no other key combination runs a command.

class wxMenuItem;

// Takes every accelerator the toolkit has put on `item` off it again; the item's label
// stays as it is.
void RemoveToolkitAccelerators(wxMenuItem* item);
