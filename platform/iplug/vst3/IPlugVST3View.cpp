#include "IPlugVST3View.h"

#include <new>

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

IPlugVST3View::IPlugVST3View(IPlugVST3* plug) : IPlugVST3ViewBase(plug, kPlatformTypeX11EmbedWindowID) {}

IPlugVST3View::~IPlugVST3View() { removed(); }

IGraphics* IPlugVST3View::PlatformGraphics() const {
  return dynamic_cast<IGraphicsLinux*>(Plug()->EditorGraphics());
}

IRunLoop* IPlugVST3View::FindRunLoop() const {
  IRunLoop* loop = nullptr;
  if (Frame() && Frame()->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
    return loop;
  loop = nullptr;
  FUnknown* context = Plug()->getHostContext();
  if (context && context->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
    return loop;
  return nullptr;
}

bool IPlugVST3View::OpenWindowIn(IGraphics* editor, void* parent) {
  auto* graphics = static_cast<IGraphicsLinux*>(editor);
  // Without the host's run loop nothing would ever draw or answer the mouse:
  // a clear refusal rather than a frozen window.
  IRunLoop* loop = FindRunLoop();
  if (!loop) return false;
  auto* events = new (std::nothrow) ViewEventHandler(this);
  auto* timer = new (std::nothrow) ViewTimerHandler(this);
  // The parent is the XID itself, carried in the pointer.
  if (!events || !timer || !graphics->OpenWindow(reinterpret_cast<unsigned long>(parent))) {
    if (events) events->release();
    if (timer) timer->release();
    loop->release();
    return false;
  }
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
    return false;
  }
  mGraphics = graphics;
  mRunLoop = loop;
  mEventHandler = events;
  mTimerHandler = timer;
  // Whatever already arrived (the first exposure) is handled at once.
  OnEvents();
  return true;
}

void IPlugVST3View::CloseWindow(IGraphics* /*graphics*/) {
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
  graphics->CloseWindow();
}

// The host's run loop calls these; no exception may go back into it. Whatever
// went wrong with one batch of events or one tick, the next one starts afresh.
void IPlugVST3View::OnEvents() {
  try {
    if (mGraphics) mGraphics->ProcessPendingEvents();
  } catch (...) {
  }
}

void IPlugVST3View::OnTimer() {
  try {
    if (mGraphics) mGraphics->TimerTick();
  } catch (...) {
  }
}
