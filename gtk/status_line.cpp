/*
 * Queues a repaint of only the changed field for the window's next frame.
 */
#include "gtk/status_line.h"

void StatusLine::DoUpdateStatusText(int number) {
  wxRect field;
  if (GetFieldRect(number, field)) RefreshRect(field);
}
