#pragma once

#include <atomic>

#include "IGraphicsStructs.h"

class IGraphics;
class IPlugBase;

// The base of every editor control: a rectangle on the editor (drawing area)
// with a mouse target rectangle, an optional parameter binding, a normalized
// value 0 to 1, a default value, a greyed and a hidden state, redraw marks and
// the virtual slots that the editor loop calls (paint, mouse, value from the
// plug-in). Controls are owned by the IGraphics that lists them.
//
// Hand-off between the audio thread and the user-interface thread
// ----------------------------------------------------------------
// The plug-in pushes values into controls from the audio thread (meter levels
// through ReceiveValue, parameter values through IGraphics::PushParamValue,
// grey states through IGraphics::DimParamControls, redraw marks), while the
// editor paints the same controls on the user-interface thread without the
// plug-in lock. The rules that keep the two apart without ever blocking the
// audio thread:
//  1. Every field that crosses threads is an atomic: the value, the default
//     value, the redraw marks, the greyed and the hidden state here, and the
//     current value of IParam. A paint reads each such field once and draws
//     from that snapshot, so it never sees half a write.
//  2. Control authors keep the same rule for their own state: whatever the
//     audio thread writes and the paint reads is an atomic. Example: a level
//     meter keeps its held peak in a std::atomic<double>; ReceiveValue raises
//     it with a compare-exchange maximum on the audio thread, and Paint lowers
//     it with a compare-exchange too, so a peak that arrives during the paint
//     is never lost. Such state keeps only the latest value (or the maximum).
//  3. The control list is fixed once the editor is built (before
//     IPlugBase::BindEditor); nothing is added or removed while the audio
//     thread may look controls up.
//  4. Rectangles (Relocate, SetTargetRECT) and the value entry belong to the
//     user-interface thread alone.
//  5. Nothing on these paths allocates, locks or waits: the audio thread
//     stores and marks, the painter takes the marks and reads.
// Redraw marks: SetDirty() means "paint at the next two ticks" (the mark is
// carried over once); the loop calls TakeDirtyMark() on each control before
// painting it, which consumes one tick of the mark, so a mark set while a
// paint is running is still seen at the next tick.
class IControl {
 public:
  // Blend weight of a greyed control.
  static constexpr float kGreyedWeight = 0.25f;
  // Ticks a redraw mark lasts: the next tick and the one after.
  static constexpr int kDirtyTicks = 2;

  // Binds the control to plug (not owned) and paramIdx (-1: none). Rectangle
  // and mouse target := rect; value 0.0; no default value yet; clamp 0 to 1;
  // marked for redraw; value entry disabled; neither greyed nor hidden.
  IControl(IPlugBase* plug, IRECT rect, int paramIdx = -1, IChannelBlend blend = IChannelBlend(0, 1.0f));
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // --- Virtual slots -------------------------------------------------------
  // User-interface thread. A press on the control; base: the value entry on a right-button press.
  virtual void HandleMouseDown(int x, int y, IMouseKeys* keys);
  // User-interface thread. The release after a press; base: nothing.
  virtual void HandleMouseUp(int x, int y, IMouseKeys* keys);
  // User-interface thread. A move with a button held, dX and dY since the last event; base: nothing.
  virtual void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys* keys);
  // User-interface thread. Base: restores the default value, when one was set, and sends it
  // (MarkForRedraw(true)).
  virtual void HandleDoubleClick(int x, int y, IMouseKeys* keys);
  // User-interface thread. A wheel turn of d notches (positive: up, away from
  // the user) over the control; base: nothing.
  virtual void HandleMouseWheel(int x, int y, IMouseKeys* keys, int d);
  // User-interface thread. Whether the control takes wheel turns; base: no,
  // and a turn over it goes on to the control beneath.
  virtual bool TakesMouseWheel() const;
  // User-interface thread. Draws the control; base: draws nothing. The result is not used by the loop.
  virtual bool Paint(IGraphics* graphics);
  // Any thread (the audio thread included). A value from the plug-in side:
  // base: a value different from the control's is stored and marks the control.
  virtual void ReceiveValue(double value);
  // User-interface thread when sending, else any thread. Clamps the value to
  // 0..1 and marks the control. When bound to a parameter: with sendToPlugin
  // the plug-in takes the value (IPlugBase::SetParameterFromGUI), and then,
  // either way, every control of the parameter receives it (PushParamValue,
  // normalized). Unbound: only the own marks.
  virtual void MarkForRedraw(bool sendToPlugin);
  // Any thread. Greys (mouse passes over, blend weight 0.25) or restores the control, and marks it.
  virtual void GreyOut(bool greyed);
  // User-interface thread. Moves the left-top corner to (x, y), keeping the
  // size; the mouse target becomes the new rectangle. Does not mark.
  virtual void Relocate(int x, int y);
  // User-interface thread. Whether (x, y) falls on the mouse target rectangle.
  virtual bool IsHit(int x, int y) const;

  // --- Value ---------------------------------------------------------------
  // Any thread.
  double GetValue() const { return mValue.load(std::memory_order_relaxed); }
  // Any thread. Stores a value without marking or sending (the mouse handlers then call MarkForRedraw).
  void SetValue(double value) { mValue.store(value, std::memory_order_relaxed); }
  // Any thread. The default value (NaN while none was set).
  double GetDefaultValue() const { return mDefaultValue.load(std::memory_order_relaxed); }
  bool HasDefaultValue() const;
  // Any thread. Becomes the default value when the control has none yet; the
  // framework offers it every value it pushes, so the first one sticks.
  void OfferDefaultValue(double value);

  // --- Redraw marks --------------------------------------------------------
  // Any thread. Marks the control for the next two ticks.
  void SetDirty() { mDirtyTicks.store(kDirtyTicks, std::memory_order_release); }
  // Any thread. Whether a mark is pending.
  bool IsDirty() const { return mDirtyTicks.load(std::memory_order_acquire) > 0; }
  // User-interface thread (the editor loop). Consumes one tick of the mark;
  // true when the control was marked.
  bool TakeDirtyMark();

  // --- States --------------------------------------------------------------
  bool IsGreyed() const { return mGreyed.load(std::memory_order_relaxed); }
  // Any thread. Hides or shows the control (a hidden one is neither painted nor hit), and marks it.
  void Hide(bool hidden);
  bool IsHidden() const { return mHidden.load(std::memory_order_relaxed); }
  // The blend to draw with: the constructor's, with weight 0.25 while greyed.
  IChannelBlend Blend() const;

  // --- Value entry ---------------------------------------------------------
  // User-interface thread. Asks the editor to open its value entry for the
  // control's parameter and marks the control; nothing without a parameter or
  // while the entry is disabled (the default).
  void OpenValueEntry();
  void DisableValueEntry(bool disabled) { mValueEntryDisabled = disabled; }
  bool IsValueEntryDisabled() const { return mValueEntryDisabled; }

  // --- Geometry and identity (user-interface thread) -----------------------
  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& rect) { mTargetRECT = rect; }
  IPlugBase* GetPlug() const { return mPlug; }
  int ParamIdx() const { return mParamIdx; }
  // Position in the editor's control list (-1 until listed).
  int Index() const { return mIndex; }

 protected:
  IPlugBase* mPlug;
  IRECT mRECT;
  IRECT mTargetRECT;
  const int mParamIdx;
  const IChannelBlend mBlend;
  // Clamp range of MarkForRedraw.
  const double mClampLo = 0.0, mClampHi = 1.0;
  bool mValueEntryDisabled = true;

 private:
  friend class IGraphics;  // keeps mIndex at the list position

  int mIndex = -1;
  std::atomic<double> mValue{0.0};
  std::atomic<double> mDefaultValue;
  std::atomic<int> mDirtyTicks{kDirtyTicks};
  std::atomic<bool> mGreyed{false};
  std::atomic<bool> mHidden{false};
};
