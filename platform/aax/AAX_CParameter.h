#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aax/AAX_Delegates.h"
#include "aax/AAX_Interfaces.h"

// A parameter of the library as the effect-parameters object keeps it (never
// handed to the host: the host asks by identifier). Values cross threads as
// atomics: the host's control thread updates them while the render and the
// editor read them.
class AAX_IParameter {
 public:
  virtual ~AAX_IParameter() = default;
  virtual const char* Identifier() const = 0;
  virtual const std::string& Name() const = 0;
  // The longest registered short name of at most maxChars characters, else the name cut to maxChars.
  virtual std::string ShortName(int32_t maxChars) const = 0;
  virtual bool Automatable() const = 0;
  virtual int32_t NumberOfSteps() const = 0;
  virtual AAX_EParameterType Type() const = 0;
  virtual int32_t Orientation() const = 0;
  virtual double GetNormalizedValue() const = 0;
  virtual double GetNormalizedDefaultValue() const = 0;
  virtual void SetNormalizedDefaultValue(double normalized) = 0;
  // A change asked for by the plug-in: with an automation delegate, touch,
  // set-value request and release (the host answers with an update); without
  // one, the value is updated at once.
  virtual void SetNormalizedValue(double normalized) = 0;
  // The host's "the value is now this": stored through the taper; the
  // current value is posted back to the delegate. True when the value changed.
  virtual bool UpdateNormalizedValue(double normalized) = 0;
  virtual bool GetValueString(int32_t maxChars, std::string& text) const = 0;
  virtual bool GetStringFromNormalizedValue(double normalized, int32_t maxChars, std::string& text) const = 0;
  virtual bool GetNormalizedValueFromString(const std::string& text, double& normalized) const = 0;
  virtual void Touch() = 0;
  virtual void Release() = 0;
  // Borrowed; null detaches. Set while the effect initialises and uninitialises.
  virtual void SetAutomationDelegate(AAX_IACFAutomationDelegate* delegate) = 0;
};

template <class T>
class AAX_CParameter : public AAX_IParameter {
 public:
  AAX_CParameter(std::string identifier, std::string name, T defaultValue,
                 std::unique_ptr<AAX_ITaperDelegate<T>> taper,
                 std::unique_ptr<AAX_IDisplayDelegate<T>> display, bool automatable)
      : mId(std::move(identifier)),
        mName(std::move(name)),
        mTaper(std::move(taper)),
        mDisplay(std::move(display)),
        mAutomatable(automatable) {
    const T value = mTaper->ConstrainRealValue(defaultValue);
    mDefault.store(value);
    mValue.store(value);
  }

  // Library defaults: 128 steps, continuous; 2 steps for a discrete parameter unless set.
  void SetNumberOfSteps(int32_t steps) { mSteps = steps; }
  void SetType(AAX_EParameterType type) { mType = type; }
  void SetOrientation(int32_t orientation) { mOrientation = orientation; }
  void AddShortName(std::string name) { mShortNames.push_back(std::move(name)); }

  // The current real value. Any thread.
  T GetValue() const { return mValue.load(std::memory_order_relaxed); }

  const char* Identifier() const override { return mId.c_str(); }
  const std::string& Name() const override { return mName; }
  std::string ShortName(int32_t maxChars) const override {
    if (maxChars < 0) maxChars = 0;
    const std::string* best = nullptr;
    for (const auto& s : mShortNames)
      if (static_cast<int32_t>(s.size()) <= maxChars && (!best || s.size() > best->size())) best = &s;
    if (static_cast<int32_t>(mName.size()) <= maxChars) return mName;
    return best ? *best : mName.substr(0, static_cast<size_t>(maxChars));
  }
  bool Automatable() const override { return mAutomatable; }
  int32_t NumberOfSteps() const override {
    if (mSteps > 0) return mSteps;
    return mType == AAX_eParameterType_Discrete ? 2 : 128;
  }
  AAX_EParameterType Type() const override { return mType; }
  int32_t Orientation() const override { return mOrientation; }
  double GetNormalizedValue() const override { return mTaper->RealToNormalized(GetValue()); }
  double GetNormalizedDefaultValue() const override {
    return mTaper->RealToNormalized(mDefault.load(std::memory_order_relaxed));
  }
  void SetNormalizedDefaultValue(double normalized) override {
    mDefault.store(mTaper->NormalizedToReal(Limit(normalized)), std::memory_order_relaxed);
  }
  void SetNormalizedValue(double normalized) override {
    normalized = Limit(normalized);
    if (AAX_IACFAutomationDelegate* d = mDelegate.load(std::memory_order_acquire)) {
      d->PostTouchRequest(Identifier());
      d->PostSetValueRequest(Identifier(), normalized);
      d->PostReleaseRequest(Identifier());
    } else {
      UpdateNormalizedValue(normalized);
    }
  }
  bool UpdateNormalizedValue(double normalized) override {
    const T real = mTaper->NormalizedToReal(Limit(normalized));
    const T before = mValue.exchange(real, std::memory_order_relaxed);
    const bool first = !mPosted.exchange(true, std::memory_order_relaxed);
    const bool changed = first || !(before == real);
    if (changed)
      if (AAX_IACFAutomationDelegate* d = mDelegate.load(std::memory_order_acquire))
        d->PostCurrentValue(Identifier(), mTaper->RealToNormalized(real));
    return changed;
  }
  bool GetValueString(int32_t maxChars, std::string& text) const override {
    return mDisplay->ValueToString(GetValue(), maxChars, text);
  }
  bool GetStringFromNormalizedValue(double normalized, int32_t maxChars, std::string& text) const override {
    return mDisplay->ValueToString(mTaper->NormalizedToReal(Limit(normalized)), maxChars, text);
  }
  bool GetNormalizedValueFromString(const std::string& text, double& normalized) const override {
    T value{};
    if (!mDisplay->StringToValue(text, value)) return false;
    normalized = mTaper->RealToNormalized(mTaper->ConstrainRealValue(value));
    return true;
  }
  void Touch() override {
    if (AAX_IACFAutomationDelegate* d = mDelegate.load(std::memory_order_acquire))
      d->PostTouchRequest(Identifier());
  }
  void Release() override {
    if (AAX_IACFAutomationDelegate* d = mDelegate.load(std::memory_order_acquire))
      d->PostReleaseRequest(Identifier());
  }
  void SetAutomationDelegate(AAX_IACFAutomationDelegate* delegate) override {
    mDelegate.store(delegate, std::memory_order_release);
  }

 private:
  // Normalized values are limited to [0, 1]; a value that is not a number reads 0.
  static double Limit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }

  std::string mId, mName;
  std::vector<std::string> mShortNames;
  std::unique_ptr<AAX_ITaperDelegate<T>> mTaper;
  std::unique_ptr<AAX_IDisplayDelegate<T>> mDisplay;
  bool mAutomatable;
  int32_t mSteps = 0;
  AAX_EParameterType mType = AAX_eParameterType_Continuous;
  int32_t mOrientation = 0;
  std::atomic<T> mValue{}, mDefault{};
  std::atomic<bool> mPosted{false};
  std::atomic<AAX_IACFAutomationDelegate*> mDelegate{nullptr};
};
