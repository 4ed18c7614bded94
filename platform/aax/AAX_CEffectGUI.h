#pragma once

#include "aax/AAX_Interfaces.h"
#include "aax/CACFUnknown.h"

// The library's effect-GUI object: what the host makes with create procedure
// 1 and talks to through AAX_IACFEffectGUI V1 and V2. Initialize finds the
// instance's effect-parameters object through the controller; a view
// container from the host makes the plug-in's view inside it (CreateView),
// then every parameter is announced once through ParameterUpdated; a null
// container, or Uninitialize, destroys the view (DeleteView). A view that
// fails (throws) while it is made or taken down answers
// AAX_ERROR_UNKNOWN_EXCEPTION, and the container is given back.
// Threads: the host's user-interface thread.
class AAX_CEffectGUI : public AAX_IACFEffectGUI_V2, public CACFUnknown {
 public:
  AAX_CEffectGUI();
  ~AAX_CEffectGUI() override;

  ACF_IMPLEMENT_UNKNOWN

  // Null controller: AAX_ERROR_NOT_INITIALIZED.
  AAX_Result Initialize(IACFUnknown* controller) override;
  AAX_Result Uninitialize() override;
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;
  AAX_Result SetViewContainer(IACFUnknown* container) override;
  AAX_Result GetViewSize(AAX_Point* size) const override;
  AAX_Result Draw(AAX_Rect* rect) override;
  AAX_Result TimerWakeup() override;
  AAX_Result ParameterUpdated(AAX_CParamID id) override;
  AAX_Result GetCustomLabel(int32_t selector, AAX_IString* text) const override;
  AAX_Result SetControlHighlightInfo(AAX_CParamID id, AAX_CBoolean on, int32_t color) override;
  AAX_Result GetMinimumViewSize(AAX_Point* size) const override;

 protected:
  // The instance's effect parameters (null before Initialize) and the host's view container (null without
  // view).
  AAX_IACFEffectParameters* EffectParameters() const { return mEffectParameters; }
  AAX_IACFViewContainer* ViewContainer() const { return mViewContainer; }
  // The view inside the container / its removal; the size in pixels.
  virtual void CreateView() {}
  virtual void DeleteView() {}
  virtual void ViewSize(float* width, float* height) const {
    *width = 0.0f;
    *height = 0.0f;
  }
  virtual void* InternalQueryInterface(const acfIID& iid);

 private:
  // Takes the view down and gives the container back; the view's failure, or 0.
  AAX_Result DropViewContainer();

  AAX_IACFEffectParameters* mEffectParameters = nullptr;
  AAX_IACFViewContainer* mViewContainer = nullptr;
};
