#pragma once

#include <cairo.h>

#include <memory>

#include "IGraphicsStructs.h"
#include "SharedCairoCanvas.h"

// The text base of a cairo-drawn control: its own FreeType library and face,
// loaded from the module's compiled-in font, and aligned text drawn with it.
//
// Resource handle (Linux): the canvas's resource handle is a
// const ModuleResourceTable* (resources/ModuleResources.h), normally
// ThisModuleResources() of the module; the font is looked up there by id. The
// file name that LoadFontFace takes is kept for the bundle-based platforms and
// not used here.
//
// Lifetime: cairo keeps font faces (and the FreeType face under each) in its
// caches beyond the last paint, so the FreeType face and library are not freed
// directly: they belong to the one cairo font face made for them, whose
// destroy callback frees the face and then the library once cairo lets go of
// it. A face that failed to load leaves the control without a font, and
// PrintAligned then draws nothing.
//
// Alignments: horizontal 0 left (pen at the left edge), 1 right (ink ends at
// the right edge), 2 centred; vertical 0 centred on the font's line height,
// 1 top (ascent below the top edge), 2 bottom (descent above the bottom edge).
// Other values count as 0. User-interface thread.
class ycairo_text {
 public:
  // Copies the canvas's resource handle (null canvas: none); no face yet.
  explicit ycairo_text(SharedCairoCanvas* canvas);
  ~ycairo_text();
  ycairo_text(const ycairo_text&) = delete;
  ycairo_text& operator=(const ycairo_text&) = delete;

  // Releases an earlier face and library, then loads face 0 of the font held
  // by the resource of that id and type through the resource handle.
  void LoadFontFace(int resourceId, int resourceType, const char* fileName);

  // True when a face is loaded and usable.
  bool HasFontFace() const { return mFontFace != nullptr; }

  // Draws text in color at size (pixels) on cr, placed in rect by the two
  // alignments. Draws nothing without a face, a context or a text.
  void PrintAligned(cairo_t* cr, const char* text, IColor color, int hAlign, double size, IRECT rect,
                    int vAlign);

  // With the context's current font and size: takes the font and text
  // extents into this object's records and moves the context's pen to the
  // aligned origin of text in rect.
  void AlignedOrigin(cairo_t* cr, const char* text, int hAlign, IRECT rect, int vAlign);

  // The extents of the last AlignedOrigin.
  const cairo_text_extents_t& TextExtents() const { return *mTextExtents; }
  const cairo_font_extents_t& FontExtents() const { return *mFontExtents; }

 private:
  const void* mResourceHandle;
  std::unique_ptr<cairo_text_extents_t> mTextExtents;
  std::unique_ptr<cairo_font_extents_t> mFontExtents;
  cairo_font_face_t* mFontFace = nullptr;  // owns the FreeType face and library
};
