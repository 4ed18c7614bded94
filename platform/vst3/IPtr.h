#pragma once

#include <utility>

#include "FUnknown.h"

namespace Steinberg {

// An owning smart pointer to a reference-counted VST3 object: holds one
// reference and releases it when reset or destroyed. Construction from a raw
// pointer adds a reference; `adopt` takes over one the caller already holds.
template <class T>
class IPtr {
 public:
  IPtr() = default;
  // Shares `p`: adds a reference.
  explicit IPtr(T* p) : mPtr(p) {
    if (mPtr) mPtr->addRef();
  }
  IPtr(const IPtr& other) : IPtr(other.mPtr) {}
  IPtr(IPtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
  IPtr& operator=(IPtr other) noexcept {
    std::swap(mPtr, other.mPtr);
    return *this;
  }
  ~IPtr() { reset(); }

  // Takes over the reference the caller holds on `p`.
  static IPtr adopt(T* p) {
    IPtr result;
    result.mPtr = p;
    return result;
  }

  // Releases the held reference, if any.
  void reset() {
    if (T* p = std::exchange(mPtr, nullptr)) p->release();
  }
  // Gives up the held reference without releasing it.
  T* detach() { return std::exchange(mPtr, nullptr); }
  // Releases the held reference and returns the slot for an out-parameter.
  T** put() {
    reset();
    return &mPtr;
  }
  // The slot as `void**`, for queryInterface and createInstance.
  void** putVoid() { return reinterpret_cast<void**>(put()); }

  T* get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

 private:
  T* mPtr = nullptr;
};

// Asks `object` for interface I; an empty pointer when it is not offered.
template <class I>
IPtr<I> queryInterfaceAs(FUnknown* object) {
  IPtr<I> result;
  if (object && object->queryInterface(I::iid, result.putVoid()) != kResultOk) result.detach();
  return result;
}

}  // namespace Steinberg
