#!/usr/bin/env bash
# The window code check fails on each fault it is there for, naming it, and passes a tree
# without them: a file one line too long, a class with one widget too many, and two
# files that include each other through a third.
set -euo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/scripts/check-layers"
source "$(dirname "$0")/check_trial.sh"
mkdir -p "$tree/editor" "$tree/app" "$tree/model"

# A tree with none of the faults: a class of 25 widgets, a file of 600 lines, includes that
# go one way, and a core file that includes a window file (not part of the window code).
{
  echo '#pragma once'
  echo '#include "editor/b.h"'
  echo 'class Page : public wxPanel {'
  for i in $(seq 1 25); do echo "  wxCheckBox* m_box$i = nullptr;"; done
  echo '  struct Needs {'
  echo '    wxButton* m_other = nullptr;'
  echo '  };'
  echo '};'
} >"$tree/editor/a.h"
echo '#pragma once' >"$tree/editor/b.h"
echo '#include "editor/a.h"' >"$tree/editor/c.cpp"
echo '#include "editor/a.h"' >"$tree/model/core.cpp"
for i in $(seq 1 599); do echo "// line $i"; done >"$tree/app/long.cpp"
echo '#include "app/long.h"' >>"$tree/app/long.cpp"
echo '#pragma once' >"$tree/app/long.h"
expect PASS

# One line more.
echo '// line 600' >>"$tree/app/long.cpp"
expect FAIL "app/long.cpp: 601 lines"
sed -i '$d' "$tree/app/long.cpp"
expect PASS

# One widget more, of the program's own kind.
sed -i 's/^  struct Needs {/  LazyNotebook* m_book = nullptr;\n  struct Needs {/' "$tree/editor/a.h"
expect FAIL "Page: 26 widget members"
sed -i '/m_book/d' "$tree/editor/a.h"
expect PASS

# b's header reaches a through the application: a -> b -> app/long -> a.
echo '#include "app/long.h"' >>"$tree/editor/b.h"
echo '#include "editor/a.h"' >>"$tree/app/long.h"
expect FAIL "circle:"

exit $((failures > 0))
