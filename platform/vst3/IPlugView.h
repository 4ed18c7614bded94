#pragma once

#include <cstddef>

#include "FUnknown.h"

namespace Steinberg {

class IPlugFrame;

// A rectangle in pixels (X11, Windows) or points (macOS). 16 bytes.
struct ViewRect {
  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

// Platform type of the parent window passed to attached on Linux (an XID).
inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// A plug-in's editor view. Slots 3-14. Every call on the user-interface thread.
class IPlugView : public FUnknown {
 public:
  // kResultTrue when the view can attach to a parent of `type`.
  virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;
  // Embeds the view in `parent` (of `type`).
  virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;
  // Takes the view out of its parent.
  virtual tresult PLUGIN_API removed() = 0;
  // Mouse wheel on the view.
  virtual tresult PLUGIN_API onWheel(float distance) = 0;
  // Key press; kResultTrue only when the key was consumed.
  virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  // Key release; kResultTrue only when the key was consumed.
  virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  // Writes the view's current size.
  virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;
  // The host has resized the view.
  virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;
  // The view gained or lost the focus.
  virtual tresult PLUGIN_API onFocus(TBool state) = 0;
  // The host's frame (null when the view is closed).
  virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;
  // kResultTrue when the user may resize the view.
  virtual tresult PLUGIN_API canResize() = 0;
  // Adjusts `rect` to the nearest allowed size.
  virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr FUID iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
};

static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);

}  // namespace Steinberg
