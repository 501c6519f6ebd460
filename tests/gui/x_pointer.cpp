// Kept apart: the X headers define names (None, Status, Bool) that clash with the tests'.
#include "tests/gui/x_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

void MoveAndClickAtOnce(int x, int y) {
  Display* display = gdk_x11_get_default_xdisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}
