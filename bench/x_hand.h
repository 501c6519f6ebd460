#pragma once
// A person's hand on the X server's pointer, for the benchmark: a connection of its own to
// the server, as the mouse is, whose clicks reach the editor the way any click does (in
// the X server's order, dispatched by the toolkit before its redraws and idle work).
// Used from one thread; kept apart because the X headers define names that clash with wx.

class XHand {
 public:
  XHand();  // connects to $DISPLAY
  ~XHand();
  XHand(const XHand&) = delete;
  XHand& operator=(const XHand&) = delete;

  bool Connected() const { return m_display != nullptr; }
  // Moves the pointer to (x, y) in the screen's pixels; the server has it when this returns.
  void MoveTo(int x, int y);
  // Presses and releases the left button where the pointer is, sent at once.
  void Click();

 private:
  void* m_display = nullptr;
};
