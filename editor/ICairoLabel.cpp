/*
 * Draws a fixed text, copied at construction, centred in the rectangle at textScale times its
 * height, in a font loaded from a compiled-in resource.
 */
#include "ICairoLabel.h"

#include "ModuleResources.h"

ICairoLabel::ICairoLabel(IPlugBase* plug, SharedCairoCanvas* canvas, IRECT rect, IColor color,
                         const char* text, int fontResourceId, const char* fontFileName, double textScale)
    : IControl(plug, rect, -1, IChannelBlend(0, 1.0f)),
      ycairo_gui(canvas, &mRECT),
      ycairo_text(canvas),
      color(color),
      textScale(textScale) {
  LoadFontFace(fontResourceId, kResourceTypeRcData, fontFileName);
  if (text) this->text.WriteAt(0, text);
}

ICairoLabel::~ICairoLabel() = default;

bool ICairoLabel::Paint(IGraphics*) {
  // A failed clip returns at once, so ReleaseClip never runs without a clip.
  if (!ClipToControl()) return true;
  if (text.GetLength() > 0) PrintAligned(Context(), text.Get(), color, 2, mRECT.H() * textScale, mRECT, 0);
  ReleaseClip();
  return true;
}
