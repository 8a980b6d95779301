#pragma once

/// Where the engine reads the time of day from: the real steady clock in a window, a virtual
/// clock advanced by a fixed amount per frame headless and in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary origin; never decreases.
  virtual double Now() const = 0;
  /// Waits this many seconds of real time.
  virtual void Sleep(double seconds);
};

/// The process's steady clock.
class RealClock final : public Clock {
 public:
  RealClock();
  double Now() const override;

 private:
  double origin_;
};

/// A clock that moves only when told to, so runs are repeatable.
class VirtualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};
