#pragma once
// The main window's menu tree as one table, read by the window to build its menus.

#include <span>

enum MenuFlag : unsigned {
  MenuCheck = 1,     // a check item
  MenuKeepOpen = 2,  // the menu stays open after a click on the item
  MenuChecked = 4,   // checked at start
  MenuHidden = 8,    // not shown
};

// One menu item. Items follow their parent in depth-first order: an item whose successor has a
// higher Level opens a submenu holding the following items of that level.
struct MenuEntry {
  int Level;            // 0: a title of the menu bar; 1 and more: items of ever deeper menus
  const char* Caption;  // shown text; "-" a separator; "&&" shows "&"
  const char* Name;     // object name of the item
  const char* Handler;  // click handler, or for a submenu the handler run when it opens; "" none
  unsigned Flags;       // MenuFlag bits
  const char* Hint;     // shown on a right click; "" none
};

// The main menu `MainMenu1`, titles "File" to "Help".
std::span<const MenuEntry> MainMenuTable();

// Object names of the items under which the window inserts items of its own: the recent files.
inline constexpr const char* RecentMenuName = "Recent1";
