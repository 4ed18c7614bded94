/*
 * Implements the part of every platform's VST3 editor view that they share: counted references to
 * the plug-in and the frame, the attach and remove handshake, and size answers tied to the editor
 * graphics. attached checks the type, parent and state, then marks the view attached and registers
 * it with the plug-in before the platform's OpenWindowIn runs. If the open fails or throws, it
 * undoes both marks. removed clears the same two marks before CloseWindow. The size queries read
 * the editor through PlatformGraphics, so they answer kResultFalse whenever the editor belongs to
 * another platform.
 */
#include "IPlugVST3ViewBase.h"

#include <cstring>

#include "IGraphics.h"
#include "IPlugVST3.h"

using namespace Steinberg;

IPlugVST3ViewBase::IPlugVST3ViewBase(IPlugVST3* plug, FIDString platformType)
    : mPlug(plug), mPlatformType(platformType) {
  // Balanced by the release in the destructor, so the plug-in outlives every view made of it.
  mPlug->addRef();
}

IPlugVST3ViewBase::~IPlugVST3ViewBase() {
  // The frame reference was taken in setFrame; the plug-in is released last, after the platform
  // destructor's removed() has already cleared SetOpenView.
  if (mFrame) mFrame->release();
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3ViewBase::queryInterface(const TUID queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, IPlugView::iid)) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API IPlugVST3ViewBase::addRef() {
  return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API IPlugVST3ViewBase::release() {
  // acq_rel makes other holders' writes visible to the thread that deletes; previous == 1 means
  // this call dropped the last reference.
  const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

tresult PLUGIN_API IPlugVST3ViewBase::isPlatformTypeSupported(FIDString type) {
  // A null type is refused before strcmp sees it.
  return type && std::strcmp(type, mPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewBase::attached(void* parent, FIDString type) {
  // The type is checked before the parent, so a foreign type with a null parent answers
  // kResultFalse, not kInvalidArgument.
  if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  if (!parent) return kInvalidArgument;
  if (IsAttached()) return kResultFalse;
  IGraphics* graphics = PlatformGraphics();
  // An open window here means another view of the same plug-in holds the editor, which keeps it to
  // one window per plug-in.
  if (!graphics || graphics->IsWindowOpen()) return kResultFalse;
  // Attached from here on, so that what the window handles at once (its first
  // events) finds the view in place; undone when the window does not open.
  mAttached = graphics;
  mPlug->SetOpenView(this);
  bool opened = false;
  // A throw from platform code counts as a failed open and never reaches the host.
  try {
    opened = OpenWindowIn(graphics, parent);
  } catch (...) {
    opened = false;
  }
  if (!opened) {
    mAttached = nullptr;
    mPlug->SetOpenView(nullptr);
    return kResultFalse;
  }
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewBase::removed() {
  if (!IsAttached()) return kResultFalse;
  IGraphics* graphics = mAttached;
  // Detached before CloseWindow runs, so a key arriving during the close finds mAttached null and
  // is refused.
  mAttached = nullptr;
  mPlug->SetOpenView(nullptr);
  CloseWindow(graphics);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewBase::onWheel(float /*distance*/) { return kResultFalse; }

tresult PLUGIN_API IPlugVST3ViewBase::onKeyDown(char16 key, int16 /*keyCode*/, int16 /*modifiers*/) {
  // Only characters 1 to 127 reach the editor; Enter arrives as 13 and passes, while any key above
  // 0x7F is refused.
  if (!mAttached || key == 0 || key > 0x7F) return kResultFalse;
  return mAttached->OnKey(static_cast<int>(key)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewBase::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewBase::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  const IGraphics* graphics = PlatformGraphics();
  if (!graphics) return kResultFalse;
  *size = ViewRect{0, 0, graphics->Width(), graphics->Height()};
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewBase::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  const IGraphics* graphics = PlatformGraphics();
  if (!graphics) return kResultFalse;
  // The editor does not resize, so only its exact size is accepted; with 400 x 480, a request of
  // 400 x 480 gives kResultTrue and 401 x 480 gives kResultFalse.
  return newSize->getWidth() == graphics->Width() && newSize->getHeight() == graphics->Height()
             ? kResultTrue
             : kResultFalse;
}

tresult PLUGIN_API IPlugVST3ViewBase::onFocus(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API IPlugVST3ViewBase::setFrame(IPlugFrame* frame) {
  // The same frame again changes nothing; otherwise the new one is referenced before the old one
  // is released.
  if (frame == mFrame) return kResultOk;
  if (frame) frame->addRef();
  if (mFrame) mFrame->release();
  mFrame = frame;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3ViewBase::canResize() { return kResultFalse; }

tresult PLUGIN_API IPlugVST3ViewBase::checkSizeConstraint(ViewRect* rect) {
  if (!rect) return kInvalidArgument;
  const IGraphics* graphics = PlatformGraphics();
  if (!graphics) return kResultFalse;
  // Keeps the host's left-top corner and forces the size; left 10 and top 20 with a 400 x 480
  // editor give right 410 and bottom 500.
  rect->right = rect->left + graphics->Width();
  rect->bottom = rect->top + graphics->Height();
  return kResultTrue;
}
