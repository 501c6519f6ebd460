/*
 * Runs an outside reader program against this process's PID and turns its tab-separated output
 * into an AccessibleNode tree or a TableText. Each public function starts the reader with a
 * subcommand (windows, tree, table or press) through RunReader. RunReader keeps the event loop
 * turning on this thread while a worker thread reads the pipe, so the toolkit can answer the
 * reader. Output lines are split on tabs, and the backslash escapes in each field are undone.
 */
#include "tests/gui/accessible_tree.h"

#include <stdio.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Wraps s in single quotes for the shell; an embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's gives 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the reader on this process and returns what it printed, the event loop running
// meanwhile: the toolkit answers the reader's questions from it. False when it failed.
bool RunReader(const std::vector<std::string>& args, std::string& output) {
  std::string command = Quoted(ACCESSIBLE_READER_PATH) + " " + std::to_string(getpid());
  for (const std::string& a : args) command += " " + Quoted(a);
  // Stderr joins stdout, so on failure output holds the reader's message, which Unavailable and
  // WindowNames pass on.
  command += " 2>&1";
  std::atomic<bool> done{false};
  int status = -1;
  std::string out;
  // The pipe is read on a thread of its own, because reading it here would block the very loop the
  // reader is waiting on.
  std::thread reader([&] {
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      status = pclose(pipe);
    }
    done = true;
  });
  // done is atomic because the worker sets it; out and status are read only after join, which
  // orders them after the worker's writes.
  while (!done) {
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
  reader.join();
  output = out;
  // status stays -1 when popen fails, so that case is a failure too.
  return status == 0;
}

std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char c = s[++i];
      // \t and \n become a tab and a newline, and any other escaped character stands for itself; a
      // lone trailing backslash is kept as it is.
      out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(Unescaped(field));
  // getline yields no field after a final tab, so the empty last field is added here: "a\tb\t"
  // gives a, b and an empty field.
  if (!line.empty() && line.back() == '\t') fields.push_back("");
  return fields;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<const AccessibleNode*> AccessibleNode::FindAll(
    const std::function<bool(const AccessibleNode&)>& pick) const {
  std::vector<const AccessibleNode*> found;
  std::function<void(const AccessibleNode&)> walk = [&](const AccessibleNode& n) {
    if (pick(n)) found.push_back(&n);
    for (const AccessibleNode& c : n.children) walk(c);
  };
  walk(*this);
  return found;
}

const AccessibleNode* AccessibleNode::Find(
    const std::function<bool(const AccessibleNode&)>& pick) const {
  const auto all = FindAll(pick);
  return all.empty() ? nullptr : all.front();
}

namespace accessibility {

std::string Unavailable() {
  if (!getenv("DBUS_SESSION_BUS_ADDRESS"))
    return "no session bus (ctest runs these tests under dbus-run-session)";
  if (const char* off = getenv("NO_AT_BRIDGE"); off && std::string(off) == "1")
    return "the toolkit's accessibility bridge is turned off (NO_AT_BRIDGE=1)";
  std::string output;
  if (!RunReader({"windows"}, output)) return output;
  return "";
}

std::vector<std::string> WindowNames() {
  std::string output;
  if (!RunReader({"windows"}, output)) return {"(" + output + ")"};
  std::vector<std::string> names;
  for (const std::string& line : LinesOf(output)) names.push_back(Unescaped(line));
  return names;
}

std::optional<AccessibleNode> ReadWindow(const std::string& name, int maxChildren) {
  std::string output;
  if (!RunReader({"tree", name, std::to_string(maxChildren)}, output)) return std::nullopt;
  AccessibleNode root;
  // chain[d] is the last node read at depth d. A line of depth d becomes a child of chain[d-1],
  // and resize drops the deeper entries.
  std::vector<AccessibleNode*> chain;  // the open nodes, by depth
  for (const std::string& line : LinesOf(output)) {
    const std::vector<std::string> f = Fields(line);
    // Lines with fewer than six fields are skipped; a seventh field, when present, is the node's
    // text.
    if (f.size() < 6) continue;
    const int depth = std::atoi(f[0].c_str());
    AccessibleNode node;
    node.role = f[1];
    node.name = f[2];
    node.description = f[3];
    node.focusable = f[4].find('f') != std::string::npos;
    node.showing = f[4].find('s') != std::string::npos;
    node.enabled = f[4].find('e') != std::string::npos;
    node.toolkit = f[5];
    node.text = f.size() > 6 ? f[6] : "";
    const std::string here = node.role + " '" + node.name + "'";
    if (depth == 0) {
      root = node;
      root.path = here;
      chain = {&root};
      continue;
    }
    // A line more than one level below the deepest open node is skipped, as is any line before the
    // depth-0 root.
    if (depth > static_cast<int>(chain.size()) || chain.empty()) continue;
    chain.resize(depth);
    AccessibleNode* parent = chain.back();
    node.path = parent->path + " > " + here;
    parent->children.push_back(node);
    chain.push_back(&parent->children.back());
  }
  // With no depth-0 line, the window was not found.
  if (chain.empty()) return std::nullopt;
  return root;
}

std::vector<std::string> UnnamedFields(const AccessibleNode& window) {
  // What takes the keyboard focus to hold or change a value, or to act: a reader says its
  // name when the focus lands on it.
  static const std::set<std::string> kFieldRoles = {
      "push button", "toggle button", "check box",    "radio button", "combo box",
      "text",        "entry",         "spin button",  "slider",       "list",
      "table",       "tree table",    "tree",         "page tab",     "password text",
      "menu button", "panel",         "drawing area", "canvas",       "filler"};
  std::vector<std::string> unnamed;
  for (const AccessibleNode* n : window.FindAll([](const AccessibleNode& n) {
         // A list without a typing field takes the focus on an inner button that the
         // reader does not show: the list itself is what it names.
         return (n.focusable || n.role == "combo box") && n.name.empty() &&
                kFieldRoles.count(n.role);
       }))
    unnamed.push_back(n->path + " [" + n->toolkit + "]");
  return unnamed;
}

std::optional<TableText> ReadTable(const std::string& windowName, int firstRow, int maxRows) {
  std::string output;
  if (!RunReader({"table", windowName, std::to_string(firstRow), std::to_string(maxRows)}, output))
    return std::nullopt;
  TableText table;
  for (const std::string& line : LinesOf(output)) {
    std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    const std::string kind = f.front();
    f.erase(f.begin());
    // Each line starts with its kind: rows gives the row count and optionally the table's role,
    // headers gives the column titles and row gives one row of cells. Any other kind is ignored.
    if (kind == "rows" && !f.empty()) {
      table.rowCount = std::atoi(f[0].c_str());
      if (f.size() > 1) table.role = f[1];
    } else if (kind == "headers") {
      table.headers = f;
    } else if (kind == "row") {
      table.rows.push_back(f);
    }
  }
  return table;
}

bool PressButton(const std::string& windowName, const std::string& buttonName) {
  std::string output;
  // Only the reader's exit status counts; its output is dropped.
  return RunReader({"press", windowName, buttonName}, output);
}

}  // namespace accessibility
