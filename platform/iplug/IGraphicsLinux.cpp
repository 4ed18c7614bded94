#include "IGraphicsLinux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "IControl.h"

namespace {

// XEmbed protocol messages (as freedesktop.org documents them).
constexpr long kXEmbedWindowDeactivate = 2;
constexpr long kXEmbedRequestFocus = 3;
constexpr long kXEmbedFocusOut = 5;
constexpr unsigned long kXEmbedMapped = 1;

// X errors on the editor windows' own connections. Xlib's error handler is
// process-wide, and its default ends the process, which must never happen
// inside a host: a request may fail through no fault of ours (the host
// destroyed the parent window, and our window with it, before removing the
// editor; a window we gave the focus back to is gone). While a window is
// open, a handler of ours stands in front of the one it found: errors of our
// connections are counted and dropped, every other error goes on to the
// handler it found. It steps back when the last window closes, if no one has
// put a handler in front of it meanwhile.
class ErrorGuard {
 public:
  // False when there is no room to note the display (nothing changed then).
  static bool Add(Display* display) {
    try {
      sDisplays.reserve(sDisplays.size() + 1);
    } catch (...) {
      return false;
    }
    if (sDisplays.empty()) sPrevious = XSetErrorHandler(&ErrorGuard::Handler);
    sDisplays.push_back({display, 0});
    return true;
  }
  static void Remove(Display* display) {
    for (size_t i = 0; i < sDisplays.size(); ++i)
      if (sDisplays[i].display == display) sDisplays.erase(sDisplays.begin() + static_cast<long>(i));
    if (!sDisplays.empty()) return;
    const XErrorHandler current = XSetErrorHandler(sPrevious);
    if (current != &ErrorGuard::Handler) XSetErrorHandler(current);  // someone is in front of us: stay
  }
  // Errors of display so far.
  static unsigned long Errors(Display* display) {
    for (const Entry& e : sDisplays)
      if (e.display == display) return e.errors;
    return 0;
  }

 private:
  struct Entry {
    Display* display;
    unsigned long errors;
  };
  static int Handler(Display* display, XErrorEvent* error) {
    for (Entry& e : sDisplays)
      if (e.display == display) {
        ++e.errors;
        return 0;
      }
    return sPrevious ? sPrevious(display, error) : 0;
  }
  static inline std::vector<Entry> sDisplays;
  static inline XErrorHandler sPrevious = nullptr;
};

// True when the requests made between construction and Finish() raised no
// error (Finish waits for the server's answer).
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : mDisplay(display) {
    XSync(display, False);
    mBefore = ErrorGuard::Errors(display);
  }
  bool Finish() {
    XSync(mDisplay, False);
    return ErrorGuard::Errors(mDisplay) == mBefore;
  }

 private:
  Display* mDisplay;
  unsigned long mBefore;
};

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

struct IGraphicsLinux::X11 {
  cairo_surface_t* surface = nullptr;  // the window, as a cairo Xlib surface
  Atom xembed = None;
  Atom xembedInfo = None;
  // Area exposed since the last time events were handled.
  IRECT exposed;
  // The window was destroyed with its parent: nothing more is drawn into it.
  bool destroyed = false;
};

IGraphicsLinux::IGraphicsLinux(IPlugBase* plug, int width, int height, int fps)
    : IGraphics(plug, width, height, fps) {}

IGraphicsLinux::~IGraphicsLinux() { CloseWindow(); }

bool IGraphicsLinux::OpenWindow(unsigned long parentWindow, const char* displayName) {
  if (mDisplay || parentWindow == 0 || Width() <= 0 || Height() <= 0) return false;
  // What can fail for want of memory comes first, before anything is opened.
  std::unique_ptr<X11> x(new (std::nothrow) X11());
  if (!x) return false;
  Display* display = XOpenDisplay(displayName);
  if (!display) return false;
  if (!ErrorGuard::Add(display)) {
    XCloseDisplay(display);
    return false;
  }
  const int screen = DefaultScreen(display);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // no flash: the first exposure paints everything
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(display, screen);
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                          KeyPressMask | FocusChangeMask | StructureNotifyMask;
  Window window = 0;
  {
    ErrorTrap trap(display);
    window = XCreateWindow(display, static_cast<Window>(parentWindow), 0, 0, static_cast<unsigned>(Width()),
                           static_cast<unsigned>(Height()), 0, DefaultDepth(display, screen), InputOutput,
                           DefaultVisual(display, screen),
                           CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    if (!trap.Finish()) window = 0;  // the parent does not exist
  }
  if (!window) {
    ErrorGuard::Remove(display);
    XCloseDisplay(display);
    return false;
  }

  mX = x.release();
  mX->xembed = XInternAtom(display, "_XEMBED", False);
  mX->xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
  // XEmbed version 0, mapped: an XEmbed embedder knows the window wants to be shown.
  const unsigned long info[2] = {0, kXEmbedMapped};
  XChangeProperty(display, window, mX->xembedInfo, mX->xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  mX->surface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), Width(), Height());

  mDisplay = display;
  mWindow = window;
  mParent = parentWindow;
  mLastButton = 0;
  mHeldButton = 0;
  mFocusTaken = false;
  mFocusReturn = 0;
  XMapWindow(display, window);
  XFlush(display);
  SetWindowOpen(true);
  return true;
}

void IGraphicsLinux::CloseWindow() {
  if (!mDisplay) return;
  Display* display = Dpy(mDisplay);
  // Closing the window leaves the field: a text entry still open is confirmed
  // (and applied as the editor loop closes).
  LeaveField();
  SetWindowOpen(false);
  {
    ErrorTrap trap(display);  // the parent, and our window with it, may be gone already
    ReturnFocus();
    // cairo keeps state per X connection: released with the connection's device before it closes.
    cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(mX->surface));
    cairo_surface_finish(mX->surface);
    cairo_surface_destroy(mX->surface);
    if (device) {
      cairo_device_finish(device);
      cairo_device_destroy(device);
    }
    if (!mX->destroyed) XDestroyWindow(display, static_cast<Window>(mWindow));
    trap.Finish();
  }
  XCloseDisplay(display);
  ErrorGuard::Remove(display);
  delete mX;
  mX = nullptr;
  mDisplay = nullptr;
  mWindow = 0;
  mParent = 0;
}

int IGraphicsLinux::ConnectionFd() const { return mDisplay ? ConnectionNumber(Dpy(mDisplay)) : -1; }

int IGraphicsLinux::TimerIntervalMs() const { return 1000 / FPS(); }

void IGraphicsLinux::ProcessPendingEvents() {
  if (!mDisplay) return;
  Display* display = Dpy(mDisplay);
  // XPending reads what the connection holds without waiting for more.
  while (mDisplay && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    HandleEvent(&event);
  }
  if (mDisplay && !mX->exposed.Empty()) {
    const IRECT area = mX->exposed;
    mX->exposed = IRECT();
    PaintArea(area);
    Show(area);
  }
  if (mDisplay && mFocusTaken && !ValueEntryField().IsOpen()) ReturnFocus();
  if (mDisplay) XFlush(display);
}

void IGraphicsLinux::TimerTick() {
  if (!mDisplay) return;
  ProcessPendingEvents();
  if (!mDisplay) return;
  const IRECT area = Tick();
  if (!area.Empty()) Show(area);
  if (mFocusTaken && !ValueEntryField().IsOpen()) ReturnFocus();
  XFlush(Dpy(mDisplay));
}

void IGraphicsLinux::Show(const IRECT& area) {
  if (!mDisplay || area.Empty() || mX->destroyed) return;
  cairo_surface_flush(BackingSurface());
  cairo_t* cr = cairo_create(mX->surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, BackingSurface(), 0, 0);
  cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mX->surface);
}

void IGraphicsLinux::HandleEvent(void* e) {
  XEvent* event = static_cast<XEvent*>(e);
  if (event->xany.window != static_cast<Window>(mWindow)) return;
  switch (event->type) {
    case Expose: {
      const XExposeEvent& x = event->xexpose;
      mX->exposed = mX->exposed.Union(IRECT(x.x, x.y, x.x + x.width, x.y + x.height));
      break;
    }
    case ButtonPress:
      HandleButton(event, true);
      break;
    case ButtonRelease:
      HandleButton(event, false);
      break;
    case MotionNotify: {
      const XMotionEvent& m = event->xmotion;
      if (mHeldButton) OnMouseDrag(m.x, m.y, KeysOf(m.state, 0));
      break;
    }
    case KeyPress:
      HandleKey(event);
      break;
    case FocusOut:
      // Grabs (a window manager's key binding, a menu) move the focus only for
      // a while, and a focus that only followed the pointer was never the field's.
      if (event->xfocus.mode == NotifyNormal && event->xfocus.detail != NotifyInferior &&
          event->xfocus.detail != NotifyPointer && event->xfocus.detail != NotifyPointerRoot &&
          event->xfocus.detail != NotifyDetailNone) {
        mFocusTaken = false;
        mFocusReturn = 0;
        LeaveField();
      }
      break;
    case ClientMessage:
      HandleClientMessage(event);
      break;
    case DestroyNotify:
      mX->destroyed = true;  // the host destroyed the parent before closing the editor
      mFocusTaken = false;
      break;
    default:
      break;
  }
}

IMouseKeys IGraphicsLinux::KeysOf(unsigned state, unsigned button) const {
  const bool left = button == Button1 || (button == 0 && (state & Button1Mask));
  const bool middle = button == Button2 || (button == 0 && (state & Button2Mask));
  const bool right = button == Button3 || (button == 0 && (state & Button3Mask));
  return IMouseKeys(left, right, middle, (state & ShiftMask) != 0, (state & ControlMask) != 0,
                    (state & Mod1Mask) != 0);
}

void IGraphicsLinux::HandleButton(void* e, bool press) {
  const XButtonEvent& b = static_cast<XEvent*>(e)->xbutton;
  // The vertical wheel: each press of button 4 (up) or 5 (down) is one notch; its release means nothing.
  if (b.button == Button4 || b.button == Button5) {
    if (press) OnMouseWheel(b.x, b.y, KeysOf(b.state, b.button), b.button == Button4 ? 1 : -1);
    return;
  }
  if (b.button < Button1 || b.button > Button3) return;  // the horizontal wheel (6, 7) and extra buttons
  const IMouseKeys keys = KeysOf(b.state, b.button);
  if (!press) {
    if (b.button != mHeldButton) return;
    mHeldButton = 0;
    OnMouseUp(b.x, b.y, keys);
    return;
  }
  // A release that never came (a host menu or another grab took it) ends the held press.
  if (mHeldButton && !(b.state & (1u << (7 + mHeldButton)))) mHeldButton = 0;
  if (mHeldButton) return;  // a second button during a press belongs to that press
  const bool doubleClick = !mLastPressWasDouble && b.button == mLastButton &&
                           b.time - mLastPressTime <= static_cast<unsigned long>(kDoubleClickMs) &&
                           std::abs(b.x - mLastPressX) <= kDoubleClickPixels &&
                           std::abs(b.y - mLastPressY) <= kDoubleClickPixels;
  mLastButton = b.button;
  mLastPressTime = b.time;
  mLastPressX = b.x;
  mLastPressY = b.y;
  mLastPressWasDouble = doubleClick;
  mHeldButton = b.button;
  const bool entryWasOpen = ValueEntryField().IsOpen();
  if (doubleClick)
    OnMouseDblClick(b.x, b.y, keys);
  else
    OnMouseDown(b.x, b.y, keys);
  if (!entryWasOpen && ValueEntryField().IsOpen()) TakeFocus();
}

void IGraphicsLinux::HandleKey(void* e) {
  XKeyEvent* k = &static_cast<XEvent*>(e)->xkey;
  char text[8] = {};
  KeySym sym = NoSymbol;
  const int n = XLookupString(k, text, sizeof(text) - 1, &sym, nullptr);
  int key = 0;
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
      key = kKeyEnter;
      break;
    case XK_Escape:
      key = kKeyEscape;
      break;
    case XK_BackSpace:
      key = kKeyBackspace;
      break;
    case XK_Delete:
    case XK_KP_Delete:
      key = kKeyDelete;
      break;
    case XK_Left:
    case XK_KP_Left:
      key = kKeyLeft;
      break;
    case XK_Right:
    case XK_KP_Right:
      key = kKeyRight;
      break;
    case XK_Up:
    case XK_KP_Up:
      key = kKeyUp;
      break;
    case XK_Down:
    case XK_KP_Down:
      key = kKeyDown;
      break;
    default:
      if (n == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && static_cast<unsigned char>(text[0]) < 0x7F)
        key = static_cast<unsigned char>(text[0]);
      break;
  }
  if (key) OnKey(key);
}

void IGraphicsLinux::HandleClientMessage(void* e) {
  const XClientMessageEvent& m = static_cast<XEvent*>(e)->xclient;
  if (m.message_type != mX->xembed || m.format != 32) return;
  const long message = m.data.l[1];
  if (message == kXEmbedFocusOut || message == kXEmbedWindowDeactivate) LeaveField();
}

void IGraphicsLinux::TakeFocus() {
  if (!mDisplay || mFocusTaken || mX->destroyed) return;
  Display* display = Dpy(mDisplay);
  Window previous = 0;
  int revert = 0;
  XGetInputFocus(display, &previous, &revert);
  // An XEmbed embedder hands the focus over itself; any other parent gets it
  // taken directly, so the typed digits reach the field in every host.
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = static_cast<Window>(mParent);
  request.xclient.message_type = mX->xembed;
  request.xclient.format = 32;
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = kXEmbedRequestFocus;
  ErrorTrap trap(display);
  XSendEvent(display, static_cast<Window>(mParent), False, NoEventMask, &request);
  XSetInputFocus(display, static_cast<Window>(mWindow), RevertToParent, CurrentTime);
  if (trap.Finish()) {
    mFocusTaken = true;
    mFocusReturn = previous == static_cast<Window>(mWindow) ? static_cast<Window>(mParent) : previous;
  }
}

void IGraphicsLinux::ReturnFocus() {
  if (!mDisplay || !mFocusTaken) return;
  mFocusTaken = false;
  Display* display = Dpy(mDisplay);
  Window current = 0;
  int revert = 0;
  XGetInputFocus(display, &current, &revert);
  // Only a focus that is still ours goes back (the user may have moved it meanwhile).
  if (current == static_cast<Window>(mWindow)) {
    ErrorTrap trap(display);  // the window that had it may be gone
    XSetInputFocus(display, static_cast<Window>(mFocusReturn), RevertToParent, CurrentTime);
    trap.Finish();
  }
  mFocusReturn = 0;
}

void IGraphicsLinux::LeaveField() {
  if (!ValueEntryField().IsOpen() || !ValueEntryControl()) return;
  if (ValueEntryField().GetMode() == IValueEntryField::kText)
    ConfirmValueEntry(ValueEntryField().Text());
  else
    CancelValueEntry();
}
