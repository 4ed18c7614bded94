#pragma once

#include <cairo.h>

class IPlugBase;

// The editor's one cairo drawing target, shared by every cairo-drawn control.
// Created by the editor factory without a surface; the plug-in base attaches it
// to the editor's backing bitmap once the controls exist, and owns and destroys
// it. Controls fetch Surface() and Context() at every paint.
// User-interface thread only (creation happens on the host's control thread).
class SharedCairoCanvas {
 public:
  explicit SharedCairoCanvas(IPlugBase* owner);
  ~SharedCairoCanvas();
  SharedCairoCanvas(const SharedCairoCanvas&) = delete;
  SharedCairoCanvas& operator=(const SharedCairoCanvas&) = delete;

  IPlugBase* Owner() const { return mOwner; }

  // Where the text controls load their font from; kept, not copied.
  void SetResourceHandle(const void* handle) { mResourceHandle = handle; }
  const void* ResourceHandle() const { return mResourceHandle; }

  // Draws into surface from now on: a new cairo context is made on it (an
  // earlier context is destroyed). A null surface detaches the canvas. The
  // surface stays its owner's; the canvas takes a reference while attached.
  void Attach(cairo_surface_t* surface);

  // Null until attached.
  cairo_surface_t* Surface() const { return mSurface; }
  cairo_t* Context() const { return mContext; }

 private:
  IPlugBase* mOwner;
  const void* mResourceHandle = nullptr;
  cairo_surface_t* mSurface = nullptr;
  cairo_t* mContext = nullptr;
};
