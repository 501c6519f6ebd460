#pragma once
// GTK keeps a menu open when a greyed item in it is clicked, and the next click anywhere
// else only closes the menu. A user who picks a command that is not available yet (Load
// default before connecting, say) sees nothing happen, then clicks "Connect to KRV ..." and
// that click is spent on closing the menu. Here a click on a greyed item closes its menu at
// once, so the next click acts, and the program hears which item it was.

#include <functional>
#include <string>

// From now on, a click on a greyed item of any menu of the program (the menu bar's and the
// context menus) closes the menu and calls `refused` with the item's label (without its
// mnemonic). Called once at start-up; a later call only replaces `refused`.
void CloseMenusOnGreyedItemClicks(std::function<void(const std::string& label)> refused);
