#pragma once

#include <atomic>

#include "vst3/IPlugFrame.h"
#include "vst3/IPlugView.h"

class IGraphics;
class IPlugVST3;

// What the VST3 editor views of every platform share: reference counting, the
// references to the plug-in and the frame, the one fixed size (the editor's,
// 400 x 480, not resizable), the keys a host forwards to the open value
// entry, and the rules of attached and removed. A platform's view opens and
// closes its window (OpenWindowIn, CloseWindow) and names its platform type.
//
// The view holds a reference to its plug-in, so a host may release the view
// and the plug-in in either order. One window per plug-in at a time: while
// one view of a plug-in is attached, attaching another view of it is refused.
// Every call on the host's user-interface thread; no exception reaches the
// host.
class IPlugVST3ViewBase : public Steinberg::IPlugView {
 public:
  IPlugVST3ViewBase(const IPlugVST3ViewBase&) = delete;
  IPlugVST3ViewBase& operator=(const IPlugVST3ViewBase&) = delete;

  // ---- FUnknown (any thread): FUnknown and IPlugView.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID queryIid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // ---- IPlugView (user-interface thread)
  // kResultTrue for the platform's own type only.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the window in parent. kInvalidArgument for a null parent;
  // kResultFalse for another type, a second attach, a plug-in whose window
  // is open in another view, or a window that cannot be opened, for whatever
  // reason, a failed allocation included (nothing stays open then).
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  // Closes the window; kResultFalse when not attached.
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

  bool IsAttached() const { return mAttached != nullptr; }

 protected:
  // Adds a reference to plug; the view starts with one reference for the
  // caller. platformType is a literal that outlives the view.
  IPlugVST3ViewBase(IPlugVST3* plug, Steinberg::FIDString platformType);
  // Releases the frame and the plug-in. A platform's destructor calls
  // removed() first, while its own part still exists.
  virtual ~IPlugVST3ViewBase();

  // Opens the platform's window for graphics (the plug-in's editor, whose
  // window is not open) in parent, which is not null; the view counts as
  // attached while it runs. True when it is open; on false or an exception
  // nothing of it stays open or registered.
  virtual bool OpenWindowIn(IGraphics* graphics, void* parent) = 0;
  // Closes what OpenWindowIn opened. Throws nothing.
  virtual void CloseWindow(IGraphics* graphics) = 0;
  // The editor graphics when they belong to this platform (else null).
  virtual IGraphics* PlatformGraphics() const = 0;

  IPlugVST3* Plug() const { return mPlug; }
  Steinberg::IPlugFrame* Frame() const { return mFrame; }
  // The graphics whose window is open, or null.
  IGraphics* AttachedGraphics() const { return mAttached; }

 private:
  std::atomic<Steinberg::uint32> mRefCount{1};
  IPlugVST3* mPlug;
  Steinberg::FIDString mPlatformType;
  Steinberg::IPlugFrame* mFrame = nullptr;
  IGraphics* mAttached = nullptr;
};
