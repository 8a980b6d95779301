/*
 * Counts the process's heap traffic at two levels, so that a stretch of code can be measured by
 * reading a counter before and after it. Every replaced operator new adds to one counter and then
 * takes its memory from malloc or aligned_alloc, where the second counter goes up too, so one C++
 * allocation shows in both. Without AddressSanitizer the C entry points themselves are replaced
 * and forward to glibc; with it, a hook does the second count. Releases are never counted.
 */
#include "app/AllocCounter.h"

#include "app/AddressSanitizer.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#ifdef DB_ASAN
// Both compilers' sanitizer runtimes have it; not every compiler installs its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {
// Constant-initialised, so allocations made by other files' static constructors are already
// counted correctly.
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_mallocs{0};
// Relaxed order is enough because the counters guard no other data. This runs inside malloc, so it
// must not allocate.
inline void CountMalloc() { g_mallocs.fetch_add(1, std::memory_order_relaxed); }

void* Allocate(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would read as a failure here, so an empty request takes one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20 bytes
  // at 16 become (20 + 15) / 16 * 16 = 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// Turns the throwing path into the null that nothrow new promises; a failed attempt has still been
// counted.
template <class F>
void* OrNull(F allocate) noexcept {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
}  // namespace

std::size_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t MallocCalls() { return g_mallocs.load(std::memory_order_relaxed); }

#ifdef DB_ASAN
// The sanitizer owns malloc; it tells of each allocation through its hook instead.
namespace {
void OnMalloc(const volatile void*, std::size_t) { CountMalloc(); }
void OnFree(const volatile void*) {}
// The variable exists only so that its initialiser installs the hooks during static
// initialisation.
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
#else
// glibc's allocation entry points, replaced by counting forwarders to glibc's own allocator.
extern "C" {
// Calling these names instead of malloc and its kin keeps the replacements below from calling
// themselves.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  CountMalloc();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  CountMalloc();
  return __libc_calloc(n, size);
}
// Counts calls, not new blocks: growing, shrinking and a null p all add one.
void* realloc(void* p, std::size_t n) {
  CountMalloc();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t align, std::size_t n) {
  CountMalloc();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  CountMalloc();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  // The alignment must be a power of two no smaller than a pointer: 24 & 23 leaves 16 and is
  // refused, 32 & 31 leaves 0 and passes. Refused calls are not counted.
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
  CountMalloc();
  void* p = __libc_memalign(align, n);
  // Failure is told by the return value, and *out keeps what it held.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t n) {
  CountMalloc();
  return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
  CountMalloc();
  return __libc_pvalloc(n);
}
}
#endif

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the runtime, their memory
// would come back through the free() below, which a sanitizer build rejects.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return OrNull([&] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return OrNull([&] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return OrNull([&] { return AllocateAligned(size, a); });
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return OrNull([&] { return AllocateAligned(size, a); });
}
// Plain and aligned blocks both come from the malloc family, so every delete form can ignore size
// and alignment and call free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
