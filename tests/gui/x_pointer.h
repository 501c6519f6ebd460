#pragma once
// The mouse and the keyboard driven through the X server's test extension, as a user's own
// hand: the events reach the program the way the X server hands out any other (grabs,
// crossing events, tool tip windows and all), which the toolkit's simulated events skip.

#include <initializer_list>

// Moves the pointer to (x, y) in the X server's pixels and clicks the left button there; the
// server has taken all of it when the call returns. The pointer moves and the button is
// pressed and released before the program sees any of it, as when a user clicks the moment
// the pointer arrives. (wxUIActionSimulator lets the program handle the motion before it
// clicks.)
void MoveAndClickAtOnce(int x, int y);
// Moves the pointer to (x, y) in the X server's pixels.
void MovePointerTo(int x, int y);
// Presses and releases the left button where the pointer is.
void ClickWherePointerIs();
// Presses (down) or releases the left button where the pointer is.
void LeftButton(bool down);
// Presses and releases the key of the given X key symbol (XK_Return and the like), with
// the modifier keys `held` (XK_Shift_L, XK_Control_L) held down around it.
void PressKey(unsigned long keySymbol, std::initializer_list<unsigned long> held = {});
// Turns the mouse wheel where the pointer is, up or down, by `clicks` notches.
void TurnWheel(bool up, int clicks);
