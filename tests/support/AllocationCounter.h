#pragma once

// Counts heap allocations made by the calling thread while a scope is open.
// Covers operator new/new[] everywhere, and malloc/calloc/realloc in builds
// without a sanitizer (the sanitizers own those functions).
namespace tp_test {

class AllocationScope {
 public:
  AllocationScope();
  ~AllocationScope();
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;

  // Allocations made by this thread since the scope opened.
  long Count() const;

 private:
  long mStart;
  bool mWasCounting;
};

// True when malloc-family calls are counted too (no sanitizer in this build).
bool CountsMalloc();

}  // namespace tp_test
