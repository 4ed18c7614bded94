/*
 * Supplies the base control's default behaviour: mouse slots that do nothing except open the value
 * entry on a right press and restore the default on a double click, intake of values from the
 * plug-in side, and a lock-free redraw-mark counter. Values arrive through ReceiveValue or
 * SetValue. MarkForRedraw then clamps and marks the value, and for a bound control forwards it to
 * the plug-in and, through IGraphics, to every control of the parameter. State shared across
 * threads is changed only by atomic stores and compare-exchange loops.
 */
#include "IControl.h"

#include <cmath>
#include <limits>

#include "IGraphics.h"
#include "IPlugBase.h"

// The NaN default is the "none set" marker that HasDefaultValue and OfferDefaultValue test for.
IControl::IControl(IPlugBase* plug, IRECT rect, int paramIdx, IChannelBlend blend)
    : mPlug(plug),
      mRECT(rect),
      mTargetRECT(rect),
      mParamIdx(paramIdx),
      mBlend(blend),
      mDefaultValue(std::numeric_limits<double>::quiet_NaN()) {}

IControl::~IControl() = default;

void IControl::HandleMouseDown(int, int, IMouseKeys* keys) {
  // Null keys count as no right button, so nothing opens.
  if (keys && keys->R) OpenValueEntry();
}

void IControl::HandleMouseUp(int, int, IMouseKeys*) {}

void IControl::HandleMouseDrag(int, int, int, int, IMouseKeys*) {}

void IControl::HandleDoubleClick(int, int, IMouseKeys*) {
  if (!HasDefaultValue()) return;
  // The MarkForRedraw(true) below clamps the restored default and sends it to the plug-in.
  SetValue(GetDefaultValue());
  MarkForRedraw(true);
}

void IControl::HandleMouseWheel(int, int, IMouseKeys*, int) {}

bool IControl::TakesMouseWheel() const { return false; }

bool IControl::Paint(IGraphics*) { return true; }

void IControl::ReceiveValue(double value) {
  // An equal value skips the mark, so pushing the same value again does not trigger a repaint.
  if (value != GetValue()) {
    SetValue(value);
    SetDirty();
  }
}

void IControl::MarkForRedraw(bool sendToPlugin) {
  const double v = GetValue();
  // Written so that a value that is not a number ends at the bottom of the range.
  const double clamped = v > mClampHi ? mClampHi : (v >= mClampLo ? v : mClampLo);
  // Example: 1.3 stores 1.0 and -0.2 stores 0.0. Storing the clamped value keeps later reads equal
  // to what was sent.
  SetValue(clamped);
  SetDirty();
  if (mParamIdx < 0 || !mPlug) return;
  if (sendToPlugin) mPlug->SetParameterFromGUI(mParamIdx, clamped);
  // This reaches this control again through ReceiveValue, which finds the same value and stores
  // nothing new.
  if (IGraphics* graphics = mPlug->EditorGraphics()) graphics->PushParamValue(mParamIdx, clamped, true);
}

void IControl::GreyOut(bool greyed) {
  mGreyed.store(greyed, std::memory_order_relaxed);
  SetDirty();
}

void IControl::Relocate(int x, int y) {
  const int w = mRECT.W(), h = mRECT.H();
  mRECT = IRECT(x, y, x + w, y + h);
  // Any target set earlier by SetTargetRECT is replaced by the moved rectangle.
  mTargetRECT = mRECT;
}

bool IControl::IsHit(int x, int y) const { return mTargetRECT.Contains(x, y); }

bool IControl::HasDefaultValue() const { return !std::isnan(GetDefaultValue()); }

void IControl::OfferDefaultValue(double value) {
  double none = GetDefaultValue();
  if (!std::isnan(none)) return;
  // Only the first value offered sticks, whichever thread offers it.
  mDefaultValue.compare_exchange_strong(none, value, std::memory_order_relaxed);
}

bool IControl::TakeDirtyMark() {
  int ticks = mDirtyTicks.load(std::memory_order_acquire);
  // Example: after SetDirty the count is 2. The next two calls take it from 2 to 1 and from 1 to 0
  // and return true, and a third call returns false. A failed exchange reloads ticks, so a
  // SetDirty that lands mid-loop is counted from 2 rather than overwritten.
  while (ticks > 0) {
    if (mDirtyTicks.compare_exchange_weak(ticks, ticks - 1, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
      return true;
  }
  return false;
}

void IControl::Hide(bool hidden) {
  mHidden.store(hidden, std::memory_order_relaxed);
  SetDirty();
}

IChannelBlend IControl::Blend() const {
  IChannelBlend b = mBlend;
  if (IsGreyed()) b.weight = kGreyedWeight;
  return b;
}

void IControl::OpenValueEntry() {
  if (mParamIdx < 0 || mValueEntryDisabled || !mPlug) return;
  if (IGraphics* graphics = mPlug->EditorGraphics()) graphics->PromptForValue(this);
  SetDirty();
}
