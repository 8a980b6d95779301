/*
 * Supplies coroutine frames from free lists by size, and turns an awaited wait into a wake time on
 * the coroutine's promise. Creating a frame pops a block and destroying it pushes the block back;
 * frames over 4096 bytes use the heap instead. The pool takes no lock, so routines must be created
 * and destroyed on one thread.
 */
#include "platform/Routine.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/Engine.h"
#include "platform/Routines.h"

namespace {

// Free lists by size class; blocks are carved from chunks that live as long as the process.
constexpr std::size_t kClasses = 6;
constexpr std::size_t kClassSize[kClasses] = {128, 256, 512, 1024, 2048, 4096};
constexpr std::size_t kBlocksPerChunk = 16;

// The link lies in the unused block itself, so a block in use carries no header.
struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses]{};
  std::size_t freeCount[kClasses]{};
  RoutinePoolStats stats;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// The smallest class that fits: 300 bytes gives index 2, the 512 class. Above 4096 it is -1.
int ClassOf(std::size_t size) {
  for (std::size_t i = 0; i < kClasses; ++i)
    if (size <= kClassSize[i]) return static_cast<int>(i);
  return -1;
}

void AddChunk(Pool& pool, int c, std::size_t blocks) {
  auto* chunk = static_cast<char*>(::operator new(kClassSize[c] * blocks));
  for (std::size_t i = 0; i < blocks; ++i) {
    auto* b = reinterpret_cast<FreeBlock*>(chunk + i * kClassSize[c]);
    b->next = pool.free[c];
    pool.free[c] = b;
  }
  pool.freeCount[c] += blocks;
  pool.stats.blocksAllocated += blocks;
}

}  // namespace

void ReserveRoutineFrames(std::size_t frameSize, std::size_t count) {
  Pool& pool = ThePool();
  const int c = ClassOf(frameSize);
  // Only the shortfall is added: with 5 blocks free and 8 asked for, 3 are carved.
  if (c >= 0 && pool.freeCount[c] < count) AddChunk(pool, c, count - pool.freeCount[c]);
}

void* Routine::promise_type::operator new(std::size_t size) {
  Pool& pool = ThePool();
  const int c = ClassOf(size);
  if (c < 0) {
    ++pool.stats.heapFallbacks;
    return ::operator new(size);
  }
  if (!pool.free[c]) AddChunk(pool, c, kBlocksPerChunk);
  FreeBlock* b = pool.free[c];
  pool.free[c] = b->next;
  --pool.freeCount[c];
  return b;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  // The size is the one operator new was given, so the block returns to the list it came from.
  const int c = ClassOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  Pool& pool = ThePool();
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[c];
  pool.free[c] = b;
  ++pool.freeCount[c];
}

void Routine::promise_type::unhandled_exception() { std::terminate(); }

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    // Emptied so that the source's destructor does not destroy the same frame again.
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  h.promise().waitKind = Routine::WaitKind::Scaled;
  // An absolute time on the scene's clock; this only records it, and resuming is left to whoever
  // reads the promise.
  h.promise().wakeAt = Engine::Get().routines.sceneTime + seconds;
}

void WaitUnscaled::await_suspend(Routine::Handle h) const noexcept {
  h.promise().waitKind = Routine::WaitKind::Unscaled;
  h.promise().wakeAt = Engine::Get().routines.unscaledTime + seconds;
}

RoutinePoolStats GetRoutinePoolStats() { return ThePool().stats; }
