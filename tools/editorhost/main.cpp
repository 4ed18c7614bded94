// tp_editorhost: opens the editor of a VST3 bundle in a window of its own,
// acting as a small Linux host: it loads the bundle, creates the plug-in and
// its editor view, gives the view a frame with a run loop (this program's
// poll loop) and a top-level X11 window as parent, and prints every parameter
// edit the editor sends to the host. Closing the window ends the program.
//
//   tp_editorhost [--plugin BUNDLE] [--host-name NAME] [--seconds N] [--screenshot FILE.png]
//
// --plugin: the bundle (default: TarlixPlumo.vst3 built beside this program).
// --host-name: the name the host gives the plug-in (default "TarlixPlumo Editor Host").
// --seconds: close the window by itself after N seconds.
// --screenshot: after the first half second, write the window as the X server
// shows it to FILE.png. Exit status: 0 closed, 1 failure, 2 bad command line,
// 3 no X display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PluginModule.h"
#include "vst3/IComponent.h"
#include "vst3/IComponentHandler.h"
#include "vst3/IEditController.h"
#include "vst3/IPlugFrame.h"
#include "vst3/IPlugView.h"
#include "vst3/IRunLoop.h"
#include "vst3/StringConvert.h"
#include "vst3/hosting/HostApplication.h"
#include "vst3/hosting/HostObject.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

namespace {

using Clock = std::chrono::steady_clock;

// The host's run loop: descriptors and timers the view registers, run by Loop().
class RunLoop : public HostObject<IRunLoop> {
 public:
  // A registered timer; next is when onTimer is due, moved on by interval each time it runs, so a
  // late round does not fire a backlog of missed ticks.
  struct Timer {
    ITimerHandler* handler;
    std::chrono::milliseconds interval;
    Clock::time_point next;
  };
  // Holds a reference to the handler until unregisterEventHandler releases it; nothing stops the
  // same handler being registered twice, each entry kept separately.
  tresult PLUGIN_API registerEventHandler(IEventHandler* handler, Linux::FileDescriptor fd) override {
    if (!handler) return kInvalidArgument;
    handler->addRef();
    fds.push_back({handler, fd});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override {
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].first == handler) {
        handler->release();
        fds.erase(fds.begin() + static_cast<long>(i));
        return kResultOk;
      }
    return kResultFalse;
  }
  tresult PLUGIN_API registerTimer(ITimerHandler* handler, Linux::TimerInterval ms) override {
    if (!handler) return kInvalidArgument;
    handler->addRef();
    // A zero or negative interval becomes 1 ms, so the due time always moves forward after a run.
    const auto interval = std::chrono::milliseconds(ms > 0 ? ms : 1);
    timers.push_back({handler, interval, Clock::now() + interval});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override {
    for (size_t i = 0; i < timers.size(); ++i)
      if (timers[i].handler == handler) {
        handler->release();
        timers.erase(timers.begin() + static_cast<long>(i));
        return kResultOk;
      }
    return kResultFalse;
  }
  // One round: waits at most until the next timer for a readable descriptor
  // (or extraFd), runs what is due. True when extraFd became readable.
  bool Once(int extraFd) {
    // The wait is capped at 50 ms even with no timers, so the caller's checks on elapsed time and
    // the screenshot run at least that often.
    auto until = Clock::now() + std::chrono::milliseconds(50);
    for (const Timer& t : timers)
      if (t.next < until) until = t.next;
    std::vector<pollfd> p;
    for (const auto& f : fds) p.push_back(pollfd{f.second, POLLIN, 0});
    p.push_back(pollfd{extraFd, POLLIN, 0});
    // A timer already due gives a negative wait, which becomes 0, so poll only checks the
    // descriptors and returns.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    bool extra = false;
    if (poll(p.data(), p.size(), wait > 0 ? static_cast<int>(wait) : 0) > 0) {
      // The last pollfd is extraFd, so only the entries before it map to fds by index.
      for (size_t i = 0; i + 1 < p.size(); ++i)
        if ((p[i].revents & POLLIN) && i < fds.size()) fds[i].first->onFDIsSet(p[i].fd);
      extra = (p.back().revents & POLLIN) != 0;
    }
    const auto now = Clock::now();
    // Each due timer fires at most once per round, with its next time set before the call.
    for (size_t i = 0; i < timers.size(); ++i)
      if (timers[i].next <= now) {
        timers[i].next = now + timers[i].interval;
        timers[i].handler->onTimer();
      }
    return extra;
  }

  // Handler and descriptor pairs in registration order; Once rebuilds its poll set from this every
  // round, so a change takes effect on the next round.
  std::vector<std::pair<IEventHandler*, int>> fds;
  std::vector<Timer> timers;
};

// The frame around the view: offers the run loop.
class Frame : public HostObject<IPlugFrame> {
 public:
  // The loop is not owned; main releases the frame and the loop separately.
  explicit Frame(RunLoop* loop) : mLoop(loop) {}
  tresult PLUGIN_API queryInterface(const TUID queryIid, void** obj) override {
    // A view asks its frame for IRunLoop and gets the RunLoop object itself, so the view registers
    // its descriptors and timers with the loop that main polls.
    if (tuidEquals(queryIid, IRunLoop::iid)) return mLoop->queryInterface(queryIid, obj);
    return HostObject<IPlugFrame>::queryInterface(queryIid, obj);
  }
  // Size requests are refused; the window's minimum and maximum sizes are pinned to the view's
  // first getSize.
  tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }

 private:
  RunLoop* mLoop;
};

// Prints the edits the editor sends, with the value as the plug-in shows it.
class PrintingHandler : public HostObject<IComponentHandler> {
 public:
  // Must be set before the editor sends any edit, since performEdit and Name call through it
  // without a null check.
  IEditController* controller = nullptr;
  tresult PLUGIN_API beginEdit(ParamID id) override {
    std::printf("begin   %s\n", Name(id).c_str());
    return kResultOk;
  }
  tresult PLUGIN_API performEdit(ParamID id, ParamValue v) override {
    String128 text{};
    // The plug-in's own text for the value; if the call fails, text stays zeroed and the brackets
    // print empty.
    controller->getParamStringByValue(id, v, text);
    std::printf("perform %s = %.6f (%s)\n", Name(id).c_str(), v, StringConvert::toUtf8(text).c_str());
    return kResultOk;
  }
  tresult PLUGIN_API endEdit(ParamID id) override {
    std::printf("end     %s\n", Name(id).c_str());
    // Flushed at endEdit so each finished gesture appears at once, even when stdout is a pipe.
    std::fflush(stdout);
    return kResultOk;
  }
  tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

 private:
  // Scans every parameter on each call to find the title; an id with no match prints as its
  // number.
  std::string Name(ParamID id) {
    const int32 n = controller->getParameterCount();
    for (int32 i = 0; i < n; ++i) {
      ParameterInfo info{};
      if (controller->getParameterInfo(i, info) == kResultOk && info.id == id)
        return StringConvert::toUtf8(info.title);
    }
    return std::to_string(id);
  }
};

// Returns 2, the exit status for a bad command line.
int Usage(const char* why) {
  std::fprintf(
      stderr,
      "tp_editorhost: %s\n"
      "usage: tp_editorhost [--plugin BUNDLE] [--host-name NAME] [--seconds N] [--screenshot FILE.png]\n",
      why);
  return 2;
}

// Reads the window's pixels back from the X server, so the picture is what the server holds for
// the window rather than any buffer inside the plug-in.
bool WriteScreenshot(Display* display, Window window, int w, int h, const char* path) {
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel's low 24 bits are copied into an RGB24 word unchanged, which matches when the
      // server's visual packs colour as 0x00RRGGBB, as cairo does.
      const uint32_t p = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
      std::memcpy(data + y * stride + x * 4, &p, 4);
    }
  XDestroyImage(image);
  // Tells cairo the data was written directly, before it encodes the PNG.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bundle, hostName = "TarlixPlumo Editor Host", screenshot;
  double seconds = 0.0;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    // An option given as the last argument has no value and falls through to the unknown-option
    // error.
    const bool hasValue = a + 1 < argc;
    if (arg == "--plugin" && hasValue) {
      bundle = argv[++a];
    } else if (arg == "--host-name" && hasValue) {
      hostName = argv[++a];
    } else if (arg == "--seconds" && hasValue) {
      // atof gives 0 for text that is not a number, which the check below rejects along with
      // negative values.
      seconds = std::atof(argv[++a]);
      if (seconds <= 0.0) return Usage("--seconds needs a number above 0");
    } else if (arg == "--screenshot" && hasValue) {
      screenshot = argv[++a];
    } else if (arg == "--help" || arg == "-h") {
      return Usage("opens the plug-in's editor in a window");
    } else {
      return Usage(("unknown option or missing value: " + arg).c_str());
    }
  }
  if (bundle.empty()) bundle = PluginModule::DefaultBundlePath();
  if (bundle.empty()) return Usage("no bundle found beside the program: use --plugin");

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tp_editorhost: cannot open the X display (DISPLAY=%s)\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 3;
  }
  PluginModule module;
  std::string error;
  if (!module.Load(bundle, error)) {
    std::fprintf(stderr, "tp_editorhost: %s\n", error.c_str());
    XCloseDisplay(display);
    return 1;
  }

  // The plug-in, as a host creates it: the first audio module class of the factory.
  IComponent* component = nullptr;
  IPluginFactory* factory = module.Factory();
  // The loop stops at the first class whose category is Audio Module Class and that yields an
  // IComponent; later classes are ignored.
  for (int32 i = 0; i < factory->countClasses() && !component; ++i) {
    PClassInfo info{};
    if (factory->getClassInfo(i, &info) != kResultOk || std::strcmp(info.category, "Audio Module Class") != 0)
      continue;
    void* obj = nullptr;
    if (factory->createInstance(info.cid, IComponent::iid, &obj) == kResultOk)
      component = static_cast<IComponent*>(obj);
  }
  IEditController* controller = nullptr;
  // The component object itself must also be the edit controller, since no separate controller
  // class is created.
  if (component) component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
  if (!component || !controller) {
    std::fprintf(stderr,
                 "tp_editorhost: the bundle has no single-object audio module with an edit controller\n");
    if (component) component->release();
    XCloseDisplay(display);
    return 1;
  }
  auto* context = new HostApplication(hostName.c_str());
  // The only initialize call; because controller is the same object as component, it serves both.
  component->initialize(context);
  auto* handler = new PrintingHandler();
  handler->controller = controller;
  controller->setComponentHandler(handler);

  int status = 1;
  IPlugView* view = controller->createView("editor");
  ViewRect size{};
  auto* loop = new RunLoop();
  auto* frame = new Frame(loop);
  Window window = 0;
  // Only a view that supports X11 embed windows can be hosted, and getSize gives the window's
  // size, which stays fixed afterwards.
  if (!view || view->getSize(&size) != kResultOk ||
      view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
    std::fprintf(stderr, "tp_editorhost: the plug-in has no X11 editor view\n");
  } else {
    const int w = size.getWidth(), h = size.getHeight();
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 0, 0, 0);
    XStoreName(display, window, "TarlixPlumo");
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = w;
    hints.min_height = hints.max_height = h;
    XSetWMNormalHints(display, window, &hints);
    // Registering WM_DELETE_WINDOW makes the window manager send a ClientMessage when the user
    // closes the window, instead of cutting the connection; the loop below ends on that message.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    // StructureNotifyMask delivers DestroyNotify for this window, the other way the loop ends.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // XSync ensures the window exists on the server before the plug-in embeds into it by its id.
    XSync(display, False);
    // setFrame comes before attached so the view can already reach the run loop while it attaches.
    view->setFrame(frame);
    if (view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)),
                       kPlatformTypeX11EmbedWindowID) != kResultOk) {
      std::fprintf(stderr, "tp_editorhost: the view refused to attach\n");
    } else {
      std::printf("== the editor is open (%d x %d); edits are printed here; close the window to quit\n", w,
                  h);
      std::fflush(stdout);
      const auto start = Clock::now();
      bool shot = screenshot.empty(), done = false;
      while (!done) {
        // The X connection's descriptor is passed as extraFd. XPending also catches events already
        // read into Xlib's queue, which poll would not report as readable.
        if (loop->Once(ConnectionNumber(display)) || XPending(display)) {
          while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
              done = true;
            if (e.type == DestroyNotify && e.xdestroywindow.window == window) done = true;
          }
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The screenshot is taken once, after half a second, giving the editor time to draw.
        if (!shot && elapsed > 0.5) {
          shot = true;
          if (WriteScreenshot(display, window, w, h, screenshot.c_str()))
            std::printf("== wrote %s\n", screenshot.c_str());
          else
            std::fprintf(stderr, "tp_editorhost: cannot write %s\n", screenshot.c_str());
        }
        if (seconds > 0.0 && elapsed >= seconds) done = true;
      }
      // removed undoes attached before the window is destroyed.
      view->removed();
      status = 0;
    }
    // The frame is cleared whether or not attaching succeeded.
    view->setFrame(nullptr);
  }
  // Teardown runs in reverse order of setup: view, frame and loop, then the window, the handler
  // link, the controller and the component, and only then the module, whose code the plug-in
  // objects run from.
  if (view) view->release();
  frame->release();
  loop->release();
  if (window) XDestroyWindow(display, window);
  // Unhooked before release so the controller keeps no pointer to the freed handler.
  controller->setComponentHandler(nullptr);
  handler->release();
  controller->release();
  // terminate pairs with the initialize above; the host context is released only after it.
  component->terminate();
  component->release();
  context->release();
  module.Unload();
  XCloseDisplay(display);
  if (status == 0) std::printf("== closed\n");
  return status;
}
