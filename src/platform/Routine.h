#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>

/// Identifies a running routine so that it can be stopped; 0 is none.
using RoutineId = std::uint32_t;

/// A timed routine: sequential code that waits (`co_await Wait{0.5f}`), acts and waits again.
/// Its frame comes from a pool that never returns memory, so starting routines in play does
/// not touch the heap once the pool has grown to the game's needs.
class Routine {
 public:
  enum class WaitKind : std::uint8_t { None, Scaled, Unscaled, Frames };

  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    double wakeAt = 0.0;
    int framesLeft = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_{};
};

/// Waits this many seconds of scaled time (paused while the time scale is 0).
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits this many seconds of unscaled time.
struct WaitUnscaled {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until after the next frame step.
struct NextFrame {
  int frames = 1;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitKind = Routine::WaitKind::Frames;
    h.promise().framesLeft = frames;
  }
  void await_resume() const noexcept {}
};

/// Counts of the pool that holds routine frames, for benchmarks and tests.
struct RoutinePoolStats {
  std::size_t blocksAllocated = 0;
  std::size_t heapFallbacks = 0;
};
RoutinePoolStats GetRoutinePoolStats();
/// Makes sure count frames of up to frameSize bytes are free in the pool, so that a burst of
/// routines that size (one per blood drop, say) never reaches the heap during play.
void ReserveRoutineFrames(std::size_t frameSize, std::size_t count);
