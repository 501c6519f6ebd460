#pragma once
// A wx validator filters the characters typed into a spin control's text, but GTK's spin
// button handles its own typing and takes no notice of it: letters and signs reach the
// field. GTK's spin button has a filter of its own, which refuses anything but digits.

class wxSpinCtrl;

// From now on `spin` takes digits only from the keyboard, under every toolkit (the wx
// validator of the caller does it elsewhere).
void TakeDigitsOnly(wxSpinCtrl* spin);
