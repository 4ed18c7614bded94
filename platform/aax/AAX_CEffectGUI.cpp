/*
 * Implements the effect-GUI object's host calls on top of overridable view hooks. Initialize takes
 * the instance's effect-parameters interface from the controller. SetViewContainer drops any held
 * container, then makes the view with CreateView and sends each parameter ID through
 * ParameterUpdated. DropViewContainer undoes that with DeleteView and gives the container back.
 * Uninitialize, which the destructor also runs, drops the container before it releases the
 * parameters interface. Most of the other calls answer success and do nothing, so subclasses can
 * override them.
 */
#include "aax/AAX_CEffectGUI.h"

#include <string>

#include "aax/AAX_Guarded.h"

namespace {

// A plug-in-side string for the host's ID-by-index answers.
class PlainString : public AAX_IString {
 public:
  uint32_t Length() const override { return static_cast<uint32_t>(mText.size()); }
  // A fixed 65536 is reported, while Set stores text of any length.
  uint32_t MaxLength() const override { return 1u << 16; }
  const char* Get() const override { return mText.c_str(); }
  // Null text is stored as empty, so Get always returns a valid C string.
  void Set(const char* text) override { mText = text ? text : ""; }
  AAX_IString& operator=(const AAX_IString& other) override {
    Set(other.Get());
    return *this;
  }
  AAX_IString& operator=(const char* text) override {
    Set(text);
    return *this;
  }

 private:
  std::string mText;
};

}  // namespace

AAX_CEffectGUI::AAX_CEffectGUI() = default;

// Running Uninitialize here takes the view down and releases both interfaces even when the host
// never called it.
AAX_CEffectGUI::~AAX_CEffectGUI() { Uninitialize(); }

void* AAX_CEffectGUI::InternalQueryInterface(const acfIID& iid) {
  // All three IDs give the same V2 pointer.
  if (iid == IID_IACFUnknown || iid == IID_IAAXEffectGUIV1 || iid == IID_IAAXEffectGUIV2)
    return static_cast<AAX_IACFEffectGUI_V2*>(this);
  return nullptr;
}

AAX_Result AAX_CEffectGUI::Initialize(IACFUnknown* controller) {
  if (!controller) return AAX_ERROR_NOT_INITIALIZED;
  // A repeated Initialize keeps the first interface and does not query the new controller.
  if (mEffectParameters) return AAX_SUCCESS;
  void* out = nullptr;
  // An OK answer with a null pointer counts as failure too.
  if (controller->QueryInterface(IID_IAAXEffectParametersV1, &out) != ACF_OK || !out)
    return AAX_ERROR_NOT_INITIALIZED;
  // Holds the reference from QueryInterface until Uninitialize releases it.
  mEffectParameters = static_cast<AAX_IACFEffectParameters*>(out);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize() {
  // The view is dropped first, so DeleteView still sees a valid EffectParameters().
  const AAX_Result result = DropViewContainer();
  if (mEffectParameters) mEffectParameters->Release();
  mEffectParameters = nullptr;
  return result;
}

AAX_Result AAX_CEffectGUI::DropViewContainer() {
  if (!mViewContainer) return AAX_SUCCESS;
  const AAX_Result result = AAX_Guarded([&] {
    DeleteView();
    return AAX_SUCCESS;
  });
  // The container goes back to the host even when taking the view down failed.
  mViewContainer->Release();
  // Cleared so that a later drop returns success at once.
  mViewContainer = nullptr;
  return result;
}

AAX_Result AAX_CEffectGUI::NotificationReceived(AAX_CTypeID, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectGUI::SetViewContainer(IACFUnknown* container) {
  const AAX_Result dropped = DropViewContainer();
  // A null container only takes the view down. If dropping the old view failed, the new container
  // is not taken and that failure is returned.
  if (!container || dropped != AAX_SUCCESS) return dropped;
  void* out = nullptr;
  if (container->QueryInterface(IID_IAAXViewContainerV1, &out) != ACF_OK || !out)
    return AAX_ERROR_NULL_OBJECT;
  mViewContainer = static_cast<AAX_IACFViewContainer*>(out);
  const AAX_Result shown = AAX_Guarded([&] {
    CreateView();
    if (mEffectParameters) {
      int32_t count = 0;
      // If this call fails, count stays 0 and no parameter is announced.
      mEffectParameters->GetNumberOfParameters(&count);
      PlainString id;
      for (int32_t i = 0; i < count; ++i)
        if (mEffectParameters->GetParameterIDFromIndex(i, &id) == AAX_SUCCESS) ParameterUpdated(id.Get());
    }
    return AAX_SUCCESS;
  });
  // A view that failed half-way is taken down again: nothing stays open or held.
  if (shown != AAX_SUCCESS) DropViewContainer();
  // Even after the cleanup drop, the caller gets the failure from making the view.
  return shown;
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size) const {
  if (!size) return AAX_ERROR_NULL_ARGUMENT;
  float width = 0.0f, height = 0.0f;
  ViewSize(&width, &height);
  size->horz = width;
  size->vert = height;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Draw(AAX_Rect*) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectGUI::TimerWakeup() { return AAX_SUCCESS; }

AAX_Result AAX_CEffectGUI::ParameterUpdated(AAX_CParamID) { return AAX_SUCCESS; }

// There are no custom labels, so every selector gets this error.
AAX_Result AAX_CEffectGUI::GetCustomLabel(int32_t, AAX_IString*) const { return AAX_ERROR_NULL_OBJECT; }

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo(AAX_CParamID, AAX_CBoolean, int32_t) {
  return AAX_SUCCESS;
}

// The minimum size equals the current view size.
AAX_Result AAX_CEffectGUI::GetMinimumViewSize(AAX_Point* size) const { return GetViewSize(size); }
