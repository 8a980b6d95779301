#include "platform/Routine.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/Engine.h"

namespace {

// Free lists by size class; blocks are carved from chunks that live as long as the process.
constexpr std::size_t kClasses = 6;
constexpr std::size_t kClassSize[kClasses] = {128, 256, 512, 1024, 2048, 4096};
constexpr std::size_t kBlocksPerChunk = 16;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses]{};
  RoutinePoolStats stats;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

int ClassOf(std::size_t size) {
  for (std::size_t i = 0; i < kClasses; ++i)
    if (size <= kClassSize[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  Pool& pool = ThePool();
  const int c = ClassOf(size);
  if (c < 0) {
    ++pool.stats.heapFallbacks;
    return ::operator new(size);
  }
  if (!pool.free[c]) {
    auto* chunk = static_cast<char*>(::operator new(kClassSize[c] * kBlocksPerChunk));
    for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
      auto* b = reinterpret_cast<FreeBlock*>(chunk + i * kClassSize[c]);
      b->next = pool.free[c];
      pool.free[c] = b;
    }
    pool.stats.blocksAllocated += kBlocksPerChunk;
  }
  FreeBlock* b = pool.free[c];
  pool.free[c] = b->next;
  return b;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  const int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = ThePool().free[c];
  ThePool().free[c] = b;
}

void Routine::promise_type::unhandled_exception() { std::terminate(); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  h.promise().waitKind = Routine::WaitKind::Scaled;
  h.promise().wakeAt = Engine::Get().routines.sceneTime + seconds;
}

void WaitUnscaled::await_suspend(Routine::Handle h) const noexcept {
  h.promise().waitKind = Routine::WaitKind::Unscaled;
  h.promise().wakeAt = Engine::Get().routines.unscaledTime + seconds;
}

RoutinePoolStats GetRoutinePoolStats() { return ThePool().stats; }
