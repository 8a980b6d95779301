// Replaces glibc's allocation entry points with counting forwarders to glibc's own allocator,
// so that per-frame figures include SDL's and Box2D's C allocations as well as operator new.

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "BenchSupport.h"

extern "C" {
// glibc's own names for its allocator. The forwarders must call these, since calling malloc from
// here would re-enter the replacement and recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);
}

namespace {
// Constant-initialised, so it is ready for allocations made before other globals are constructed.
// Relaxed order is enough for a bare total shared by threads.
std::atomic<std::size_t> g_calls{0};
inline void Count() { g_calls.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

std::size_t MallocCalls() { return g_calls.load(std::memory_order_relaxed); }

extern "C" {
void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
// Counts as one call whether or not the block moves; free is not counted.
void* realloc(void* p, std::size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) {
  Count();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  Count();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  // Alignment must be a power of two and at least pointer-sized: 24 & 23 is 16, so 24 is refused,
  // uncounted. Failures are returned and leave *out untouched.
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  Count();
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t n) {
  Count();
  return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
  Count();
  return __libc_pvalloc(n);
}
}
