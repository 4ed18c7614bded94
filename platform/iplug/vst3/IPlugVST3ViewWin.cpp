#include "IPlugVST3ViewWin.h"

#include <cstring>

#include "IGraphicsWin.h"
#include "IPlugVST3.h"

using namespace Steinberg;

IPlugVST3ViewWin::IPlugVST3ViewWin(IPlugVST3* plug) : mPlug(plug) { mPlug->addRef(); }

IPlugVST3ViewWin::~IPlugVST3ViewWin() {
  removed();
  if (mFrame) mFrame->release();
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3ViewWin::queryInterface(const TUID queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, IPlugView::iid)) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API IPlugVST3ViewWin::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API IPlugVST3ViewWin::release() {
  const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

IGraphicsWin* IPlugVST3ViewWin::Graphics() const {
  return dynamic_cast<IGraphicsWin*>(mPlug->EditorGraphics());
}

tresult PLUGIN_API IPlugVST3ViewWin::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewWin::attached(void* parent, FIDString type) {
  if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  if (!parent) return kInvalidArgument;
  if (IsAttached()) return kResultFalse;
  IGraphicsWin* graphics = Graphics();
  if (!graphics || graphics->HasWindow()) return kResultFalse;
  if (!graphics->OpenWindow(parent)) return kResultFalse;
  mGraphics = graphics;
  mPlug->SetOpenView(this);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewWin::removed() {
  if (!IsAttached()) return kResultFalse;
  IGraphicsWin* graphics = mGraphics;
  mGraphics = nullptr;
  mPlug->SetOpenView(nullptr);
  graphics->CloseWindow();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewWin::onWheel(float /*distance*/) { return kResultFalse; }

tresult PLUGIN_API IPlugVST3ViewWin::onKeyDown(char16 key, int16 /*keyCode*/, int16 /*modifiers*/) {
  if (!mGraphics || key == 0 || key > 0x7F) return kResultFalse;
  return mGraphics->OnHostKey(static_cast<int>(key)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewWin::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewWin::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  const IGraphicsWin* graphics = Graphics();
  if (!graphics) return kResultFalse;
  *size = ViewRect{0, 0, graphics->Width(), graphics->Height()};
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewWin::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  const IGraphicsWin* graphics = Graphics();
  if (!graphics) return kResultFalse;
  return newSize->getWidth() == graphics->Width() && newSize->getHeight() == graphics->Height()
             ? kResultTrue
             : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewWin::onFocus(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API IPlugVST3ViewWin::setFrame(IPlugFrame* frame) {
  if (frame == mFrame) return kResultOk;
  if (frame) frame->addRef();
  if (mFrame) mFrame->release();
  mFrame = frame;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewWin::canResize() { return kResultFalse; }

tresult PLUGIN_API IPlugVST3ViewWin::checkSizeConstraint(ViewRect* rect) {
  if (!rect) return kInvalidArgument;
  const IGraphicsWin* graphics = Graphics();
  if (!graphics) return kResultFalse;
  rect->right = rect->left + graphics->Width();
  rect->bottom = rect->top + graphics->Height();
  return kResultTrue;
}
