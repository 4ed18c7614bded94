/*
 * Binds the shared view to Windows: PlatformGraphics accepts only IGraphicsWin editors, and the
 * open and close calls hand the parent pointer straight to that graphics object.
 */
#include "IPlugVST3ViewWin.h"

#include "IGraphicsWin.h"
#include "IPlugVST3.h"

IPlugVST3ViewWin::IPlugVST3ViewWin(IPlugVST3* plug) : IPlugVST3ViewBase(plug, kPlatformTypeHWND) {}

IPlugVST3ViewWin::~IPlugVST3ViewWin() { removed(); }

IGraphics* IPlugVST3ViewWin::PlatformGraphics() const {
  return dynamic_cast<IGraphicsWin*>(Plug()->EditorGraphics());
}

bool IPlugVST3ViewWin::OpenWindowIn(IGraphics* graphics, void* parent) {
  return static_cast<IGraphicsWin*>(graphics)->OpenWindow(parent);
}

void IPlugVST3ViewWin::CloseWindow(IGraphics* graphics) {
  static_cast<IGraphicsWin*>(graphics)->CloseWindow();
}
