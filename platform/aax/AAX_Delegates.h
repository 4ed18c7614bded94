#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

// Taper delegates (normalized value in [0, 1] <-> real value) and display
// delegates (real value <-> text) of the library's parameters.

template <class T>
class AAX_ITaperDelegate {
 public:
  virtual ~AAX_ITaperDelegate() = default;
  virtual T NormalizedToReal(double normalized) const = 0;
  virtual double RealToNormalized(T real) const = 0;
  virtual T ConstrainRealValue(T real) const = 0;
};

// real = min + v (max - min), rounded to 1/precision when precision > 0,
// limited to [min, max]; normalized = (real - min) / (max - min), 0.5 when
// min = max. For whole-number types the conversion truncates toward zero.
template <class T>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T> {
 public:
  AAX_CLinearTaperDelegate(T minValue, T maxValue, double precision = 0.0)
      : mMin(minValue), mMax(maxValue), mPrecision(precision) {}
  T NormalizedToReal(double normalized) const override {
    double real =
        static_cast<double>(mMin) + normalized * (static_cast<double>(mMax) - static_cast<double>(mMin));
    if (mPrecision > 0.0) real = std::round(real * mPrecision) / mPrecision;
    return ConstrainRealValue(static_cast<T>(real));
  }
  double RealToNormalized(T real) const override {
    if (mMax == mMin) return 0.5;
    real = ConstrainRealValue(real);
    return (static_cast<double>(real) - static_cast<double>(mMin)) /
           (static_cast<double>(mMax) - static_cast<double>(mMin));
  }
  T ConstrainRealValue(T real) const override {
    const T lo = mMin < mMax ? mMin : mMax;
    const T hi = mMin < mMax ? mMax : mMin;
    return real < lo ? lo : (real > hi ? hi : real);
  }

 private:
  T mMin, mMax;
  double mPrecision;
};

// Two states: real = normalized > 0; normalized = real ? 1 : 0.
class AAX_CBinaryTaperDelegate : public AAX_ITaperDelegate<bool> {
 public:
  bool NormalizedToReal(double normalized) const override { return normalized > 0.0; }
  double RealToNormalized(bool real) const override { return real ? 1.0 : 0.0; }
  bool ConstrainRealValue(bool real) const override { return real; }
};

template <class T>
class AAX_IDisplayDelegate {
 public:
  virtual ~AAX_IDisplayDelegate() = default;
  // The text of value, at most maxChars characters when maxChars > 0; false when there is none.
  virtual bool ValueToString(T value, int32_t maxChars, std::string& text) const = 0;
  virtual bool StringToValue(const std::string& text, T& value) const = 0;
};

// Fixed-point text with precision decimals ("1000.00"); a text longer than
// maxChars is cut, and a trailing "." removed. Parsing reads a number. A
// failed allocation comes out as the exception it is, never as a cut text.
template <class T>
class AAX_CNumberDisplayDelegate : public AAX_IDisplayDelegate<T> {
 public:
  explicit AAX_CNumberDisplayDelegate(int precision = 2) : mPrecision(precision) {}
  bool ValueToString(T value, int32_t maxChars, std::string& text) const override {
    std::ostringstream out;
    out.exceptions(std::ios::badbit);
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(mPrecision);
    out << static_cast<double>(value);
    text = out.str();
    if (maxChars > 0 && static_cast<int32_t>(text.size()) > maxChars) {
      text.resize(static_cast<size_t>(maxChars));
      if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return true;
  }
  bool StringToValue(const std::string& text, T& value) const override {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin || std::isnan(v)) return false;
    value = static_cast<T>(v);
    return true;
  }

 private:
  int mPrecision;
};

// Appends the unit text exactly as given (no space) when the whole fits in
// maxChars; parsing strips a trailing unit first.
template <class T>
class AAX_CUnitDisplayDelegateDecorator : public AAX_IDisplayDelegate<T> {
 public:
  AAX_CUnitDisplayDelegateDecorator(std::unique_ptr<AAX_IDisplayDelegate<T>> inner, std::string unit)
      : mInner(std::move(inner)), mUnit(std::move(unit)) {}
  bool ValueToString(T value, int32_t maxChars, std::string& text) const override {
    if (!mInner->ValueToString(value, maxChars, text)) return false;
    if (maxChars <= 0 || text.size() + mUnit.size() <= static_cast<size_t>(maxChars)) text += mUnit;
    return true;
  }
  bool StringToValue(const std::string& text, T& value) const override {
    std::string number = text;
    if (!mUnit.empty() && number.size() >= mUnit.size() &&
        number.compare(number.size() - mUnit.size(), mUnit.size(), mUnit) == 0)
      number.resize(number.size() - mUnit.size());
    return mInner->StringToValue(number, value);
  }

 private:
  std::unique_ptr<AAX_IDisplayDelegate<T>> mInner;
  std::string mUnit;
};

// The false text for a value of 0, the true text otherwise.
template <class T>
class AAX_CBinaryDisplayDelegate : public AAX_IDisplayDelegate<T> {
 public:
  AAX_CBinaryDisplayDelegate(std::string falseText, std::string trueText)
      : mFalse(std::move(falseText)), mTrue(std::move(trueText)) {}
  bool ValueToString(T value, int32_t maxChars, std::string& text) const override {
    text = value ? mTrue : mFalse;
    if (maxChars > 0 && static_cast<int32_t>(text.size()) > maxChars)
      text.resize(static_cast<size_t>(maxChars));
    return true;
  }
  bool StringToValue(const std::string& text, T& value) const override {
    if (text == mTrue) {
      value = static_cast<T>(1);
      return true;
    }
    if (text == mFalse) {
      value = static_cast<T>(0);
      return true;
    }
    return false;
  }

 private:
  std::string mFalse, mTrue;
};

// The text registered for the exact value, else "String Not Found" (a
// failure); parsing by exact text.
template <class T>
class AAX_CStringDisplayDelegate : public AAX_IDisplayDelegate<T> {
 public:
  explicit AAX_CStringDisplayDelegate(std::map<T, std::string> texts) : mTexts(std::move(texts)) {}
  bool ValueToString(T value, int32_t maxChars, std::string& text) const override {
    const auto found = mTexts.find(value);
    if (found == mTexts.end()) {
      text = "String Not Found";
      return false;
    }
    text = found->second;
    if (maxChars > 0 && static_cast<int32_t>(text.size()) > maxChars)
      text.resize(static_cast<size_t>(maxChars));
    return true;
  }
  bool StringToValue(const std::string& text, T& value) const override {
    for (const auto& [v, t] : mTexts)
      if (t == text) {
        value = v;
        return true;
      }
    return false;
  }

 private:
  std::map<T, std::string> mTexts;
};
