#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The test side of an X server: a connection of the test's own, a top-level
// parent window that stands in for the host's, pixels read back from the
// server, and synthetic input through XTest (the pointer and keys as a person
// would use them). Tests that need it skip without a display, unless
// TP_REQUIRE_DISPLAY is set (./dev test sets it and starts Xvfb), where a
// missing display fails. Every X error on the test's connection is counted.
namespace tp_test {

class XTestDisplay {
 public:
  XTestDisplay() {
    display = XOpenDisplay(nullptr);
    if (!display) return;
    int event = 0, error = 0, major = 0, minor = 0;
    hasXTest = XTestQueryExtension(display, &event, &error, &major, &minor);
    XSetErrorHandler(&XTestDisplay::CountError);
  }
  ~XTestDisplay() {
    if (!display) return;
    if (parent) XDestroyWindow(display, parent);
    XCloseDisplay(display);
  }
  XTestDisplay(const XTestDisplay&) = delete;
  XTestDisplay& operator=(const XTestDisplay&) = delete;

  // Skips (or fails, when a display is required) the calling test without a usable server.
  static bool Usable(const XTestDisplay& d) {
    if (d.display && d.hasXTest) return true;
    const char* required = std::getenv("TP_REQUIRE_DISPLAY");
    if (required && *required && std::string(required) != "0")
      ADD_FAILURE() << "no X server with XTest (DISPLAY="
                    << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") << ")";
    return false;
  }

  // A mapped top-level window at (x, y) of width x height: the host's parent window.
  Window MakeParent(int width, int height, int x = 20, int y = 20) {
    XSetWindowAttributes a{};
    a.override_redirect = True;  // placed where asked, whatever window manager runs
    a.background_pixel = BlackPixel(display, DefaultScreen(display));
    a.event_mask = StructureNotifyMask;
    parent = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                           CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    parentX = x;
    parentY = y;
    XMapRaised(display, parent);
    XEvent e;
    do XWindowEvent(display, parent, StructureNotifyMask, &e);
    while (e.type != MapNotify);
    XSync(display, False);
    return parent;
  }

  // The children of window, as the server lists them.
  std::vector<Window> Children(Window window) {
    Window root = 0, par = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(display, window, &root, &par, &kids, &n)) {
      out.assign(kids, kids + n);
      if (kids) XFree(kids);
    }
    return out;
  }

  // The 0x00RRGGBB pixels of window (width x height from its left-top corner), read from the server.
  std::vector<uint32_t> ReadPixels(Window window, int width, int height) {
    XSync(display, False);
    std::vector<uint32_t> out;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return out;
  }

  // --- XTest input, in the parent window's coordinates ---------------------
  void Move(int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), parentX + x, parentY + y, CurrentTime);
    XSync(display, False);
  }
  void Button(unsigned button, bool press) {
    XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
    XSync(display, False);
  }
  void Click(int x, int y, unsigned button = 1) {
    Move(x, y);
    Button(button, true);
    Button(button, false);
  }
  void Drag(int x0, int y0, int x1, int y1, int steps = 10, unsigned button = 1) {
    Move(x0, y0);
    Button(button, true);
    for (int i = 1; i <= steps; ++i) Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    Button(button, false);
  }
  // Turns the wheel with the pointer at (x, y): one press and release of
  // button 4 per notch up (notches > 0), of button 5 per notch down.
  void Wheel(int x, int y, int notches) {
    Move(x, y);
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
      Button(notches > 0 ? 4 : 5, true);
      Button(notches > 0 ? 4 : 5, false);
    }
  }
  // Presses (down) or lets go of a key, a modifier held across other input.
  void HoldKey(KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, CurrentTime);
    XSync(display, False);
  }
  void Key(KeySym sym, bool shift = false) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XSync(display, False);
  }
  // Types digits, ".", "-" and "+" as key presses.
  void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      if (*p == '.')
        Key(XK_period);
      else if (*p == '-')
        Key(XK_minus);
      else if (*p == '+')
        Key(XK_plus, true);
      else
        Key(XStringToKeysym(std::string(1, *p).c_str()));
    }
  }
  // Gives the X input focus to window (the host taking it back).
  void Focus(Window window) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
  }
  Window FocusWindow() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(display, &w, &revert);
    return w;
  }

  // Runs a host's user-interface loop for ms milliseconds: fds readable call
  // onReadable(fd), and onTimer runs every intervalMs.
  static void RunLoop(int ms, const std::vector<int>& fds, const std::function<void(int)>& onReadable,
                      const std::function<void()>& onTimer, int intervalMs = 16) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto nextTick = Clock::now();
    while (Clock::now() < end) {
      const auto now = Clock::now();
      if (now >= nextTick) {
        onTimer();
        nextTick = now + std::chrono::milliseconds(intervalMs);
      }
      const int wait = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count());
      std::vector<pollfd> p;
      for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
      if (poll(p.data(), p.size(), wait < 0 ? 0 : wait) > 0)
        for (const pollfd& q : p)
          if (q.revents & POLLIN) onReadable(q.fd);
    }
  }

  static inline int errors = 0;
  Display* display = nullptr;
  bool hasXTest = false;
  Window parent = 0;
  int parentX = 0, parentY = 0;

 private:
  static int CountError(Display*, XErrorEvent*) {
    ++errors;
    return 0;
  }
};

}  // namespace tp_test
