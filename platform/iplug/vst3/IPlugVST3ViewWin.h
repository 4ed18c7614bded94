#pragma once

#include "IPlugVST3ViewBase.h"

class IGraphicsWin;

// Platform type of the parent window passed to attached on Windows (an HWND).
inline constexpr Steinberg::FIDString kPlatformTypeHWND = "HWND";

// The VST3 editor view on Windows: the plug-in's editor graphics
// (IGraphicsWin) in a child window of the host's parent window ("HWND"). The
// window runs on the host's message loop (its paint messages and its timer),
// so the view needs nothing else from the host.
class IPlugVST3ViewWin final : public IPlugVST3ViewBase {
 public:
  // Adds a reference to plug; the view starts with one reference for the caller.
  explicit IPlugVST3ViewWin(IPlugVST3* plug);

 private:
  ~IPlugVST3ViewWin() override;
  bool OpenWindowIn(IGraphics* graphics, void* parent) override;
  void CloseWindow(IGraphics* graphics) override;
  IGraphics* PlatformGraphics() const override;
};
