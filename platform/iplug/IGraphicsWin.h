#pragma once

#include <cstdint>

#include "IGraphics.h"

// The editor graphics with a window on Windows: a child window of a parent
// window that the host gives (its HWND), as large as the editor, showing the
// editor's backing bitmap through cairo's win32 surface on the window's device
// context. What the window shows is exactly the backing bitmap, so it matches
// an off-screen drawing of the same graphics pixel for pixel.
//
// The window lives on the thread that opened it (the host's user-interface
// thread) and is driven by that thread's message loop: WM_PAINT paints the
// invalid area (IGraphics::PaintArea) and shows it; a timer of
// TimerIntervalMs() (16 ms at 60 ticks per second) runs the editor loop
// (IGraphics::Tick) and shows what it painted. The left, middle and right
// buttons are the IMouseKeys buttons, Shift and Ctrl its S and C flags, Alt
// its A flag; the mouse is captured from a press to its release, so a drag
// that leaves the window keeps going; a double-click (the system's own
// double-click time and distance) goes to OnMouseDblClick. WM_MOUSEWHEEL
// over a control that takes the wheel goes to OnMouseWheel, one notch per
// 120 units of delta (a fine wheel's smaller deltas add up), the modifiers
// from its key state; over anything else it goes on to the parent window.
// Keys go to the open value entry: characters (which the entry field limits
// to 7, digits, "+" and "-", and "." for a number parameter), Enter, Escape,
// Backspace, Delete and the arrows; the window takes the keyboard focus while
// an entry is open, and losing it confirms a text entry. A parameter with
// display texts opens the system's pop-up menu at the control's bottom-left
// corner.
class IGraphicsWin : public IGraphics {
 public:
  // As IGraphics; no window yet.
  IGraphicsWin(IPlugBase* plug, int width, int height, int fps = 0);
  // Closes the window.
  ~IGraphicsWin() override;

  // User-interface thread, while the editor is built. The module instance
  // handle (HINSTANCE) of the plug-in's module: the window class is
  // registered with it. Null: the module that holds this code.
  void SetModuleInstance(void* instance) { mInstance = instance; }
  void* ModuleInstance() const { return mInstance; }

  // User-interface thread. Opens the window as a child of parent (an HWND),
  // shows it, starts the timer and opens the editor loop
  // (IGraphics::SetWindowOpen); the whole editor is painted at the first
  // WM_PAINT. False, with nothing open, when a window is open already,
  // parent is null or not a window, or the window cannot be made.
  bool OpenWindow(void* parent);
  // User-interface thread. Confirms a text entry still open, closes the
  // editor loop, stops the timer and destroys the window. Nothing when closed.
  void CloseWindow();
  bool HasWindow() const { return mWindow != nullptr; }
  // The window's HWND (null while closed).
  void* WindowHandle() const { return mWindow; }
  // Milliseconds between timer ticks: 1000 / FPS(), 16 at 60 ticks per second.
  int TimerIntervalMs() const;

  // User-interface thread. Opens the value entry; for a parameter with
  // display texts, the system's pop-up menu at the control's bottom-left
  // corner, the current text ticked (when a window is open).
  void PromptForValue(IControl* control) override;

  // The window procedure's work for this window (message, wParam, lParam).
  intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  void Show(const IRECT& area);
  void Show(void* dc, const IRECT& area);
  void LeaveField();
  void EndHeldPress();

  void* mInstance = nullptr;
  void* mWindow = nullptr;  // HWND
  // The button held since its press (0: none; 1 left, 2 middle, 3 right) and the last pointer place.
  int mHeldButton = 0;
  int mLastX = 0, mLastY = 0;
  // A pop-up menu is open; a menu opened by a press ended that press.
  bool mInMenu = false;
  bool mMenuTookPress = false;
  // Wheel delta short of a whole notch (WHEEL_DELTA), kept for the next turn in the same direction.
  int mWheelDelta = 0;
};
