#pragma once

#include <atomic>

#include "vst3/IPlugFrame.h"
#include "vst3/IPlugView.h"

class IGraphicsWin;
class IPlugVST3;

// Platform type of the parent window passed to attached on Windows (an HWND).
inline constexpr Steinberg::FIDString kPlatformTypeHWND = "HWND";

// The VST3 editor view on Windows: the plug-in's editor graphics
// (IGraphicsWin) in a child window of the host's parent window ("HWND"). The
// window runs on the host's message loop (its paint messages and its timer),
// so the view needs nothing else from the host; every call on the host's
// user-interface thread.
//
// The view holds a reference to its plug-in, so a host may release the view
// and the plug-in in either order. One window per plug-in at a time: while
// one view of a plug-in is attached, attaching another view of it is refused.
// Size fixed at the editor's (400 x 480), not resizable.
class IPlugVST3ViewWin final : public Steinberg::IPlugView {
 public:
  // Adds a reference to plug; the view starts with one reference for the caller.
  explicit IPlugVST3ViewWin(IPlugVST3* plug);

  // ---- FUnknown (any thread): FUnknown and IPlugView.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID queryIid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // ---- IPlugView (user-interface thread)
  // kResultTrue for "HWND" only.
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  // Opens the window in parent (an HWND). kInvalidArgument for a null parent;
  // kResultFalse for another type, a second attach, a plug-in whose window is
  // open in another view, or a window that cannot be opened.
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

  bool IsAttached() const { return mGraphics != nullptr; }

 private:
  ~IPlugVST3ViewWin();
  IGraphicsWin* Graphics() const;

  std::atomic<Steinberg::uint32> mRefCount{1};
  IPlugVST3* mPlug;
  Steinberg::IPlugFrame* mFrame = nullptr;
  // The window's graphics while attached.
  IGraphicsWin* mGraphics = nullptr;
};
