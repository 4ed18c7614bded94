#pragma once

#include <cstdint>

#include "IGraphics.h"

// The editor graphics with a window on Linux: an X11 child window of a parent
// window that the host gives (its XID), as large as the editor, showing the
// editor's backing bitmap through cairo (an Xlib surface on the window's own
// X connection). What the window shows is exactly the backing bitmap, so it
// matches an off-screen drawing of the same graphics pixel for pixel.
//
// Run-loop seam: the window starts no thread and never blocks. Whoever embeds
// it (a plug-in format's view) watches ConnectionFd() and calls
// ProcessPendingEvents() when it is readable, and calls TimerTick() every
// TimerIntervalMs() milliseconds; both only while the window is open, on the
// thread that opened it (the host's user-interface thread).
//
// Events: exposure paints the exposed area (IGraphics::PaintArea) and shows
// it; a timer tick runs the editor loop (IGraphics::Tick) and shows what it
// painted. Buttons 1, 2 and 3 are the left, middle and right button; a second
// press of the same button within kDoubleClickMs and kDoubleClickPixels of the
// first is a double-click (OnMouseDblClick instead of OnMouseDown). Moves with
// a button held are drags. A press of button 4 or 5 is one notch of the wheel
// up or down (OnMouseWheel); the horizontal wheel (6, 7) does nothing. Shift,
// Control and Alt (Mod1) give the modifier flags. Keys go to the open value
// entry: characters, Return and keypad Enter, Escape, BackSpace, Delete and
// the arrows.
// Keyboard focus: the window takes the X input focus when a value entry opens
// under a press (and asks an XEmbed embedder for it), and gives it back to the
// window that held it when the entry closes. Leaving the field confirms it:
// losing the focus (an XEmbed focus-out or window deactivation included) and
// closing the window confirm a text entry that is still open.
class IGraphicsLinux : public IGraphics {
 public:
  // Pixels and milliseconds within which a second press counts as a double-click.
  static constexpr int kDoubleClickMs = 400;
  static constexpr int kDoubleClickPixels = 4;

  // As IGraphics; no window yet.
  IGraphicsLinux(IPlugBase* plug, int width, int height, int fps = 0);
  // Closes the window.
  ~IGraphicsLinux() override;

  // User-interface thread. Opens the window as a child of parentWindow (an
  // X11 window ID) on the display named by displayName (null: $DISPLAY), maps
  // it and opens the editor loop (IGraphics::SetWindowOpen); the whole editor
  // is painted at the first exposure. False, with nothing open, when a window
  // is open already, parentWindow is 0, the display cannot be opened or the
  // parent window does not exist.
  bool OpenWindow(unsigned long parentWindow, const char* displayName = nullptr);
  // User-interface thread. Confirms a text entry still open, closes the editor
  // loop, destroys the window and closes the X connection. Nothing when closed.
  void CloseWindow();
  bool HasWindow() const { return mDisplay != nullptr; }
  // The window's XID (0 while closed).
  unsigned long WindowId() const { return mWindow; }
  // The X connection's file descriptor (-1 while closed).
  int ConnectionFd() const;
  // Milliseconds between timer ticks: 1000 / FPS(), 16 at 60 ticks per second.
  int TimerIntervalMs() const;

  // User-interface thread, when ConnectionFd() is readable (and at every
  // tick). Handles every X event already received; never waits for one.
  void ProcessPendingEvents();
  // User-interface thread, every TimerIntervalMs(). Handles pending events,
  // runs one tick of the editor loop and shows the painted area.
  void TimerTick();

 private:
  struct X11;  // Xlib state, kept out of this header

  void HandleEvent(void* event);
  void HandleButton(void* event, bool press);
  void HandleKey(void* event);
  void HandleClientMessage(void* event);
  void Show(const IRECT& area);
  void TakeFocus();
  void ReturnFocus();
  void LeaveField();
  IMouseKeys KeysOf(unsigned state, unsigned button) const;

  void* mDisplay = nullptr;  // Display*
  unsigned long mWindow = 0;
  unsigned long mParent = 0;
  X11* mX = nullptr;
  // The last press, for double-click detection.
  unsigned mLastButton = 0;
  unsigned long mLastPressTime = 0;
  int mLastPressX = 0, mLastPressY = 0;
  bool mLastPressWasDouble = false;
  // The button held since its press (0: none).
  unsigned mHeldButton = 0;
  // Where the input focus goes back to when the value entry closes (a window, PointerRoot or None).
  unsigned long mFocusReturn = 0;
  bool mFocusTaken = false;
};
