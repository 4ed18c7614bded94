#pragma once

#include "IControl.h"
#include "ycairo_gui.h"

class SharedCairoCanvas;

// A round on/off button bound to a two-state parameter: a ring of line width
// trunc(width / 10) and radius width / 2 - line width about the rectangle's
// centre, and, while the value is above 0, a filled dot of radius
// width / 2 - 2 x line width inside it; drawn opaque in the colour (its alpha
// is not used). A press flips the parameter (0 becomes 1, anything above
// 0.001 becomes 0), whatever the button or position. Widths below 10 pixels
// give a line width of 0 and so draw no ring. Constructed on the host's
// control thread; painted and clicked on the user-interface thread.
class ICairoSwitch : public IControl, ycairo_gui {
 public:
  // plug: the plug-in (not owned); paramIdx: a two-state parameter; canvas: the plug-in's shared canvas.
  ICairoSwitch(IPlugBase* plug, int paramIdx, SharedCairoCanvas* canvas, IRECT rect, IColor color);

  // User-interface thread. Toggles the value and sends it to the plug-in as an editor change.
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override;
  // User-interface thread. Draws the ring, and the dot while on; true.
  bool Paint(IGraphics* graphics) override;

  IColor Color() const { return color; }

 private:
  IColor color;
};
