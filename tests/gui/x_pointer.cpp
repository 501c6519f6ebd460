// Kept apart: the X headers define names (None, Status, Bool) that clash with the tests'.
#include "tests/gui/x_pointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {
// Gives the X connection that GDK opened, so the fake events below travel on the same connection
// as the toolkit's own requests and reach the same server.
Display* XDisplay() {
  return gdk_x11_get_default_xdisplay();
}
}  // namespace

void MoveAndClickAtOnce(int x, int y) {
  Display* display = XDisplay();
  // In XTest, screen -1 means the current screen; CurrentTime passes a delay of zero, so the
  // server acts on each event at once.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  // All three events are queued before this sync, so the program finds motion, press and release
  // waiting together; XSync returns only after the server has handled them.
  XSync(display, False);
}

void MovePointerTo(int x, int y) {
  Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

void ClickWherePointerIs() {
  Display* display = XDisplay();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

void LeftButton(bool down) {
  Display* display = XDisplay();
  // Button 1 is the left button; a press sent here stays down until a later call releases it.
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  XSync(display, False);
}

void PressKey(unsigned long keySymbol, std::initializer_list<unsigned long> held) {
  Display* display = XDisplay();
  // Modifiers go down in the order given and are released below in that same order, not reversed.
  for (const unsigned long modifier : held)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), True, CurrentTime);
  const KeyCode code = XKeysymToKeycode(display, keySymbol);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  for (const unsigned long modifier : held)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, modifier), False, CurrentTime);
  XSync(display, False);
}

void TurnWheel(bool up, int clicks) {
  Display* display = XDisplay();
  for (int i = 0; i < clicks; ++i) {
    // X reports wheel notches as presses of buttons 4 (up) and 5 (down); each notch is one press
    // and release, and zero or fewer clicks send nothing.
    XTestFakeButtonEvent(display, up ? 4 : 5, True, CurrentTime);
    XTestFakeButtonEvent(display, up ? 4 : 5, False, CurrentTime);
  }
  XSync(display, False);
}
