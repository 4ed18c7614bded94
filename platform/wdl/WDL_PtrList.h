#pragma once

#include <vector>

// An ordered list of pointers. The list does not own its entries unless the
// caller deletes them with Empty(true).
template <class T>
class WDL_PtrList {
 public:
  WDL_PtrList() = default;
  WDL_PtrList(const WDL_PtrList&) = delete;
  WDL_PtrList& operator=(const WDL_PtrList&) = delete;

  int GetSize() const { return static_cast<int>(mList.size()); }
  // The entry at index, or null when the index lies outside the list.
  T* Get(int index) const {
    return (index >= 0 && index < GetSize()) ? mList[static_cast<size_t>(index)] : nullptr;
  }
  // Appends p as the last entry and returns it.
  T* AppendPtr(T* p) {
    mList.push_back(p);
    return p;
  }
  // Inserts p at index (clamped to the list) and returns it.
  T* InsertPtr(int index, T* p) {
    if (index < 0) index = 0;
    if (index > GetSize()) index = GetSize();
    mList.insert(mList.begin() + index, p);
    return p;
  }
  int Find(const T* p) const {
    for (int i = 0; i < GetSize(); ++i)
      if (mList[static_cast<size_t>(i)] == p) return i;
    return -1;
  }
  void Delete(int index, bool deletePtr = false) {
    if (index < 0 || index >= GetSize()) return;
    if (deletePtr) delete mList[static_cast<size_t>(index)];
    mList.erase(mList.begin() + index);
  }
  // Removes every entry, deleting them first when asked.
  void Empty(bool deletePtrs = false) {
    if (deletePtrs)
      for (T* p : mList) delete p;
    mList.clear();
  }

 private:
  std::vector<T*> mList;
};
