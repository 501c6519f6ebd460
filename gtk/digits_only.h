#pragma once
// A wx validator filters the characters typed into a spin control's text, but GTK's spin
// button handles its own typing and takes no notice of it: letters and signs reach the
// field. GTK's spin button has a filter of its own, which refuses anything but digits.

class wxSpinCtrl;

// From now on `spin` refuses anything but digits typed or pasted into it under GTK;
// elsewhere the caller's wx validator does it.
void RefuseNonDigits(wxSpinCtrl* spin);
