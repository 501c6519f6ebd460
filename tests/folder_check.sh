#!/usr/bin/env bash
# The folder check fails on each fault it is there for, naming the place, and passes a tree
# without them: a toolkit call in a window, a native handle in a window, a window that
# includes app/, and base/ that includes a window.
set -euo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/scripts/check-folders"
source "$(dirname "$0")/check_trial.sh"
mkdir -p "$tree/app" "$tree/base" "$tree/editor" "$tree/gtk" "$tree/panel"

# The layers as they should be: gtk/ calls the toolkit, the windows call gtk/ and base/,
# app/ includes them all; comments may name the toolkit.
cat >"$tree/gtk/piece.cpp" <<'CPP'
#include <gtk/gtk.h>
void Piece(GtkWidget* w) { gtk_widget_hide(w); }
CPP
cat >"$tree/editor/page.cpp" <<'CPP'
// GTK's notebook lays out hidden pages too.
#include "base/context.h"
#include "gtk/piece.h"
CPP
echo '#include "editor/page.h"' >"$tree/app/frame.cpp"
echo '#include "model/library.h"' >"$tree/base/context.h"
expect PASS

for fault in 'gtk_widget_show(w);' '#include <gtk/gtk.h>' 'auto* w = window->GetHandle();' \
  '#ifdef __WXGTK__' 'g_signal_connect(w, "map", f, nullptr);'; do
  echo "$fault" >"$tree/panel/view.cpp"
  expect FAIL "panel/view.cpp:1:$fault"
done
rm "$tree/panel/view.cpp"
expect PASS

echo '#include "app/krv_app.h"' >"$tree/editor/page.h"
expect FAIL 'editor/page.h:1:#include "app/krv_app.h"'
rm "$tree/editor/page.h"
echo '#include "dialogs/learn_dialog.h"' >>"$tree/base/context.h"
expect FAIL 'base/context.h:2:#include "dialogs/learn_dialog.h"'
exit $((failures > 0))
