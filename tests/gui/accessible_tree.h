#pragma once
// What a screen reader gets from the editor: this process's own windows read back through
// the accessibility bus (AT-SPI) by a reader in a process of its own (tests/screen_reader),
// as an assistive program reads them. While it reads, the event loop runs here, so the
// toolkit can answer it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct AccessibleNode {
  std::string role;  // as AT-SPI names it: "push button", "combo box", "spin button"
  std::string name;
  std::string description;
  bool focusable = false;
  bool showing = false;
  bool enabled = false;
  std::string text;     // what a text field holds, or a label shows
  std::string toolkit;  // the toolkit's type name of the object ("GtkEntryAccessible")
  std::vector<AccessibleNode> children;
  // Its place: the roles and names from its window down to it.
  std::string path;

  // Every node below this one (itself included) for which `pick` holds, in tree order.
  std::vector<const AccessibleNode*> FindAll(
      const std::function<bool(const AccessibleNode&)>& pick) const;
  const AccessibleNode* Find(const std::function<bool(const AccessibleNode&)>& pick) const;
};

namespace accessibility {

// Whether this process is on the accessibility bus: a session bus is there and the
// toolkit's bridge has registered the program. Empty when so, else why not.
std::string Unavailable();

// The top-level windows of this process, by their accessible names.
std::vector<std::string> WindowNames();

// The top-level window of this process with this accessible name (a frame's or dialog's
// title), read whole; at most `maxChildren` children of any node are read (a list of
// thousands of lines is not walked line by line).
std::optional<AccessibleNode> ReadWindow(const std::string& name, int maxChildren = 400);

// The focusable fields of a tree that a screen reader cannot name: the roles of fields
// that take the keyboard focus, with an empty name. Paths, one a field.
std::vector<std::string> UnnamedFields(const AccessibleNode& window);

// The table (or tree table) of a window read as rows of cell texts, the column headers
// first; at most `maxRows` rows from `firstRow`.
struct TableText {
  std::string role;  // the table's own role ("table", "tree table")
  std::vector<std::string> headers;
  int rowCount = 0;
  std::vector<std::vector<std::string>> rows;
};
std::optional<TableText> ReadTable(const std::string& windowName, int firstRow, int maxRows);

// Presses the push button of that name in that window through its accessible action, as
// a screen reader's user does. False when there is no such button.
bool PressButton(const std::string& windowName, const std::string& buttonName);

}  // namespace accessibility
