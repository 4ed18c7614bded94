#include "EditorBuild.h"

#include "IGraphics.h"
#include "IPlugBase.h"
#include "ModuleResources.h"
#include "SharedCairoCanvas.h"
IGraphics* CreateEditor(IPlugBase* plug, int width, int height, int frameRate) {
  IGraphics* graphics = new IGraphics(plug, width, height, frameRate);
  SharedCairoCanvas* canvas = new SharedCairoCanvas(plug);
  plug->SetCairoCanvas(canvas);
  canvas->SetResourceHandle(ThisModuleResources());
  return graphics;
}
IGraphics* BuildEditor(IPlugBase* plug, EditorMeterIndices* meters) {
  IGraphics* graphics = CreateEditor(plug, 400, 480, 0);
  *meters = EditorMeterIndices();
  return graphics;
}
