// Reads a program's windows through the accessibility bus (AT-SPI), as a screen reader in
// its own process does, and prints what it got. The GUI tests run it against themselves:
// a reader inside the program it reads would wait on answers that the program's own
// event loop, blocked in the same wait, never sends.
//
//   read_tree PID windows                      the names of the program's top-level windows
//   read_tree PID tree WINDOW [MAX_CHILDREN]   the window's objects, one a line, in tree
//                                              order: depth, role, name, description,
//                                              states (f focusable, s showing, e enabled),
//                                              the toolkit's type, the text held
//   read_tree PID table WINDOW FIRST COUNT     the window's first table: "rows N", the
//                                              column headers, then rows FIRST.. of cells
//   read_tree PID press WINDOW BUTTON          presses the push button through its action
//
// Fields of a line are separated by tabs; tabs, line ends and backslashes within them are
// written \t, \n and \\. Exit status 0, or 1 with a line on standard error.

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Take(gchar* s) {
  std::string text = s ? s : "";
  g_free(s);
  return text;
}

void Forget(GError*& error) {
  if (error) g_clear_error(&error);
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::string NameOf(AtspiAccessible* a) {
  GError* error = nullptr;
  std::string name = Take(atspi_accessible_get_name(a, &error));
  Forget(error);
  return name;
}

std::string RoleOf(AtspiAccessible* a) {
  GError* error = nullptr;
  std::string role = Take(atspi_accessible_get_role_name(a, &error));
  Forget(error);
  return role;
}

std::string TextOf(AtspiAccessible* a) {
  AtspiText* text = atspi_accessible_get_text_iface(a);
  if (!text) return "";
  GError* error = nullptr;
  std::string s = Take(atspi_text_get_text(text, 0, 4000, &error));
  Forget(error);
  g_object_unref(text);
  return s;
}

int ChildCount(AtspiAccessible* a) {
  GError* error = nullptr;
  const int count = atspi_accessible_get_child_count(a, &error);
  Forget(error);
  return count;
}

AtspiAccessible* Child(AtspiAccessible* a, int i) {
  GError* error = nullptr;
  AtspiAccessible* child = atspi_accessible_get_child_at_index(a, i, &error);
  Forget(error);
  return child;
}

// The program with that process id on the bus; it may still be registering.
AtspiAccessible* Application(guint pid) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const int count = ChildCount(desktop);
    for (int i = 0; i < count; ++i) {
      AtspiAccessible* app = Child(desktop, i);
      if (!app) continue;
      GError* error = nullptr;
      const guint appPid = atspi_accessible_get_process_id(app, &error);
      Forget(error);
      if (appPid == pid) {
        g_object_unref(desktop);
        return app;
      }
      g_object_unref(app);
    }
    g_object_unref(desktop);
    g_usleep(100 * 1000);
  }
  return nullptr;
}

AtspiAccessible* Window(AtspiAccessible* app, const std::string& name) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int count = ChildCount(app);
    for (int i = 0; i < count; ++i) {
      AtspiAccessible* window = Child(app, i);
      if (!window) continue;
      if (NameOf(window) == name) return window;
      g_object_unref(window);
    }
    g_usleep(100 * 1000);
  }
  return nullptr;
}

void PrintTree(AtspiAccessible* a, int depth, int maxChildren) {
  GError* error = nullptr;
  std::string states;
  if (AtspiStateSet* set = atspi_accessible_get_state_set(a)) {
    if (atspi_state_set_contains(set, ATSPI_STATE_FOCUSABLE)) states += 'f';
    if (atspi_state_set_contains(set, ATSPI_STATE_SHOWING)) states += 's';
    if (atspi_state_set_contains(set, ATSPI_STATE_ENABLED)) states += 'e';
    g_object_unref(set);
  }
  std::string type;
  if (GHashTable* attributes = atspi_accessible_get_attributes(a, &error)) {
    if (const char* c = static_cast<const char*>(g_hash_table_lookup(attributes, "class")))
      type = c;
    g_hash_table_unref(attributes);
  }
  Forget(error);
  const std::string description = Take(atspi_accessible_get_description(a, &error));
  Forget(error);
  std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", depth, Escaped(RoleOf(a)).c_str(),
              Escaped(NameOf(a)).c_str(), Escaped(description).c_str(), states.c_str(),
              Escaped(type).c_str(), Escaped(TextOf(a)).c_str());
  if (depth > 40) return;
  const int count = ChildCount(a);
  for (int i = 0; i < count && i < maxChildren; ++i) {
    AtspiAccessible* child = Child(a, i);
    if (!child) continue;
    PrintTree(child, depth + 1, maxChildren);
    g_object_unref(child);
  }
}

// The first object below `a` (itself included) for which `pick` holds; a new reference.
// The cells of a table are not searched.
AtspiAccessible* Find(AtspiAccessible* a, const std::function<bool(AtspiAccessible*)>& pick,
                      int depth = 0) {
  if (pick(a)) return static_cast<AtspiAccessible*>(g_object_ref(a));
  if (depth > 40) return nullptr;
  GError* error = nullptr;
  const AtspiRole role = atspi_accessible_get_role(a, &error);
  Forget(error);
  if (role == ATSPI_ROLE_TABLE_CELL) return nullptr;
  const int count = ChildCount(a);
  for (int i = 0; i < count && i < 400; ++i) {
    AtspiAccessible* child = Child(a, i);
    if (!child) continue;
    AtspiAccessible* found = Find(child, pick, depth + 1);
    g_object_unref(child);
    if (found) return found;
  }
  return nullptr;
}

int PrintTable(AtspiAccessible* window, int first, int count) {
  AtspiAccessible* found = Find(window, [](AtspiAccessible* a) {
    AtspiTable* table = atspi_accessible_get_table_iface(a);
    if (table) g_object_unref(table);
    return table != nullptr;
  });
  if (!found) {
    std::fprintf(stderr, "no table in the window\n");
    return 1;
  }
  AtspiTable* table = atspi_accessible_get_table_iface(found);
  GError* error = nullptr;
  const int columns = atspi_table_get_n_columns(table, &error);
  Forget(error);
  const int rows = atspi_table_get_n_rows(table, &error);
  Forget(error);
  std::printf("rows\t%d\t%s\t%s\n", rows, Escaped(RoleOf(found)).c_str(),
              Escaped(NameOf(found)).c_str());
  std::printf("headers");
  for (int c = 0; c < columns; ++c) {
    AtspiAccessible* header = atspi_table_get_column_header(table, c, &error);
    Forget(error);
    std::string text;
    if (header) {
      text = NameOf(header);
      g_object_unref(header);
    }
    std::printf("\t%s", Escaped(text).c_str());
  }
  std::printf("\n");
  for (int r = first; r < rows && r < first + count; ++r) {
    std::printf("row");
    for (int c = 0; c < columns; ++c) {
      AtspiAccessible* cell = atspi_table_get_accessible_at(table, r, c, &error);
      Forget(error);
      std::string text;
      if (cell) {
        text = NameOf(cell);
        if (text.empty()) text = TextOf(cell);
        g_object_unref(cell);
      }
      std::printf("\t%s", Escaped(text).c_str());
    }
    std::printf("\n");
  }
  g_object_unref(table);
  g_object_unref(found);
  return 0;
}

int Press(AtspiAccessible* window, const std::string& name) {
  AtspiAccessible* button = Find(
      window, [&](AtspiAccessible* a) { return RoleOf(a) == "push button" && NameOf(a) == name; });
  if (!button) {
    std::fprintf(stderr, "no push button '%s'\n", name.c_str());
    return 1;
  }
  AtspiAction* action = atspi_accessible_get_action_iface(button);
  GError* error = nullptr;
  const bool done = action && atspi_action_do_action(action, 0, &error);
  Forget(error);
  if (action) g_object_unref(action);
  g_object_unref(button);
  if (!done) std::fprintf(stderr, "the button '%s' did not act\n", name.c_str());
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: read_tree PID windows|tree|table|press ...\n");
    return 2;
  }
  if (atspi_init() > 1) {
    std::fprintf(stderr, "no accessibility bus\n");
    return 1;
  }
  const guint pid = static_cast<guint>(std::strtoul(argv[1], nullptr, 10));
  const std::string what = argv[2];
  AtspiAccessible* app = Application(pid);
  if (!app) {
    std::fprintf(stderr, "process %u is not on the accessibility bus\n", pid);
    return 1;
  }
  if (what == "windows") {
    const int count = ChildCount(app);
    for (int i = 0; i < count; ++i)
      if (AtspiAccessible* window = Child(app, i)) {
        std::printf("%s\n", Escaped(NameOf(window)).c_str());
        g_object_unref(window);
      }
    return 0;
  }
  if (argc < 4) return 2;
  AtspiAccessible* window = Window(app, argv[3]);
  if (!window) {
    std::fprintf(stderr, "no window '%s'\n", argv[3]);
    return 1;
  }
  if (what == "tree") {
    PrintTree(window, 0, argc > 4 ? std::atoi(argv[4]) : 400);
    return 0;
  }
  if (what == "table" && argc > 5)
    return PrintTable(window, std::atoi(argv[4]), std::atoi(argv[5]));
  if (what == "press" && argc > 4) return Press(window, argv[4]);
  std::fprintf(stderr, "unknown request '%s'\n", what.c_str());
  return 2;
}
