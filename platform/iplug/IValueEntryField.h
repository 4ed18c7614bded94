#pragma once

#include <cairo.h>

#include <vector>

#include "IGraphicsStructs.h"
#include "IParam.h"

// What the editor shows while a value entry is open: either a one-line text
// field over the control's rectangle or a pop-up list of a parameter's
// display texts. It edits and draws only; IGraphics decides what a
// confirmation does.
//
// Text field: pre-filled and selected whole; takes digits, "+" and "-" (and
// "." when allowed) up to kMaxChars characters, a typed character replacing
// the selection; Backspace or Delete removes the selection or the last
// character; Left and Right drop the selection; Enter confirms, Escape
// cancels. Drawn as a white box with a dark frame, the text centred (white
// on blue while selected, else black followed by a caret).
// Pop-up list: one row per display text in registration order, the row of
// the current value ticked and highlighted first; Up and Down move the
// highlight, Enter chooses it, Escape cancels. Placed below the anchor
// rectangle from its left edge, above it when it does not fit below, and
// kept inside the editor.
// Text is drawn with the module's compiled-in font; without it the boxes are
// drawn and the text is left out. User-interface thread only.
class IValueEntryField {
 public:
  enum Mode { kClosed, kText, kPopup };
  enum Action { kNone, kConfirm, kCancel, kChoose };
  static constexpr int kMaxChars = 7;
  static constexpr int kRowHeight = 18;

  IValueEntryField() = default;
  ~IValueEntryField();
  IValueEntryField(const IValueEntryField&) = delete;
  IValueEntryField& operator=(const IValueEntryField&) = delete;

  // Opens the text field over rect with text (cut at the buffer size), selected whole.
  void OpenText(const IRECT& rect, const char* text, bool allowDot);
  // Opens the list of param's display texts at anchor, inside bounds.
  void OpenPopup(const IRECT& anchor, const IParam& param, const IRECT& bounds);
  void Close() { mMode = kClosed; }

  Mode GetMode() const { return mMode; }
  bool IsOpen() const { return mMode != kClosed; }
  // The area the field or list covers.
  const IRECT& Rect() const { return mRect; }

  // Text field: the text and whether it is selected whole.
  const char* Text() const { return mText; }
  bool IsSelected() const { return mSelected; }

  // Pop-up list: rows, the ticked and the highlighted row (-1: none), the
  // row under a point (-1: none) and the value a row stands for.
  int NItems() const { return static_cast<int>(mItems.size()); }
  int Ticked() const { return mTicked; }
  int Highlighted() const { return mHighlighted; }
  int ItemAt(int x, int y) const;
  double ItemValue(int item) const;
  const char* ItemText(int item) const;

  // Handles one key (IKeyCode or a character); answers what the editor must
  // do: nothing more, confirm the text, cancel, or take the highlighted row.
  Action Key(int key);

  // Draws the field or list on cr (which the caller clips).
  void Draw(cairo_t* cr);

 private:
  struct Item {
    int value;
    const char* text;  // the parameter's own string; definitions never change after construction
  };

  bool EnsureFont();
  double TextAdvance(cairo_t* cr, const char* text, double size);
  // The field's background and its one-pixel frame, in two greys.
  void DrawFrame(cairo_t* cr, double fillGrey, double lineGrey) const;
  void DrawText(cairo_t* cr);
  void DrawPopup(cairo_t* cr);

  Mode mMode = kClosed;
  IRECT mRect;
  char mText[IParam::kTextSize] = {};
  bool mSelected = false;
  bool mAllowDot = false;
  std::vector<Item> mItems;
  int mTicked = -1, mHighlighted = -1;

  bool mFontTried = false;
  cairo_font_face_t* mFace = nullptr;
};
