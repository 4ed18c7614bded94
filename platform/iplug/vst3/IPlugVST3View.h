#pragma once

#include <atomic>

#include "vst3/IPlugFrame.h"
#include "vst3/IPlugView.h"
#include "vst3/IRunLoop.h"

class IGraphicsLinux;
class IPlugVST3;

// The VST3 editor view on Linux: the plug-in's editor graphics
// (IGraphicsLinux) in an X11 child window of the host's parent window
// ("X11EmbedWindowID"), driven only by the host's run loop (IRunLoop, asked of
// the frame given to setFrame, else of the host context given to
// initialize): the X connection's descriptor is registered as an event
// handler and the editor loop as a timer, both unregistered in removed. No
// thread of its own; every call on the host's user-interface thread.
//
// The view holds a reference to its plug-in, so a host may release the view
// and the plug-in in either order. One window per plug-in at a time: while
// one view of a plug-in is attached, attaching another view of it is refused.
// Size fixed at the editor's (400 x 480), not resizable.
class IPlugVST3View final : public Steinberg::IPlugView {
 public:
  // Adds a reference to plug; the view starts with one reference for the caller.
  explicit IPlugVST3View(IPlugVST3* plug);

  // ---- FUnknown (any thread): FUnknown and IPlugView.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID queryIid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // ---- IPlugView (user-interface thread)
  // kResultTrue for "X11EmbedWindowID" only.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the window in parent (an XID) and registers with the host's run
  // loop. kInvalidArgument for a null parent; kResultFalse for another type,
  // a second attach, a plug-in whose window is open in another view, a host
  // without a run loop or refusing a registration, or a window that cannot
  // be opened (nothing stays open or registered then).
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  // Unregisters from the run loop and closes the window; kResultFalse when not attached.
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float distance) override;
  // A key the host forwards: a character, or Backspace (8), Enter (13),
  // Escape (27) and Delete (127) as characters, for the open value entry.
  // kResultTrue when the entry took it.
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) override;
  // (0, 0, editor width, editor height).
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  // kResultTrue for the editor's own size, kResultFalse for any other.
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
  // Keeps the frame (with a reference) until the next setFrame or the view's end.
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  // kResultFalse: the editor has one size.
  Steinberg::tresult PLUGIN_API canResize() override;
  // Sets rect to the editor's size at its left-top corner; kResultTrue.
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  bool IsAttached() const { return mGraphics != nullptr; }

 private:
  friend class ViewEventHandler;
  friend class ViewTimerHandler;

  ~IPlugVST3View();
  IGraphicsLinux* Graphics() const;
  Steinberg::Linux::IRunLoop* FindRunLoop() const;
  void OnEvents();
  void OnTimer();

  std::atomic<Steinberg::uint32> mRefCount{1};
  IPlugVST3* mPlug;
  Steinberg::IPlugFrame* mFrame = nullptr;
  // While attached: the window's graphics, the run loop and the two handlers registered with it.
  IGraphicsLinux* mGraphics = nullptr;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  class ViewEventHandler* mEventHandler = nullptr;
  class ViewTimerHandler* mTimerHandler = nullptr;
};
