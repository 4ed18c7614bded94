/*
 * Replaces the global operator new and delete, plus the malloc family when TP_COUNT_MALLOC is 1,
 * so allocations are counted while an AllocationScope has counting on. AllocationFailure can make
 * operator new refuse calls after a set number of allocations. All state is thread_local, so other
 * threads' allocations are neither counted nor refused. Each scope saves the state it replaces and
 * restores it on exit, so scopes nest.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The sanitizers own the malloc family; on Windows it lives in the C runtime DLL
// and cannot be replaced: operator new is counted there, malloc is not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
#define TP_COUNT_MALLOC 0
#else
#define TP_COUNT_MALLOC 1
#endif

namespace {
thread_local bool tCounting = false;
thread_local long tCount = 0;
// Allocation failure: the allocations left before the first refusal (-1: none refused).
thread_local long tFailIn = -1;
thread_local bool tRefused = false;

inline void Note() {
  if (tCounting) ++tCount;
}

// True when this operator new call must fail.
inline bool MustFail() {
  // Counts down the calls still allowed; once the count reaches 0 it stays there, so with failAt 2
  // the first two calls succeed and every later one fails.
  if (tFailIn < 0) return false;
  if (tFailIn > 0) {
    --tFailIn;
    return false;
  }
  tRefused = true;
  return true;
}
}  // namespace

namespace tp_test {

AllocationScope::AllocationScope() : mStart(tCount), mWasCounting(tCounting) { tCounting = true; }
AllocationScope::~AllocationScope() { tCounting = mWasCounting; }
// Measured from the scope's own start, so an inner scope's allocations also show in an outer
// scope's count.
long AllocationScope::Count() const { return tCount - mStart; }
bool CountsMalloc() { return TP_COUNT_MALLOC != 0; }

AllocationFailure::AllocationFailure(long failAt) : mPreviousFailAt(tFailIn) {
  // A negative failAt is treated as 0, refusing the very first allocation.
  tFailIn = failAt < 0 ? 0 : failAt;
  tRefused = false;
}
AllocationFailure::~AllocationFailure() { tFailIn = mPreviousFailAt; }
bool AllocationFailure::Refused() const { return tRefused; }

}  // namespace tp_test

#if TP_COUNT_MALLOC
extern "C" {
// glibc's internal entry points, so the replacements below can reach the real allocator without
// calling themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  Note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  Note();
  return __libc_realloc(p, n);
}
// Frees are not counted; only allocations are.
void free(void* p) { __libc_free(p); }
void* aligned_alloc(size_t alignment, size_t n) {
  Note();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  Note();
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

void* operator new(std::size_t n) {
  Note();
  if (MustFail()) throw std::bad_alloc();
  // A zero-byte request is raised to 1, so operator new still returns a usable non-null pointer.
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) {
  Note();
  if (MustFail()) throw std::bad_alloc();
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  Note();
  if (MustFail()) return nullptr;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  Note();
  if (MustFail()) return nullptr;
  return std::malloc(n ? n : 1);
}
// Every delete form hands the pointer to free, since every new form obtained its memory from
// malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
