#pragma once

#include <cairo.h>

#include <vector>

#include "IGraphicsStructs.h"
#include "IImageStrip.h"
#include "IValueEntryField.h"
#include "WDL_String.h"

class IControl;
class IPlugBase;

// The editor graphics: a backing bitmap of width x height pixels (a cairo
// ARGB32 image surface, premultiplied alpha) and the ordered list of the
// controls drawn into it, which it owns and deletes with itself. A control's
// list position is its index; the background placed by PlaceBackdrop is 0.
// No window is needed: a window (or a test, or a snapshot tool) opens the
// graphics with SetWindowOpen, calls Tick from its timer, PaintArea on
// exposure, and feeds mouse and keys through the On... input calls.
//
// The editor loop:
//  - Tick (fps times per second, user-interface thread, while the window is
//    open): area := union of GetRECT() of every control for which
//    TakeDirtyMark() answers true (asked of every control, so each mark
//    loses one tick), with the area of a value entry that opened, changed or
//    closed since; if the area is not empty, paint in list order every
//    control that is not hidden and whose rectangle meets the area, clipped
//    to the area, then the open value entry over them; then ApplyValueEntry()
//    applies a value entry that was confirmed since the last tick.
//  - Exposure (PaintArea): paints the exposed area the same way, without
//    taking marks.
//  - While the window is closed nothing is painted and marks accumulate.
//  - Drawing goes through DrawContext(): the shared cairo canvas's context
//    once IPlugBase::BindEditor has attached it to this backing bitmap, else
//    a context of the graphics' own on the same bitmap.
//  - Mouse press: the last control in the list that is not hidden, not
//    greyed and IsHit(); for a control bound to a parameter, first
//    IPlugBase::OfferParamPressToHost (a host that takes the press keeps it
//    from the control), then IPlugBase::BeginInformHostOfParamChange before HandleMouseDown and
//    EndInformHostOfParamChange at the release; drags go to the pressed
//    control with the movement since the last event; in a host identified
//    as Reaper a right-button press on a control bound to a parameter goes
//    to the host's menu (IPlugBase::PopupHostContextMenuForParam) instead,
//    when the host shows one; a double-click goes to
//    the control found the same way (HandleDoubleClick), with the same
//    begin and end.
//  - Mouse wheel: each notch goes to the last control in the list that is
//    not hidden, not greyed, IsHit() and TakesMouseWheel(); controls that do
//    not take the wheel let it through to those beneath. For a control bound
//    to a parameter every notch is an edit of its own, between
//    IPlugBase::BeginInformHostOfParamChange and EndInformHostOfParamChange.
//    While a press is held or a value entry is open the wheel moves nothing.
//  - Value entry: PromptForValue shows the text field over the control (or
//    the pop-up list for a parameter with display texts, see
//    IValueEntryField); Enter or a press elsewhere confirms the text
//    (ConfirmValueEntry), a row of the list confirms its value
//    (ConfirmValueEntryValue), Escape, or a press beside the list, cancels;
//    the next tick applies the result.
// Threads: the list is built on the user-interface thread before the editor
// is bound to the plug-in and is fixed from then on; ControlAt,
// PushParamValue and DimParamControls may then be called from any thread,
// the audio thread included (they only store into atomics, see IControl).
// Everything else is the user-interface thread's.
class IGraphics {
 public:
  // Redraws per second when the constructor is given 0 or less.
  static constexpr int kDefaultFPS = 60;

  // Keeps plug (not owned) and the size; fps <= 0 gives 60. Creates the
  // backing bitmap and an empty control list.
  IGraphics(IPlugBase* plug, int width, int height, int fps = 0);
  // Deletes every control in list order, then releases the backing bitmap.
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IPlugBase* GetPlug() const { return mPlug; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  // The editor's backing bitmap; the graphics keep it for their whole life.
  cairo_surface_t* BackingSurface() const { return mSurface; }

  // User-interface thread, while the editor is built. Takes ownership of the
  // control, appends it and answers its index (the number of controls
  // before); a null control is refused with -1. A control that cannot be
  // kept for want of memory is deleted and the failure passes on.
  int AppendControl(IControl* control);
  // User-interface thread, while the editor is built. Puts an IBitmapControl
  // with the image at (0, 0, image width, frame height), bound to no
  // parameter, copied opaque (blend method 1, weight 1.0), at position 0; the
  // other controls move one place up. Answers 0.
  int PlaceBackdrop(const IImageStrip& image);
  // User-interface thread. Loads the image with LoadBitmapResource(resourceId,
  // fileName, 1) and places it as above. Answers 0.
  int PlaceBackdrop(int resourceId, const char* fileName);
  // User-interface thread. The compiled-in PNG of resourceId as a strip of
  // frameCount frames stacked top to bottom, decoded once per process into a
  // cache shared by every plug-in object (the cache keeps the images until
  // the process ends). fileName must end in ".png" (any case); another name,
  // an unknown id or undecodable bytes give an empty strip (null image).
  IImageStrip LoadBitmapResource(int resourceId, const char* fileName, int frameCount);
  // Any thread. The control at index, or null outside the list.
  IControl* ControlAt(int index) const;
  int NControls() const { return static_cast<int>(mControls.size()); }

  // Any thread. Hands a value to IControl::ReceiveValue of every control
  // bound to paramIdx. A plain value (normalized false) is first limited to
  // the parameter's range and mapped through its curve; an unknown parameter
  // then reaches no control. Each control's first value becomes its default.
  void PushParamValue(int paramIdx, double value, bool normalized);
  // Any thread. Greys or restores every control bound to paramIdx (IControl::GreyOut).
  void DimParamControls(int paramIdx, bool greyed);

  // User-interface thread. Called by IControl::OpenValueEntry: opens the
  // value entry for the control's parameter (text field or pop-up list). An
  // entry still open is confirmed, and a confirmed one applied, first.
  virtual void PromptForValue(IControl* control);
  // The field or list of the open entry (closed once confirmed or cancelled).
  const IValueEntryField& ValueEntryField() const { return mField; }
  // The control whose value entry is open, or null.
  IControl* ValueEntryControl() const { return mEntryControl; }
  // User-interface thread. Confirms the open entry with typed text (read as
  // atof reads it), or with a plain value; applied at the next tick.
  void ConfirmValueEntry(const char* text);
  void ConfirmValueEntryValue(double plainValue);
  // User-interface thread. Closes the entry without a change.
  void CancelValueEntry();
  // User-interface thread, at a tick. Applies a confirmed entry: the plain
  // value limited to the parameter's range becomes the control's normalized
  // value, which it sends to the plug-in (MarkForRedraw(true)); then the
  // entry is closed. True when a value was applied.
  bool ApplyValueEntry();

  // --- Editor loop (user-interface thread) ---------------------------------
  // Opens or closes the window: painting runs only while open. Closing
  // cancels an open value entry and ends a press in progress.
  void SetWindowOpen(bool open);
  bool IsWindowOpen() const { return mWindowOpen; }
  // One timer tick (see the class comment). Answers the area painted (empty
  // when nothing was painted or the window is closed).
  IRECT Tick();
  // Exposure: paints area (cut to the editor) without taking marks; nothing while closed.
  void PaintArea(const IRECT& area);
  // The context that controls draw on: the shared canvas's while it is
  // attached to the backing bitmap, else the graphics' own. Never null.
  cairo_t* DrawContext() const;

  // --- Input (user-interface thread; coordinates in editor pixels) ----------
  // A button press. True when a control or the value entry took it.
  bool OnMouseDown(int x, int y, const IMouseKeys& keys);
  // The release of the press; ends the host gesture it began.
  void OnMouseUp(int x, int y, const IMouseKeys& keys);
  // A move with a button held: HandleMouseDrag of the pressed control with
  // the movement since the last press or drag.
  void OnMouseDrag(int x, int y, const IMouseKeys& keys);
  // A double-click (it arrives after the first press and release and is
  // followed by a release). True when a control took it.
  bool OnMouseDblClick(int x, int y, const IMouseKeys& keys);
  // A wheel turn of notches notches (positive: up) with the pointer at
  // (x, y), keys giving the modifiers. True when a control took it.
  bool OnMouseWheel(int x, int y, const IMouseKeys& keys, int notches);
  // A key (IKeyCode or a character) for the open value entry; false when no entry is open.
  bool OnKey(int key);
  // Typed text, one OnKey per character; false when no entry is open.
  bool OnText(const char* text);
  // The index of the control a press at (x, y) would reach, or -1.
  int MouseTargetAt(int x, int y) const;
  // The index of the control a wheel turn at (x, y) would reach, or -1.
  int WheelTargetAt(int x, int y) const;

 private:
  void Renumber();
  void Draw(const IRECT& area);
  void CloseEntryField();
  void ReleaseMouse();
  // Starts a press or double-click on the control under (x, y): the host is
  // told an edit begins when it is bound to a parameter. Null when none is hit.
  IControl* BeginGesture(int x, int y);

  IPlugBase* mPlug;
  int mWidth, mHeight, mFPS;
  cairo_surface_t* mSurface;
  std::vector<IControl*> mControls;

  enum class EntryState { kClosed, kOpen, kConfirmedText, kConfirmedValue, kCancelled };
  IControl* mEntryControl = nullptr;
  EntryState mEntryState = EntryState::kClosed;
  WDL_String mEntryText;
  double mEntryValue = 0.0;
  IValueEntryField mField;

  cairo_t* mOwnContext;
  bool mWindowOpen = false;
  // Area to repaint at the next tick besides the marked controls (value entry changes).
  IRECT mPendingArea;
  // The control holding the mouse between a press and its release, and whether it began a host gesture.
  IControl* mMouseControl = nullptr;
  bool mMouseInforms = false;
  int mMouseX = 0, mMouseY = 0;
};
