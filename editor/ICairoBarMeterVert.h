#pragma once

#include <atomic>

#include "IControl.h"
#include "ycairo_gui.h"

class SharedCairoCanvas;

// A vertical level meter: three zones (red for the top 6 dB of the scale,
// yellow for the next 6 dB, green below) covered from the top by a dark band
// (black at alpha 0.7) whose depth is the held peak's magnitude in dB as a
// share of |rangeDb| (the editor uses -48 dB over 256 pixels: 16/3 pixels per
// dB). Levels are linear amplitudes, 1.0 = full scale; their magnitude counts.
// The meter holds the highest level it has received and lowers it by 0.05 at
// every paint, never below 0.0. Bound to no parameter, with an empty mouse
// target, so clicks fall through to the control beneath.
//
// Threads: ReceiveValue runs on the audio thread (once per block), Paint on
// the user-interface thread without the plug-in lock. The held peak is an
// atomic: the audio thread raises it with a compare-exchange maximum, the
// paint draws one snapshot and lowers exactly that snapshot with a
// compare-exchange, so a higher peak that arrives during a paint is kept for
// the next one. Neither side allocates, locks or waits.
class ICairoBarMeterVert : public IControl, ycairo_gui {
 public:
  // Fall of the held peak at every paint, linear.
  static constexpr double kFallPerPaint = 0.05;

  // plug: the plug-in (not owned); canvas: its shared canvas; rangeDb: the
  // decibels spanned by the height (only the magnitude counts; 0 is not a range).
  ICairoBarMeterVert(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, double rangeDb);

  // User-interface thread. Draws zones and band for the held peak, then lowers it; true.
  bool Paint(IGraphics* graphics) override;
  // Audio thread (any thread). Raises the held peak to |value| when higher
  // (a NaN raises nothing) and marks the meter for the next two ticks.
  void ReceiveValue(double value) override;

  // Any thread. The held peak now.
  double HeldPeak() const { return mHeldPeak.load(std::memory_order_relaxed); }
  double RangeDb() const { return mRangeDb; }
  // The depth in pixels of the dark band for a held peak, in a meter h pixels high.
  int BandDepth(double heldPeak, int h) const;

 private:
  std::atomic<double> mHeldPeak{0.0};
  double mRangeDb;
};
