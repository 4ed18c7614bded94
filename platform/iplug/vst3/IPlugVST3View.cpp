#include "IPlugVST3View.h"

#include <cstring>

#include "IGraphicsLinux.h"
#include "IPlugVST3.h"

using namespace Steinberg;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

// The view's two run-loop handlers are objects of their own: the host may
// keep a reference to one after it was unregistered, or after the view is
// gone, so each counts its references and forgets the view when it is
// unregistered. A callback keeps the view alive while it runs, in case the
// host removes and releases the view from inside it.
template <class Interface>
class ViewHandler : public Interface {
 public:
  explicit ViewHandler(IPlugVST3View* view) : mView(view) {}
  ViewHandler(const ViewHandler&) = delete;
  ViewHandler& operator=(const ViewHandler&) = delete;

  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, Interface::iid)) {
      addRef();
      *obj = static_cast<Interface*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32 PLUGIN_API release() override {
    const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (previous == 1) {
      delete this;
      return 0;
    }
    return previous - 1;
  }
  void Forget() { mView = nullptr; }

 protected:
  virtual ~ViewHandler() = default;
  IPlugVST3View* mView;

 private:
  std::atomic<uint32> mRefCount{1};
};

class ViewEventHandler final : public ViewHandler<IEventHandler> {
 public:
  using ViewHandler::ViewHandler;
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor /*fd*/) override {
    IPlugVST3View* view = mView;
    if (!view) return;
    view->addRef();
    view->OnEvents();
    view->release();
  }
};

class ViewTimerHandler final : public ViewHandler<ITimerHandler> {
 public:
  using ViewHandler::ViewHandler;
  void PLUGIN_API onTimer() override {
    IPlugVST3View* view = mView;
    if (!view) return;
    view->addRef();
    view->OnTimer();
    view->release();
  }
};

IPlugVST3View::IPlugVST3View(IPlugVST3* plug) : mPlug(plug) { mPlug->addRef(); }

IPlugVST3View::~IPlugVST3View() {
  removed();
  if (mFrame) mFrame->release();
  mPlug->release();
}

tresult PLUGIN_API IPlugVST3View::queryInterface(const TUID queryIid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (tuidEquals(queryIid, FUnknown::iid) || tuidEquals(queryIid, IPlugView::iid)) {
    addRef();
    *obj = static_cast<IPlugView*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API IPlugVST3View::addRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 PLUGIN_API IPlugVST3View::release() {
  const uint32 previous = mRefCount.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return 0;
  }
  return previous - 1;
}

IGraphicsLinux* IPlugVST3View::Graphics() const {
  return dynamic_cast<IGraphicsLinux*>(mPlug->EditorGraphics());
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  return type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

IRunLoop* IPlugVST3View::FindRunLoop() const {
  IRunLoop* loop = nullptr;
  if (mFrame && mFrame->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
    return loop;
  loop = nullptr;
  FUnknown* context = mPlug->getHostContext();
  if (context && context->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
    return loop;
  return nullptr;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type) {
  if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  if (!parent) return kInvalidArgument;
  if (IsAttached()) return kResultFalse;
  IGraphicsLinux* graphics = Graphics();
  if (!graphics || graphics->HasWindow()) return kResultFalse;
  // Without the host's run loop nothing would ever draw or answer the mouse:
  // a clear refusal rather than a frozen window.
  IRunLoop* loop = FindRunLoop();
  if (!loop) return kResultFalse;
  // The parent is the XID itself, carried in the pointer.
  if (!graphics->OpenWindow(reinterpret_cast<unsigned long>(parent))) {
    loop->release();
    return kResultFalse;
  }
  auto* events = new ViewEventHandler(this);
  auto* timer = new ViewTimerHandler(this);
  const bool eventsOk = loop->registerEventHandler(events, graphics->ConnectionFd()) == kResultOk;
  const bool timerOk =
      eventsOk &&
      loop->registerTimer(timer, static_cast<Linux::TimerInterval>(graphics->TimerIntervalMs())) == kResultOk;
  if (!timerOk) {
    if (eventsOk) loop->unregisterEventHandler(events);
    events->Forget();
    timer->Forget();
    events->release();
    timer->release();
    loop->release();
    graphics->CloseWindow();
    return kResultFalse;
  }
  mGraphics = graphics;
  mRunLoop = loop;
  mEventHandler = events;
  mTimerHandler = timer;
  mPlug->SetOpenView(this);
  // Whatever already arrived (the first exposure) is handled at once.
  graphics->ProcessPendingEvents();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::removed() {
  if (!IsAttached()) return kResultFalse;
  mRunLoop->unregisterTimer(mTimerHandler);
  mRunLoop->unregisterEventHandler(mEventHandler);
  mTimerHandler->Forget();
  mEventHandler->Forget();
  mTimerHandler->release();
  mEventHandler->release();
  mRunLoop->release();
  mTimerHandler = nullptr;
  mEventHandler = nullptr;
  mRunLoop = nullptr;
  IGraphicsLinux* graphics = mGraphics;
  mGraphics = nullptr;
  mPlug->SetOpenView(nullptr);
  graphics->CloseWindow();
  return kResultOk;
}

void IPlugVST3View::OnEvents() {
  if (mGraphics) mGraphics->ProcessPendingEvents();
}

void IPlugVST3View::OnTimer() {
  if (mGraphics) mGraphics->TimerTick();
}

tresult PLUGIN_API IPlugVST3View::onWheel(float /*distance*/) { return kResultFalse; }

tresult PLUGIN_API IPlugVST3View::onKeyDown(char16 key, int16 /*keyCode*/, int16 /*modifiers*/) {
  if (!mGraphics || key == 0 || key > 0x7F) return kResultFalse;
  return mGraphics->OnHostKey(static_cast<int>(key)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/) {
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size) {
  if (!size) return kInvalidArgument;
  const IGraphicsLinux* graphics = Graphics();
  if (!graphics) return kResultFalse;
  *size = ViewRect{0, 0, graphics->Width(), graphics->Height()};
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize) {
  if (!newSize) return kInvalidArgument;
  const IGraphicsLinux* graphics = Graphics();
  if (!graphics) return kResultFalse;
  return newSize->getWidth() == graphics->Width() && newSize->getHeight() == graphics->Height()
             ? kResultTrue
             : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onFocus(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API IPlugVST3View::setFrame(IPlugFrame* frame) {
  if (frame == mFrame) return kResultOk;
  if (frame) frame->addRef();
  if (mFrame) mFrame->release();
  mFrame = frame;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::canResize() { return kResultFalse; }

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* rect) {
  if (!rect) return kInvalidArgument;
  const IGraphicsLinux* graphics = Graphics();
  if (!graphics) return kResultFalse;
  rect->right = rect->left + graphics->Width();
  rect->bottom = rect->top + graphics->Height();
  return kResultTrue;
}
