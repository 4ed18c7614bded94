#pragma once

#include "IControl.h"
#include "IImageStrip.h"

// A fader: a handle bitmap that travels along a track of length pixels
// (handle included). Vertical (direction 0): rectangle (x, y, x + handle
// width, y + length), handle size = handle height, value 1 at the top;
// horizontal (any other direction): rectangle (x, y, x + length, y + handle
// height), handle size = handle width, value 1 at the right. A press (not
// with the right button) or a drag puts the handle's middle row (column)
// under the pointer: vertical value = 1 - (y - top - handle size / 2) /
// (length - handle size), the halved size truncated; the value is clamped to
// 0..1 and sent to the plug-in. With handleOnly only the handle takes
// presses, else the whole rectangle. Each notch of the mouse wheel over the
// same area moves the value by kWheelStep (kFineWheelStep with the shift or
// control flag, as knob drags are made finer), up raising it, clamped and
// sent the same way. Drawn with the blend weight (0.25 while greyed); an
// empty handle image draws nothing. User-interface thread.
class IFaderControl : public IControl {
 public:
  // Normalized change per wheel notch, and with shift or control held.
  static constexpr double kWheelStep = 0.01;
  static constexpr double kFineWheelStep = 0.001;

  IFaderControl(IPlugBase* plug, int x, int y, int length, int paramIdx, const IImageStrip& handleImage,
                int direction = 0, bool handleOnly = false);

  // User-interface thread. Draws the handle image at ThumbRect(value); true.
  bool Paint(IGraphics* graphics) override;
  // User-interface thread. A press other than with the right button moves the handle to the pointer.
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override;
  // User-interface thread. A drag moves the handle to the pointer.
  void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys* keys) override;
  // User-interface thread. d notches move the value by d wheel steps (up: higher).
  void HandleMouseWheel(int x, int y, IMouseKeys* keys, int d) override;
  // Yes: the fader takes the wheel wherever it takes presses.
  bool TakesMouseWheel() const override { return true; }
  // User-interface thread. The whole rectangle, or only the handle with handleOnly.
  bool IsHit(int x, int y) const override;

  // The handle's rectangle for a normalized value: the travel (length -
  // handle size) times value (vertical: times 1 - value) in double
  // precision, truncated toward zero, added to the rectangle's left (top).
  IRECT ThumbRect(double value) const;

  int Length() const { return mLength; }
  int HandleSize() const { return mHandleSize; }
  int Direction() const { return mDirection; }
  bool HandleOnly() const { return mHandleOnly; }
  const IImageStrip& HandleImage() const { return mHandleImage; }

 protected:
  // Sets the value from the pointer position, clamps it and sends it.
  void SnapToMouse(int x, int y);

  int mLength;
  int mHandleSize;
  int mDirection;
  bool mHandleOnly;
  IImageStrip mHandleImage;
};
