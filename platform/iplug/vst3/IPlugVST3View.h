#pragma once

#include "IPlugVST3ViewBase.h"
#include "vst3/IRunLoop.h"

class IGraphicsLinux;

// The VST3 editor view on Linux: the plug-in's editor graphics
// (IGraphicsLinux) in an X11 child window of the host's parent window
// ("X11EmbedWindowID", the parent's XID carried in the pointer), driven only
// by the host's run loop (IRunLoop, asked of the frame given to setFrame,
// else of the host context given to initialize): the X connection's
// descriptor is registered as an event handler and the editor loop as a
// timer, both unregistered in removed. No thread of its own.
//
// attached also answers kResultFalse for a host without a run loop or
// refusing a registration (nothing stays open or registered then).
class IPlugVST3View final : public IPlugVST3ViewBase {
 public:
  // Adds a reference to plug; the view starts with one reference for the caller.
  explicit IPlugVST3View(IPlugVST3* plug);

 private:
  friend class ViewEventHandler;
  friend class ViewTimerHandler;

  ~IPlugVST3View() override;
  bool OpenWindowIn(IGraphics* graphics, void* parent) override;
  void CloseWindow(IGraphics* graphics) override;
  IGraphics* PlatformGraphics() const override;
  Steinberg::Linux::IRunLoop* FindRunLoop() const;
  // The run loop's callbacks.
  void OnEvents();
  void OnTimer();

  // While attached: the window's graphics, the run loop and the two handlers registered with it.
  IGraphicsLinux* mGraphics = nullptr;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  class ViewEventHandler* mEventHandler = nullptr;
  class ViewTimerHandler* mTimerHandler = nullptr;
};
