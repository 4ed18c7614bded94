/*
 * Paints one parameter's plain value and unit as centred text, re-read from the parameter at every
 * paint, and opens the framework's value entry on a left or right press or a double-click.
 */
#include "ICairoDropdown.h"

#include "IParam.h"
#include "IPlugBase.h"
#include "ModuleResources.h"

ICairoDropdown::ICairoDropdown(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, int paramIdx,
                               IColor color, double textScale)
    : IControl(plug, rect, paramIdx, IChannelBlend(0, 1.0f)),
      ycairo_gui(canvas, &mRECT),
      ycairo_text(canvas),
      color(color),
      textScale(textScale) {
  DisableValueEntry(false);
  // Loads the read-out font from its compiled-in resource, with the file name for bundle-based
  // systems.
  LoadFontFace(kResourceReadoutFont, kResourceTypeRcData, "resources/OpenSans-Regular.ttf");
}

ICairoDropdown::~ICairoDropdown() = default;

void ICairoDropdown::HandleMouseDown(int, int, IMouseKeys* keys) {
  if (keys && (keys->L || keys->R)) OpenValueEntry();
}

void ICairoDropdown::HandleDoubleClick(int, int, IMouseKeys*) { OpenValueEntry(); }

bool ICairoDropdown::Paint(IGraphics*) {
  // A failed clip returns before drawing, so ReleaseClip runs only after a clip that succeeded.
  if (!ClipToControl()) return true;
  if (const IParam* param = mPlug ? mPlug->ParamAt(mParamIdx) : nullptr) {
    // One read of the value, which the audio thread may rewrite meanwhile, so
    // that the number and its unit always describe the same value.
    const double value = param->Value();
    char display[IParam::kTextSize];
    param->FormatPlainValue(value, display, sizeof display);
    text.WriteAt(0, display);
    text.WriteAt(text.GetLength(), param->UnitText(value));
    PrintAligned(Context(), text.Get(), color, 2, mRECT.H() * textScale, mRECT, 0);
  }
  ReleaseClip();
  return true;
}
