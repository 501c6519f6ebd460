/*
 * Drives the X pointer through the XTest extension: the constructor opens the default display,
 * MoveTo and Click cast the stored handle back to Display, and the destructor closes it only if it
 * opened.
 */
#include "bench/x_hand.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

XHand::XHand() : m_display(XOpenDisplay(nullptr)) {}

XHand::~XHand() {
  if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
}

void XHand::MoveTo(int x, int y) {
  auto* display = static_cast<Display*>(m_display);
  // A screen of -1 makes XTest move the pointer on the screen it is already on.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, False);
}

void XHand::Click() {
  auto* display = static_cast<Display*>(m_display);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}
