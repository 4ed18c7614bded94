#pragma once

#include <cairo.h>

#include <vector>

#include "IGraphicsStructs.h"
#include "IImageStrip.h"
#include "WDL_String.h"

class IControl;
class IPlugBase;

// The editor graphics: a backing bitmap of width x height pixels (a cairo
// ARGB32 image surface, premultiplied alpha) and the ordered list of the
// controls drawn into it, which it owns and deletes with itself. A control's
// list position is its index; the background placed by PlaceBackdrop is 0.
//
// This is the editor's non-drawing core: the list, the per-parameter pushes
// and grey states, the redraw marks and the value-entry request. The window,
// the timer and the mouse dispatch are added by the drawing half, which
// consumes this core as follows:
//  - Tick (fps times per second, user-interface thread, while the window is
//    open): area := union of GetRECT() of every control for which
//    TakeDirtyMark() answers true (call it on every control, so each mark
//    loses one tick); if the area is not empty, paint in list order every
//    control that is not hidden and whose rectangle meets the area, into
//    BackingSurface() clipped to the area; then ApplyValueEntry() applies a
//    value entry that was confirmed since the last tick.
//  - Exposure: paint the exposed area the same way, without taking marks.
//  - Mouse press: the last control in the list that is not hidden, not
//    greyed and IsHit(); for a control bound to a parameter,
//    IPlugBase::BeginInformHostOfParamChange before HandleMouseDown and
//    EndInformHostOfParamChange after the release; double-click likewise to
//    HandleDoubleClick.
//  - Value entry: PromptForValue is overridden to show the text field or the
//    pop-up; its confirmation calls ConfirmValueEntry (typed text) or
//    ConfirmValueEntryValue (a chosen display text's value), Escape calls
//    CancelValueEntry, and the next tick applies the result.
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
  // before); a null control is refused with -1.
  int AppendControl(IControl* control);
  // User-interface thread, while the editor is built. Puts an IBitmapControl
  // with the image at (0, 0, image width, frame height), bound to no
  // parameter, copied opaque (blend method 1, weight 1.0), at position 0; the
  // other controls move one place up. Answers 0.
  int PlaceBackdrop(const IImageStrip& image);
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
  // value entry for the control. The base records the request; the drawing
  // half overrides it to show the field and calls the base.
  virtual void PromptForValue(IControl* control);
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

 private:
  void Renumber();

  IPlugBase* mPlug;
  int mWidth, mHeight, mFPS;
  cairo_surface_t* mSurface;
  std::vector<IControl*> mControls;

  enum class EntryState { kClosed, kOpen, kConfirmedText, kConfirmedValue, kCancelled };
  IControl* mEntryControl = nullptr;
  EntryState mEntryState = EntryState::kClosed;
  WDL_String mEntryText;
  double mEntryValue = 0.0;
};
