#pragma once

#include <mutex>
#include <vector>

#include "XTestDisplay.h"
#include "vst3/IContextMenu.h"
#include "vst3/IPlugFrame.h"
#include "vst3/IRunLoop.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/HostObject.h"
#include "vst3/hosting/RecordingComponentHandler.h"

// Host-side objects of the editor tests: a run loop that a test pumps, a
// frame that offers it, and a component handler with the host's parameter
// menus (IComponentHandler3) that records what the plug-in asks of it.
namespace tp_test::vst3editor {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

// The host's run loop: keeps the registrations (with a reference each, as a
// host may) and runs them when the test pumps it. refuse makes every
// registration fail, as the SDK validator's run loop does.
class TestRunLoop : public HostObject<IRunLoop> {
 public:
  struct Fd {
    IEventHandler* handler;
    int fd;
  };
  struct Timer {
    ITimerHandler* handler;
    uint64 ms;
  };
  // Room for the registrations made ahead, so that a registration never
  // allocates (and never throws into the plug-in in an allocation test).
  TestRunLoop() {
    fds.reserve(8);
    timers.reserve(8);
  }

  tresult PLUGIN_API registerEventHandler(IEventHandler* handler, Linux::FileDescriptor fd) override {
    if (refuse) return kNotImplemented;
    if (!handler) return kInvalidArgument;
    handler->addRef();
    fds.push_back({handler, fd});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override {
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].handler == handler) {
        fds[i].handler->release();
        fds.erase(fds.begin() + static_cast<long>(i));
        return kResultOk;
      }
    return kResultFalse;
  }
  tresult PLUGIN_API registerTimer(ITimerHandler* handler, Linux::TimerInterval ms) override {
    if (refuse) return kNotImplemented;
    if (!handler) return kInvalidArgument;
    handler->addRef();
    timers.push_back({handler, ms});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override {
    for (size_t i = 0; i < timers.size(); ++i)
      if (timers[i].handler == handler) {
        timers[i].handler->release();
        timers.erase(timers.begin() + static_cast<long>(i));
        return kResultOk;
      }
    return kResultFalse;
  }

  // Runs the registrations for ms milliseconds (timers every 16 ms).
  void Pump(int ms) {
    std::vector<int> fdList;
    for (const Fd& f : fds) fdList.push_back(f.fd);
    XTestDisplay::RunLoop(
        ms, fdList,
        [&](int fd) {
          const std::vector<Fd> now = fds;  // a callback may unregister
          for (const Fd& f : now)
            if (f.fd == fd) f.handler->onFDIsSet(fd);
        },
        [&] {
          const std::vector<Timer> now = timers;
          for (const Timer& t : now) t.handler->onTimer();
        });
  }

  bool refuse = false;
  std::vector<Fd> fds;
  std::vector<Timer> timers;
};

// The frame around a view; it answers IRunLoop with loop (when given).
class TestFrame : public HostObject<IPlugFrame> {
 public:
  explicit TestFrame(TestRunLoop* loop) : mLoop(loop) {
    if (mLoop) mLoop->addRef();
  }
  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    if (mLoop && tuidEquals(queryIid, IRunLoop::iid)) return mLoop->queryInterface(queryIid, obj);
    return HostObject<IPlugFrame>::queryInterface(queryIid, obj);
  }
  tresult PLUGIN_API resizeView(IPlugView* /*view*/, ViewRect* /*newSize*/) override { return kResultFalse; }

 private:
  ~TestFrame() override {
    if (mLoop) mLoop->release();
  }
  TestRunLoop* mLoop;
};

// A host context that is also a run loop (the other place a plug-in may find one).
class RunLoopContext : public HostApplication {
 public:
  explicit RunLoopContext(const char* name, TestRunLoop* loop) : HostApplication(name), mLoop(loop) {
    mLoop->addRef();
  }
  ~RunLoopContext() override { mLoop->release(); }
  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    if (tuidEquals(queryIid, IRunLoop::iid)) return mLoop->queryInterface(queryIid, obj);
    return HostApplication::queryInterface(queryIid, obj);
  }

 private:
  TestRunLoop* mLoop;
};

// A host parameter menu that records where it was popped up.
class TestContextMenu : public HostObject<IContextMenu> {
 public:
  int32 PLUGIN_API getItemCount() override { return 0; }
  tresult PLUGIN_API getItem(int32, IContextMenuItem&, IContextMenuTarget**) override { return kResultFalse; }
  tresult PLUGIN_API addItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API removeItem(const IContextMenuItem&, IContextMenuTarget*) override { return kResultOk; }
  tresult PLUGIN_API popup(UCoord x, UCoord y) override {
    popups.push_back({x, y});
    return kResultOk;
  }
  std::vector<std::pair<int, int>> popups;
};

// A component handler with the host's parameter menus: records the edits (as
// RecordingComponentHandler) and every menu asked for.
class MenuComponentHandler : public RecordingComponentHandler, public IComponentHandler3 {
 public:
  MenuComponentHandler() { menu = new TestContextMenu(); }
  ~MenuComponentHandler() override { menu->release(); }

  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    if (obj && tuidEquals(queryIid, IComponentHandler3::iid)) {
      RecordingComponentHandler::addRef();
      *obj = static_cast<IComponentHandler3*>(this);
      return kResultOk;
    }
    return RecordingComponentHandler::queryInterface(queryIid, obj);
  }
  uint32 PLUGIN_API addRef() override { return RecordingComponentHandler::addRef(); }
  uint32 PLUGIN_API release() override { return RecordingComponentHandler::release(); }

  IContextMenu* PLUGIN_API createContextMenu(IPlugView* view, const ParamID* paramId) override {
    requests.push_back({view, paramId ? *paramId : kNoParamId});
    menu->addRef();
    return menu;
  }

  struct Request {
    IPlugView* view;
    ParamID id;
  };
  std::vector<Request> requests;
  TestContextMenu* menu;
};

}  // namespace tp_test::vst3editor
