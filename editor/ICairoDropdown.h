#pragma once

#include "IControl.h"
#include "WDL_String.h"
#include "ycairo_gui.h"
#include "ycairo_text.h"

class SharedCairoCanvas;

// The value read-out: the current plain value of one parameter followed
// directly by its unit ("400Hz", "-18.0dB", a bare "1.0" for Q), centred in
// the control's rectangle in the read-out font (compiled-in resource 103) at
// a size of textScale x the rectangle's height in pixels. The text is read
// from the parameter itself at every paint, not from the control's value, so
// it shows whatever the plug-in last stored (the automatic threshold
// included). A left or right press, or a double-click, opens the framework's
// value entry for the parameter. It paints no background (the backdrop under
// it is painted first) and looks the same when greyed; text wider than the
// rectangle is cut at both edges.
// Constructed on the host's control thread; painted and clicked on the
// user-interface thread.
class ICairoDropdown : public IControl, ycairo_gui, ycairo_text {
 public:
  // plug: the plug-in (not owned); canvas: its shared cairo canvas, whose
  // resource handle must already be set; paramIdx: a declared parameter.
  ICairoDropdown(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, int paramIdx, IColor color,
                 double textScale);
  ~ICairoDropdown() override;

  // User-interface thread. A left or right press opens the value entry; a middle press does nothing.
  void HandleMouseDown(int x, int y, IMouseKeys* keys) override;
  // User-interface thread. Opens the value entry, whatever the buttons.
  void HandleDoubleClick(int x, int y, IMouseKeys* keys) override;
  // User-interface thread. Draws value and unit centred in the rectangle; true.
  bool Paint(IGraphics* graphics) override;

  // The text drawn by the last paint (empty before the first).
  const char* Text() const { return text.Get(); }
  IColor Color() const { return color; }
  double TextScale() const { return textScale; }

 private:
  IColor color;
  WDL_String text;  // rebuilt at every paint
  double textScale;
};
