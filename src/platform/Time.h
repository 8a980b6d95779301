#pragma once

/// The engine's time for the current frame. Durations are seconds.
class Time {
 public:
  /// Longest frame the game ever sees: a 2 s hitch advances play by this much only.
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;

  float deltaTime = 0.0f;               ///< scaled frame time, capped
  float unscaledDeltaTime = 0.0f;       ///< frame time without the scale, capped
  double realtime = 0.0;                ///< the real clock, seconds since launch
  double sceneTime = 0.0;               ///< scaled seconds since the scene loaded
  double unscaledSceneTime = 0.0;       ///< unscaled seconds since the scene loaded
  int frameCount = 0;                   ///< frames begun since launch; the first frame is 1
  float timeScale = 1.0f;               ///< 1 play, 0 pause, in between slowed
  float fixedDeltaTime = 1.0f / 60.0f;  ///< physics step, in scaled time
  int targetFrameRate = 60;             ///< held by the engine's own pacing in a window
  double fixedTime = 0.0;               ///< scaled scene time reached by the physics steps
};
