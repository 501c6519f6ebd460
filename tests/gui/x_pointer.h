#pragma once
// The mouse driven through the X server's test extension in one go: the pointer moves and the
// button is pressed and released before the program sees any of it, as when a user clicks
// the moment the pointer arrives. (wxUIActionSimulator lets the program handle the motion
// before it clicks.)

// Moves the pointer to (x, y) in the X server's pixels and clicks the left button there; the
// server has taken all of it when the call returns.
void MoveAndClickAtOnce(int x, int y);
