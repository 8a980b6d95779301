#pragma once

#include <string>

namespace testsupport {

/// Scripted taps on the small 16:9 screen the in-process game tests play on. Where the buttons
/// are comes from the panel frame: the canvas is the view's 76.5 units high, its origin the
/// screen centre.
struct Taps {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;
  static constexpr float kPixelsPerUnit = kHeight / 76.5f;

  static int Px(float x) { return static_cast<int>(kWidth * 0.5f + x * kPixelsPerUnit + 0.5f); }
  static int Py(float y) { return static_cast<int>(kHeight * 0.5f - y * kPixelsPerUnit + 0.5f); }
  /// A canvas point in the --input form.
  static std::string Point(float x, float y) { return std::to_string(Px(x)) + " " + std::to_string(Py(y)); }

  /// A finger down at frame and up two frames later.
  static std::string Tap(int frame, const std::string& point) {
    return std::to_string(frame) + " press " + point + "\n" + std::to_string(frame + 2) + " release " +
           point + "\n";
  }
  /// Both ready buttons, jump then fire.
  static std::string Ready(int frame) {
    std::string s;
    for (const char* side : {"jump", "fire"}) {
      s += std::to_string(frame) + " press " + side + "\n" + std::to_string(frame + 4) + " release " + side +
           "\n";
      frame += 10;
    }
    return s;
  }
  /// Game-over buttons: continue (0, 12), restart (0, -7), or (0, 2) without continue.
  static std::string Continue() { return Point(0.0f, 12.0f); }
  static std::string RestartWithContinue() { return Point(0.0f, -7.0f); }
  static std::string RestartAlone() { return Point(0.0f, 2.0f); }
  /// The advert's close button, top right of its own canvas.
  static std::string AdvertClose() { return Point(59.0f, 30.25f); }
  /// From the death to the game-over buttons in place: 1 s of waiting, the slide, ten laugh
  /// steps, the slide out and the buttons' slide, all at half speed; with margin.
  static constexpr int kUntilButtons = 330;

  /// The main menu's start area is the whole view; then the ready prompt wants one press a side.
  static std::string Start() { return Tap(60, Point(0.0f, 0.0f)) + Ready(200); }
};

}  // namespace testsupport
