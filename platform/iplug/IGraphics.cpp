#include "IGraphics.h"

#include <cstdlib>

#include "IBitmapControl.h"
#include "IControl.h"
#include "IParam.h"
#include "IPlugBase.h"

IGraphics::IGraphics(IPlugBase* plug, int width, int height, int fps)
    : mPlug(plug),
      mWidth(width > 0 ? width : 0),
      mHeight(height > 0 ? height : 0),
      mFPS(fps > 0 ? fps : kDefaultFPS),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight)) {}

IGraphics::~IGraphics() {
  for (IControl* c : mControls) delete c;
  mControls.clear();
  cairo_surface_destroy(mSurface);
}

void IGraphics::Renumber() {
  for (size_t i = 0; i < mControls.size(); ++i) mControls[i]->mIndex = static_cast<int>(i);
}

int IGraphics::AppendControl(IControl* control) {
  if (!control) return -1;
  mControls.push_back(control);
  Renumber();
  return control->Index();
}

int IGraphics::PlaceBackdrop(const IImageStrip& image) {
  auto* backdrop = new IBitmapControl(mPlug, 0, 0, -1, image, IChannelBlend(1, 1.0f));
  mControls.insert(mControls.begin(), backdrop);
  Renumber();
  return 0;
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

void IGraphics::PromptForValue(IControl* control) {
  mEntryControl = control;
  mEntryState = control ? EntryState::kOpen : EntryState::kClosed;
}

void IGraphics::ConfirmValueEntry(const char* text) {
  if (mEntryState != EntryState::kOpen) return;
  mEntryText.Set(text ? text : "");
  mEntryState = EntryState::kConfirmedText;
}

void IGraphics::ConfirmValueEntryValue(double plainValue) {
  if (mEntryState != EntryState::kOpen) return;
  mEntryValue = plainValue;
  mEntryState = EntryState::kConfirmedValue;
}

void IGraphics::CancelValueEntry() {
  if (mEntryState == EntryState::kOpen) mEntryState = EntryState::kCancelled;
}

bool IGraphics::ApplyValueEntry() {
  if (mEntryState == EntryState::kOpen || mEntryState == EntryState::kClosed) return false;
  IControl* control = mEntryControl;
  const EntryState state = mEntryState;
  mEntryControl = nullptr;
  mEntryState = EntryState::kClosed;
  if (state == EntryState::kCancelled || !control || !mPlug) return false;
  const IParam* param = mPlug->ParamAt(control->ParamIdx());
  if (!param) return false;
  const double plain = state == EntryState::kConfirmedText ? std::atof(mEntryText.Get()) : mEntryValue;
  control->SetValue(param->ToNormalized(plain));
  control->MarkForRedraw(true);
  return true;
}
