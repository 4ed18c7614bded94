#include "IGraphics.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "IBitmapCache.h"
#include "IBitmapControl.h"
#include "IControl.h"
#include "IParam.h"
#include "IPlugBase.h"
#include "SharedCairoCanvas.h"

namespace {

// The part of a that lies inside b (empty when they do not meet).
IRECT Intersection(const IRECT& a, const IRECT& b) {
  IRECT r(a.L > b.L ? a.L : b.L, a.T > b.T ? a.T : b.T, a.R < b.R ? a.R : b.R, a.B < b.B ? a.B : b.B);
  return r.Empty() ? IRECT() : r;
}

bool EndsWithPng(const char* fileName) {
  if (!fileName) return false;
  const size_t n = std::strlen(fileName);
  if (n < 4) return false;
  const char* ext = fileName + n - 4;
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'n' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'g';
}

}  // namespace

IGraphics::IGraphics(IPlugBase* plug, int width, int height, int fps)
    : mPlug(plug),
      mWidth(width > 0 ? width : 0),
      mHeight(height > 0 ? height : 0),
      mFPS(fps > 0 ? fps : kDefaultFPS),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight)),
      mOwnContext(cairo_create(mSurface)) {}

IGraphics::~IGraphics() {
  for (IControl* c : mControls) delete c;
  mControls.clear();
  cairo_destroy(mOwnContext);
  cairo_surface_destroy(mSurface);
}

void IGraphics::Renumber() {
  for (size_t i = 0; i < mControls.size(); ++i) mControls[i]->mIndex = static_cast<int>(i);
}

int IGraphics::AppendControl(IControl* control) {
  if (!control) return -1;
  // Owned from here on: a control that cannot be kept (no memory) is deleted.
  std::unique_ptr<IControl> owned(control);
  mControls.push_back(control);
  owned.release();
  Renumber();
  return control->Index();
}

int IGraphics::PlaceBackdrop(const IImageStrip& image) {
  auto backdrop = std::make_unique<IBitmapControl>(mPlug, 0, 0, -1, image, IChannelBlend(1, 1.0f));
  mControls.insert(mControls.begin(), backdrop.get());
  backdrop.release();
  Renumber();
  return 0;
}

int IGraphics::PlaceBackdrop(int resourceId, const char* fileName) {
  return PlaceBackdrop(LoadBitmapResource(resourceId, fileName, 1));
}

IImageStrip IGraphics::LoadBitmapResource(int resourceId, const char* fileName, int frameCount) {
  // A missing or undecodable bitmap gives an empty strip, which every bitmap control draws as nothing.
  if (!EndsWithPng(fileName)) return IImageStrip();
  cairo_surface_t* image = IBitmapCache::Instance().Image(resourceId);
  if (!image) return IImageStrip();
  return IImageStrip(image, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
                     frameCount > 1 ? frameCount : 1);
}

IControl* IGraphics::ControlAt(int index) const {
  if (index < 0 || index >= NControls()) return nullptr;
  return mControls[static_cast<size_t>(index)];
}

void IGraphics::PushParamValue(int paramIdx, double value, bool normalized) {
  if (paramIdx < 0) return;
  if (!normalized) {
    const IParam* param = mPlug ? mPlug->ParamAt(paramIdx) : nullptr;
    if (!param) return;
    value = param->ToNormalized(value);
  }
  for (IControl* c : mControls) {
    if (c->ParamIdx() != paramIdx) continue;
    c->OfferDefaultValue(value);
    c->ReceiveValue(value);
  }
}

void IGraphics::DimParamControls(int paramIdx, bool greyed) {
  if (paramIdx < 0) return;
  for (IControl* c : mControls)
    if (c->ParamIdx() == paramIdx) c->GreyOut(greyed);
}

// --- Value entry -------------------------------------------------------------

void IGraphics::PromptForValue(IControl* control) {
  // Settle an earlier entry, so that opening a second one never drops a confirmed value.
  if (mEntryState == EntryState::kOpen) {
    if (mField.GetMode() == IValueEntryField::kText)
      ConfirmValueEntry(mField.Text());
    else
      CancelValueEntry();
  }
  if (mEntryState != EntryState::kClosed) ApplyValueEntry();
  CloseEntryField();

  mEntryControl = control;
  mEntryState = control ? EntryState::kOpen : EntryState::kClosed;
  if (!control || !mPlug) return;
  const IParam* param = mPlug->ParamAt(control->ParamIdx());
  if (!param) {  // nothing to edit: no entry, so the next press is not swallowed
    mEntryControl = nullptr;
    mEntryState = EntryState::kClosed;
    return;
  }
  if (param->NDisplayTexts() > 0) {
    mField.OpenPopup(control->GetRECT(), *param, IRECT(0, 0, mWidth, mHeight));
  } else {
    char text[IParam::kTextSize];
    param->FormatPlainValue(param->Value(), text, sizeof(text), false);
    // Every number takes a decimal point, whatever its step: a whole-step
    // parameter rounds the typed value itself, where a dropped "." would
    // silently read 1000.5 as 10005.
    mField.OpenText(control->GetRECT(), text, param->GetKind() == IParam::kKindNumber);
  }
  mPendingArea = mPendingArea.Union(mField.Rect());
}

void IGraphics::CloseEntryField() {
  if (!mField.IsOpen()) return;
  mPendingArea = mPendingArea.Union(mField.Rect());
  mField.Close();
}

void IGraphics::ConfirmValueEntry(const char* text) {
  if (mEntryState != EntryState::kOpen) return;
  mEntryText.Set(text ? text : "");
  mEntryState = EntryState::kConfirmedText;
  CloseEntryField();
}

void IGraphics::ConfirmValueEntryValue(double plainValue) {
  if (mEntryState != EntryState::kOpen) return;
  mEntryValue = plainValue;
  mEntryState = EntryState::kConfirmedValue;
  CloseEntryField();
}

void IGraphics::CancelValueEntry() {
  if (mEntryState == EntryState::kOpen) mEntryState = EntryState::kCancelled;
  CloseEntryField();
}

bool IGraphics::ApplyValueEntry() {
  if (mEntryState == EntryState::kOpen || mEntryState == EntryState::kClosed) return false;
  IControl* control = mEntryControl;
  const EntryState state = mEntryState;
  mEntryControl = nullptr;
  mEntryState = EntryState::kClosed;
  CloseEntryField();
  if (state == EntryState::kCancelled || !control || !mPlug) return false;
  const IParam* param = mPlug->ParamAt(control->ParamIdx());
  if (!param) return false;
  const double plain = state == EntryState::kConfirmedText ? std::atof(mEntryText.Get()) : mEntryValue;
  control->SetValue(param->ToNormalized(plain));
  // A VST3 host takes an edit only between beginEdit and endEdit: the entered
  // value, applied after the press's gesture has ended, gets a gesture of its own.
  mPlug->BeginInformHostOfParamChange(control->ParamIdx());
  control->MarkForRedraw(true);
  mPlug->EndInformHostOfParamChange(control->ParamIdx());
  return true;
}

// --- Editor loop -------------------------------------------------------------

void IGraphics::SetWindowOpen(bool open) {
  if (open == mWindowOpen) return;
  if (!open) {
    CancelValueEntry();
    ApplyValueEntry();
    ReleaseMouse();
  }
  mWindowOpen = open;
}

cairo_t* IGraphics::DrawContext() const {
  const SharedCairoCanvas* canvas = mPlug ? mPlug->CairoCanvas() : nullptr;
  if (canvas && canvas->Surface() == mSurface && canvas->Context()) return canvas->Context();
  return mOwnContext;
}

IRECT IGraphics::Tick() {
  if (!mWindowOpen) return IRECT();
  IRECT area = mPendingArea;
  mPendingArea = IRECT();
  for (IControl* c : mControls)
    if (c->TakeDirtyMark()) area = area.Union(c->GetRECT());
  area = Intersection(area, IRECT(0, 0, mWidth, mHeight));
  if (!area.Empty()) Draw(area);
  ApplyValueEntry();
  return area;
}

void IGraphics::PaintArea(const IRECT& area) {
  if (!mWindowOpen) return;
  const IRECT inside = Intersection(area, IRECT(0, 0, mWidth, mHeight));
  if (!inside.Empty()) Draw(inside);
}

void IGraphics::Draw(const IRECT& area) {
  cairo_t* cr = DrawContext();
  // Each control starts from a clean state clipped to the area: a cairo-drawn
  // control resets the clip when it is done, which would otherwise let the
  // next control paint outside the area.
  for (IControl* c : mControls) {
    if (c->IsHidden() || !c->GetRECT().Intersects(area)) continue;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
    cairo_clip(cr);
    c->Paint(this);
    cairo_restore(cr);
  }
  if (mField.IsOpen() && mField.Rect().Intersects(area)) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, area.L, area.T, area.W(), area.H());
    cairo_clip(cr);
    mField.Draw(cr);
    cairo_restore(cr);
  }
  cairo_new_path(cr);
  cairo_surface_flush(mSurface);
}

// --- Input -------------------------------------------------------------------

int IGraphics::MouseTargetAt(int x, int y) const {
  for (int i = NControls() - 1; i >= 0; --i) {
    const IControl* c = mControls[static_cast<size_t>(i)];
    if (!c->IsHidden() && !c->IsGreyed() && c->IsHit(x, y)) return i;
  }
  return -1;
}

int IGraphics::WheelTargetAt(int x, int y) const {
  for (int i = NControls() - 1; i >= 0; --i) {
    const IControl* c = mControls[static_cast<size_t>(i)];
    if (!c->IsHidden() && !c->IsGreyed() && c->IsHit(x, y) && c->TakesMouseWheel()) return i;
  }
  return -1;
}

void IGraphics::ReleaseMouse() {
  IControl* c = mMouseControl;
  const bool informs = mMouseInforms;
  mMouseControl = nullptr;
  mMouseInforms = false;
  if (c && informs && mPlug) mPlug->EndInformHostOfParamChange(c->ParamIdx());
}

bool IGraphics::OnMouseDown(int x, int y, const IMouseKeys& keys) {
  if (mEntryState == EntryState::kOpen) {
    // The open entry takes the press: a row of the list is chosen, a press
    // beside the list closes it, a press beside the text field confirms it.
    if (mField.GetMode() == IValueEntryField::kPopup) {
      const int item = mField.ItemAt(x, y);
      if (item >= 0)
        ConfirmValueEntryValue(mField.ItemValue(item));
      else if (!mField.Rect().Contains(x, y))
        CancelValueEntry();
    } else if (!mField.Rect().Contains(x, y)) {
      ConfirmValueEntry(mField.Text());
    }
    return true;
  }
  const int index = MouseTargetAt(x, y);
  const IControl* target = index >= 0 ? mControls[static_cast<size_t>(index)] : nullptr;
  if (target && target->ParamIdx() >= 0 && mPlug) {
    // In Reaper a right-button press on a control of a parameter opens the
    // host's own menu for that parameter and does not reach the control.
    if (keys.R && mPlug->GetHost() == IPlugBase::kHostReaper &&
        mPlug->PopupHostContextMenuForParam(target->ParamIdx(), x, y)) {
      ReleaseMouse();
      return true;
    }
    // A press on a control bound to a parameter is offered to the host first;
    // when the host takes it, the control does not see it.
    if (mPlug->OfferParamPressToHost(target->ParamIdx(), keys)) {
      ReleaseMouse();
      return true;
    }
  }
  IControl* c = BeginGesture(x, y);
  if (!c) return false;
  IMouseKeys k = keys;
  c->HandleMouseDown(x, y, &k);
  return true;
}

IControl* IGraphics::BeginGesture(int x, int y) {
  ReleaseMouse();  // a press whose release never came
  const int index = MouseTargetAt(x, y);
  if (index < 0) return nullptr;
  IControl* c = mControls[static_cast<size_t>(index)];
  mMouseControl = c;
  mMouseInforms = c->ParamIdx() >= 0 && mPlug;
  mMouseX = x;
  mMouseY = y;
  if (mMouseInforms) mPlug->BeginInformHostOfParamChange(c->ParamIdx());
  return c;
}

void IGraphics::OnMouseUp(int x, int y, const IMouseKeys& keys) {
  IControl* c = mMouseControl;
  if (!c) return;
  IMouseKeys k = keys;
  c->HandleMouseUp(x, y, &k);
  ReleaseMouse();
}

void IGraphics::OnMouseDrag(int x, int y, const IMouseKeys& keys) {
  IControl* c = mMouseControl;
  if (!c) return;
  const int dX = x - mMouseX, dY = y - mMouseY;
  mMouseX = x;
  mMouseY = y;
  IMouseKeys k = keys;
  c->HandleMouseDrag(x, y, dX, dY, &k);
}

bool IGraphics::OnMouseDblClick(int x, int y, const IMouseKeys& keys) {
  if (mEntryState == EntryState::kOpen) return true;  // the entry opened by the first click keeps it
  IControl* c = BeginGesture(x, y);
  if (!c) return false;
  IMouseKeys k = keys;
  c->HandleDoubleClick(x, y, &k);
  return true;
}

bool IGraphics::OnMouseWheel(int x, int y, const IMouseKeys& keys, int notches) {
  // A held press has the host's gesture open, and the open entry holds the input.
  if (notches == 0 || mMouseControl || mEntryState == EntryState::kOpen) return false;
  const int index = WheelTargetAt(x, y);
  if (index < 0) return false;
  IControl* c = mControls[static_cast<size_t>(index)];
  const bool informs = c->ParamIdx() >= 0 && mPlug;
  const int direction = notches > 0 ? 1 : -1;
  for (int left = notches; left != 0; left -= direction) {
    if (informs) mPlug->BeginInformHostOfParamChange(c->ParamIdx());
    IMouseKeys k = keys;
    c->HandleMouseWheel(x, y, &k, direction);
    if (informs) mPlug->EndInformHostOfParamChange(c->ParamIdx());
  }
  return true;
}

bool IGraphics::OnKey(int key) {
  if (mEntryState != EntryState::kOpen || !mField.IsOpen()) return false;
  switch (mField.Key(key)) {
    case IValueEntryField::kConfirm:
      ConfirmValueEntry(mField.Text());
      break;
    case IValueEntryField::kChoose:
      ConfirmValueEntryValue(mField.ItemValue(mField.Highlighted()));
      break;
    case IValueEntryField::kCancel:
      CancelValueEntry();
      break;
    case IValueEntryField::kNone:
      mPendingArea = mPendingArea.Union(mField.Rect());
      break;
  }
  return true;
}

bool IGraphics::OnText(const char* text) {
  if (mEntryState != EntryState::kOpen || !text) return false;
  for (const char* p = text; *p; ++p) OnKey(static_cast<unsigned char>(*p));
  return true;
}
