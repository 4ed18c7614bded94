/*
 * Implements the value entry field's editing and drawing: OpenText and OpenPopup set the mode, the
 * rectangle and the contents, Key edits the text buffer or moves the list highlight and answers an
 * Action for the caller, and Draw paints whichever mode is open. EnsureFont loads the font face on
 * the first measurement or drawing and keeps it until destruction; every text measurement and
 * drawing goes through it, and TextAdvance falls back to an estimated width when no face could be
 * had.
 */
#include "IValueEntryField.h"

#include <cmath>
#include <cstring>

#include "ModuleResources.h"
#include "SharedCairoCanvas.h"
#include "ycairo_text.h"

namespace {

constexpr double kFieldTextSize = 14.0;
constexpr double kPopupTextSize = 13.0;
constexpr int kTickColumn = 20;  // pixels left of a row's text, where the tick goes
constexpr int kRightPadding = 12;

// Digits and signs always; the decimal point only with allowDot. Key ignores every other
// character, letters included.
bool IsAccepted(int key, bool allowDot) {
  return (key >= '0' && key <= '9') || key == '+' || key == '-' || (allowDot && key == '.');
}

}  // namespace

// Drops the reference EnsureFont took; null when the font was never loaded or loading failed.
IValueEntryField::~IValueEntryField() {
  if (mFace) cairo_font_face_destroy(mFace);
}

void IValueEntryField::OpenText(const IRECT& rect, const char* text, bool allowDot) {
  mMode = kText;
  mRect = rect;
  // strncpy leaves the buffer unterminated when text fills it, hence the explicit terminator; a
  // null text opens an empty field.
  std::strncpy(mText, text ? text : "", sizeof(mText) - 1);
  mText[sizeof(mText) - 1] = '\0';
  mSelected = true;
  mAllowDot = allowDot;
  mItems.clear();
  mTicked = mHighlighted = -1;
}

void IValueEntryField::OpenPopup(const IRECT& anchor, const IParam& param, const IRECT& bounds) {
  mMode = kPopup;
  mText[0] = '\0';
  mSelected = false;
  mItems.clear();
  const char* current = param.DisplayTextFor(param.Value());
  mTicked = -1;
  for (int i = 0; i < param.NDisplayTexts(); ++i) {
    int value = 0;
    const char* text = param.DisplayText(i, &value);
    if (!text) continue;
    // Compared by pointer, not by contents, so a row is ticked only when DisplayTextFor returned
    // that very string; the tick counts kept rows, since null texts are skipped.
    if (current && text == current) mTicked = static_cast<int>(mItems.size());
    mItems.push_back(Item{value, text});
  }
  // Starts on the ticked row, else the first row; an empty list has no highlight, so Enter then
  // does nothing.
  mHighlighted = mTicked >= 0 ? mTicked : (mItems.empty() ? -1 : 0);

  // Width from the widest text, measured with the font the list is drawn in.
  double widest = 0.0;
  // A 1x1 scratch surface gives a context for measuring before any drawing context exists.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  for (const Item& item : mItems) widest = std::fmax(widest, TextAdvance(cr, item.text, kPopupTextSize));
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);

  // Example: widest 57.3 pixels gives 20 + 58 + 12 = 90, widened to the anchor's width if that is
  // larger; five rows give a height of 5 * 18 + 2 = 92, one frame pixel above and below.
  int w = kTickColumn + static_cast<int>(std::ceil(widest)) + kRightPadding;
  if (w < anchor.W()) w = anchor.W();
  const int h = NItems() * kRowHeight + 2;
  int x = anchor.L, y = anchor.B;
  // Below the anchor first, else above its top; the top and left clamps come last, so they win
  // when the list is larger than bounds.
  if (y + h > bounds.B) y = anchor.T - h;
  if (y < bounds.T) y = bounds.T;
  if (x + w > bounds.R) x = bounds.R - w;
  if (x < bounds.L) x = bounds.L;
  mRect = IRECT(x, y, x + w, y + h);
}

int IValueEntryField::ItemAt(int x, int y) const {
  if (mMode != kPopup || x < mRect.L || x >= mRect.R) return -1;
  // The minus one skips the top frame pixel, as DrawPopup's rows start at T + 1. Example: T = 100,
  // y = 120 gives row 19, item 1.
  const int row = y - mRect.T - 1;
  if (row < 0) return -1;
  const int item = row / kRowHeight;
  return item < NItems() ? item : -1;
}

double IValueEntryField::ItemValue(int item) const {
  // Out-of-range rows, such as ItemAt's -1, answer 0.0 instead of reading past the list.
  return item >= 0 && item < NItems() ? mItems[static_cast<size_t>(item)].value : 0.0;
}

const char* IValueEntryField::ItemText(int item) const {
  return item >= 0 && item < NItems() ? mItems[static_cast<size_t>(item)].text : nullptr;
}

IValueEntryField::Action IValueEntryField::Key(int key) {
  if (mMode == kClosed) return kNone;
  // Escape cancels in either mode.
  if (key == kKeyEscape) return kCancel;
  if (mMode == kPopup) {
    if (key == kKeyEnter || key == '\n') return mHighlighted >= 0 ? kChoose : kNone;
    // Up and Down stop at the first and last rows; no wrap-around.
    if (key == kKeyUp && mHighlighted > 0) --mHighlighted;
    if (key == kKeyDown && mHighlighted + 1 < NItems()) ++mHighlighted;
    return kNone;
  }
  if (key == kKeyEnter || key == '\n') return kConfirm;
  size_t len = std::strlen(mText);
  if (key == kKeyBackspace || key == kKeyDelete) {
    // A whole selection is cleared, otherwise the last character goes; either way the selection
    // ends.
    if (mSelected) {
      mText[0] = '\0';
    } else if (len > 0) {
      mText[len - 1] = '\0';
    }
    mSelected = false;
    return kNone;
  }
  if (key == kKeyLeft || key == kKeyRight) {
    mSelected = false;
    return kNone;
  }
  if (!IsAccepted(key, mAllowDot)) return kNone;
  // With len at 0 the character lands at the start with the terminator after it, so the whole text
  // is replaced.
  if (mSelected) len = 0;  // typing replaces the selection
  // Once kMaxChars characters are held, further ones are dropped.
  if (len >= static_cast<size_t>(kMaxChars)) return kNone;
  mText[len] = static_cast<char>(key);
  mText[len + 1] = '\0';
  mSelected = false;
  return kNone;
}

bool IValueEntryField::EnsureFont() {
  // Tried once: a failed load is not retried, later calls only answer whether a face exists.
  if (mFontTried) return mFace != nullptr;
  mFontTried = true;
  // Load the module's font through the text layer, then keep the cairo face
  // it made (the face owns its FreeType objects and frees them with itself).
  SharedCairoCanvas resources(nullptr);
  resources.SetResourceHandle(ThisModuleResources());
  ycairo_text loader(&resources);
  loader.LoadFontFace(kResourceReadoutFont, kResourceTypeRcData, "resources/OpenSans-Regular.ttf");
  if (!loader.HasFontFace()) return false;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  // Printing a blank through the loader leaves its face set on the scratch context, where
  // cairo_get_font_face reads it back.
  loader.PrintAligned(cr, " ", IColor(0, 0, 0, 0), 0, kFieldTextSize, IRECT(0, 0, 1, 1), 0);
  cairo_font_face_t* face = cairo_get_font_face(cr);
  // Only a FreeType face is kept, with its own reference so it outlives the loader and the
  // context; any other type leaves mFace null.
  if (face && cairo_font_face_get_type(face) == CAIRO_FONT_TYPE_FT) mFace = cairo_font_face_reference(face);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return mFace != nullptr;
}

double IValueEntryField::TextAdvance(cairo_t* cr, const char* text, double size) {
  if (!text) return 0.0;
  // Estimate without a font: 0.6 of the size per character, e.g. "12.5" at 14 gives 33.6 pixels.
  if (!EnsureFont()) return 0.6 * size * static_cast<double>(std::strlen(text));
  // Leaves face and size set on cr; DrawText's font extents and show_text rely on that.
  cairo_set_font_face(cr, mFace);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text, &te);
  return te.x_advance;
}

void IValueEntryField::Draw(cairo_t* cr) {
  if (!cr || mMode == kClosed || mRect.Empty()) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (mMode == kText)
    DrawText(cr);
  else
    DrawPopup(cr);
  cairo_restore(cr);
}

void IValueEntryField::DrawFrame(cairo_t* cr, double fillGrey, double lineGrey) const {
  const double L = mRect.L, T = mRect.T, W = mRect.W(), H = mRect.H();
  cairo_rectangle(cr, L, T, W, H);
  cairo_set_source_rgb(cr, fillGrey, fillGrey, fillGrey);
  cairo_fill(cr);
  // The half-pixel offset puts the one-pixel stroke on pixel centres, inside the fill.
  cairo_rectangle(cr, L + 0.5, T + 0.5, W - 1.0, H - 1.0);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgb(cr, lineGrey, lineGrey, lineGrey);
  cairo_stroke(cr);
}

void IValueEntryField::DrawText(cairo_t* cr) {
  const double L = mRect.L, T = mRect.T, W = mRect.W(), H = mRect.H();
  DrawFrame(cr, 1.0, 0.2);

  // Short fields shrink the text: a height of 16 gives 12 instead of 14.
  const double size = std::fmin(kFieldTextSize, H * 0.75);
  const double advance = TextAdvance(cr, mText, size);
  const double x = L + (W - advance) / 2.0;
  double baseline = T + H * 0.75;
  if (mFace) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres the font height in the field. Example: H = 20, height 19, descent 4 gives a baseline
    // at T + 15.5.
    baseline = T + H - (H - fe.height) / 2.0 - fe.descent;
  }
  // An empty selected field gets no highlight but a caret.
  const bool highlight = mSelected && mText[0] != '\0';
  if (highlight) {
    cairo_rectangle(cr, x - 1.0, T + 3.0, advance + 2.0, H - 6.0);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.85);
    cairo_fill(cr);
  }
  if (mFace) {
    cairo_set_source_rgb(cr, highlight ? 1.0 : 0.0, highlight ? 1.0 : 0.0, highlight ? 1.0 : 0.0);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, mText);
  }
  if (!highlight) {
    // The caret sits at the whole pixel ending the text, inset four pixels top and bottom.
    cairo_rectangle(cr, std::floor(x + advance) + 0.0, T + 4.0, 1.0, H - 8.0);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_fill(cr);
  }
}

void IValueEntryField::DrawPopup(cairo_t* cr) {
  const double L = mRect.L, T = mRect.T, W = mRect.W();
  DrawFrame(cr, 0.96, 0.4);

  const bool font = EnsureFont();
  cairo_font_extents_t fe{};
  if (font) {
    cairo_set_font_face(cr, mFace);
    cairo_set_font_size(cr, kPopupTextSize);
    cairo_font_extents(cr, &fe);
  }
  for (int i = 0; i < NItems(); ++i) {
    const double top = T + 1.0 + i * kRowHeight;
    const bool lit = i == mHighlighted;
    if (lit) {
      cairo_rectangle(cr, L + 1.0, top, W - 2.0, kRowHeight);
      cairo_set_source_rgb(cr, 0.2, 0.4, 0.85);
      cairo_fill(cr);
    }
    const double ink = lit ? 1.0 : 0.0;
    cairo_set_source_rgb(cr, ink, ink, ink);
    // Drawn in the row's ink, so it stays visible on the highlighted row.
    if (i == mTicked) {
      // A check mark in the tick column.
      cairo_move_to(cr, L + 5.0, top + kRowHeight * 0.5);
      cairo_line_to(cr, L + 8.5, top + kRowHeight * 0.5 + 3.5);
      cairo_line_to(cr, L + 15.0, top + 4.5);
      cairo_set_line_width(cr, 1.8);
      cairo_stroke(cr);
    }
    if (font) {
      // Text begins after the tick column, centred vertically as in DrawText.
      cairo_move_to(cr, L + kTickColumn, top + kRowHeight - (kRowHeight - fe.height) / 2.0 - fe.descent);
      cairo_show_text(cr, mItems[static_cast<size_t>(i)].text);
    }
  }
}
