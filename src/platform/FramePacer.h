#pragma once

class Clock;

/// Holds a window's frames to a fixed rate: sleeps the rest of each frame's period, and after a
/// late frame starts the next one at once, the one after in the next of the slots it kept.
class FramePacer {
 public:
  /// Waits until the next frame is due, on this clock, at one frame every period seconds.
  /// frameStart is the clock's reading when the frame now ending began: the first frame's slot
  /// starts there. Returns the seconds slept.
  double Pace(Clock& clock, double period, double frameStart);

 private:
  double due_ = -1.0;  ///< when the frame now starting was due; negative before the first call
};
