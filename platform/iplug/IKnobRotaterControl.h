#pragma once

#include "IControl.h"
#include "IImageStrip.h"

// A knob drawn as one bitmap turned about the centre of its rectangle. The
// angle in radians is minAngle + (maxAngle - minAngle) x value (0 leaves the
// image as stored; a positive angle turns clockwise on screen); the image is
// filtered bilinearly and drawn with its alpha times the blend weight (0.25
// while greyed). A vertical drag (direction 0) moves the value by
// -dY / (rectangle height x gearing), a horizontal one (any other direction)
// by dX / (rectangle width x gearing); the shift or control flag makes the
// gearing ten times finer. An empty image strip draws nothing.
// Painted and dragged on the user-interface thread.
class IKnobRotaterControl : public IControl {
 public:
  // Fine-drag factor applied to the gearing with shift or control.
  static constexpr double kFineGearing = 10.0;

  // Rectangle (x, y, x + image width, y + frame height); blend method 0, weight 1.0.
  // zeroAngleOffset moves the turning point up from the rectangle centre by that many pixels (0: centre).
  IKnobRotaterControl(IPlugBase* plug, int x, int y, int paramIdx, const IImageStrip& image, double minAngle,
                      double maxAngle, int zeroAngleOffset, int direction, double gearing);

  // User-interface thread. Draws the turned image into the graphics' backing bitmap; true.
  bool Paint(IGraphics* graphics) override;
  // User-interface thread. Moves the value by the drag, clamps it and sends it (MarkForRedraw(true)).
  void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys* keys) override;

  // The turn in radians for a normalized value.
  double AngleAt(double value) const { return mMinAngle + (mMaxAngle - mMinAngle) * value; }
  const IImageStrip& Image() const { return mImage; }
  double MinAngle() const { return mMinAngle; }
  double MaxAngle() const { return mMaxAngle; }
  int Direction() const { return mDirection; }
  double Gearing() const { return mGearing; }

 protected:
  IImageStrip mImage;
  double mMinAngle, mMaxAngle;
  int mZeroAngleOffset;
  int mDirection;
  double mGearing;
};
