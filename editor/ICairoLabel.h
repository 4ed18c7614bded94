#pragma once

#include "IControl.h"
#include "WDL_String.h"
#include "ycairo_gui.h"
#include "ycairo_text.h"

class SharedCairoCanvas;

// A fixed text, centred in the control's rectangle in the font of a
// compiled-in resource, at a size of textScale x the rectangle's height in
// pixels. Bound to no parameter; the editor uses it for the version label.
// Clicks reach the control base, which does nothing for a control without a
// parameter. Constructed on the host's control thread; painted on the
// user-interface thread.
class ICairoLabel : public IControl, ycairo_gui, ycairo_text {
 public:
  // plug: the plug-in (not owned); canvas: its shared cairo canvas, whose
  // resource handle must already be set; text: copied, null for none;
  // fontResourceId: the font's resource id (the file name is kept for
  // bundle-based systems).
  ICairoLabel(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, IColor color, const char* text,
              int fontResourceId, const char* fontFileName, double textScale);
  ~ICairoLabel() override;

  // User-interface thread. Draws the text centred in the rectangle (nothing for an empty text); true.
  bool Paint(IGraphics* graphics) override;

  const char* Text() const { return text.Get(); }
  IColor Color() const { return color; }
  double TextScale() const { return textScale; }

 private:
  WDL_String text;
  IColor color;
  double textScale;
};
