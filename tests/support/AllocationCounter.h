#pragma once

#include <utility>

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

// While open, operator new on the calling thread fails from the allocation
// numbered failAt on (0: the first one in the scope): the throwing forms throw
// std::bad_alloc, the nothrow forms answer null. Covers code in loaded modules
// too, since they take operator new from the executable.
class AllocationFailure {
 public:
  explicit AllocationFailure(long failAt);
  ~AllocationFailure();
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;

  // Whether an allocation has been refused in this scope.
  bool Refused() const;

 private:
  long mPreviousFailAt;
};

// A call made with the allocation numbered failAt refused (see
// AllocationFailure): what it answered, whether an allocation was refused,
// and whether an exception came out of it.
template <class Result>
struct Attempt {
  Result result{};
  bool refused = false;
  bool escaped = false;
};

template <class Call>
Attempt<decltype(std::declval<Call&>()())> Refusing(long failAt, Call call) {
  Attempt<decltype(std::declval<Call&>()())> a;
  AllocationFailure failure(failAt);
  try {
    a.result = call();
  } catch (...) {
    a.escaped = true;
  }
  a.refused = failure.Refused();
  return a;
}

}  // namespace tp_test
