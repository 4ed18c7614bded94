#pragma once

#include <cstdlib>

// A growable byte buffer. Capacity grows in steps of the granularity (bytes);
// ChangeSize sets the byte count exactly. While the buffer holds no bytes its
// data pointer is null. Content need not survive a size change.
class WDL_HeapBuf {
 public:
  explicit WDL_HeapBuf(int granularity = 4096) : mGranularity(granularity > 0 ? granularity : 4096) {}
  ~WDL_HeapBuf() { std::free(mData); }
  WDL_HeapBuf(const WDL_HeapBuf&) = delete;
  WDL_HeapBuf& operator=(const WDL_HeapBuf&) = delete;

  void* Get() const { return mSize > 0 ? mData : nullptr; }
  int GetSize() const { return mSize; }
  int GetCapacity() const { return mCapacity; }
  int GetGranularity() const { return mGranularity; }

  // Sets the size to newSize bytes (shrinking allowed); returns the data pointer,
  // null when the size is 0 or the memory could not be had (the size is then 0).
  void* ChangeSize(int newSize) {
    if (newSize <= 0) {
      mSize = 0;
      return nullptr;
    }
    if (newSize > mCapacity) {
      const long long steps = (static_cast<long long>(newSize) + mGranularity - 1) / mGranularity;
      const long long capacity = steps * mGranularity;
      void* grown = std::realloc(mData, static_cast<size_t>(capacity));
      if (!grown) {
        mSize = 0;
        return nullptr;
      }
      mData = grown;
      mCapacity = static_cast<int>(capacity > 0x7fffffff ? 0x7fffffff : capacity);
    }
    mSize = newSize;
    return mData;
  }

  // Drops the memory altogether.
  void Free() {
    std::free(mData);
    mData = nullptr;
    mSize = mCapacity = 0;
  }

 private:
  void* mData = nullptr;
  int mSize = 0;
  int mCapacity = 0;
  int mGranularity;
};

// Typed view over a WDL_HeapBuf: sizes are counts of T.
template <class T>
class WDL_TypedBuf {
 public:
  explicit WDL_TypedBuf(int granularity = 4096) : mBuf(granularity) {}
  T* Get() const { return static_cast<T*>(mBuf.Get()); }
  int GetSize() const { return mBuf.GetSize() / static_cast<int>(sizeof(T)); }
  T* Resize(int count) { return static_cast<T*>(mBuf.ChangeSize(count * static_cast<int>(sizeof(T)))); }
  WDL_HeapBuf& Heap() { return mBuf; }

 private:
  WDL_HeapBuf mBuf;
};
