#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/MathUtil.h"

/// One press, move or release of a finger or of the mouse, in screen pixels (origin top-left).
struct PointerEvent {
  enum class Kind : std::uint8_t { Down, Move, Up };
  Kind kind = Kind::Down;
  int pointerId = 0;  ///< a finger's id; the mouse is kMouse
  float x = 0.0f;
  float y = 0.0f;
  bool touch = true;  ///< a lifted finger stops hovering; a mouse keeps hovering
};

/// Touch, mouse, keyboard and application notices, gathered as they arrive and handed to the
/// game at the start of the frame in arrival order, so no press or release is lost.
class Input {
 public:
  static constexpr int kMouse = -1;
  static constexpr int kMaxKeys = 512;

  enum class Key : std::uint16_t {
    Unknown = 0,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape,
    Back,
    P,
    R,
    Count
  };

  Input() {
    pointerQueue_.reserve(64);
    frameEvents_.reserve(64);
  }

  // Feeding (from the platform's event loop, or from tests and scripted input).
  void PointerDown(int id, float x, float y, bool touch = true);
  void PointerMove(int id, float x, float y, bool touch = true);
  void PointerUp(int id, float x, float y, bool touch = true);
  void KeyDown(Key k);
  void KeyUp(Key k);
  void SetBackground(bool background);
  void RequestQuit() { quitRequested_ = true; }

  // Reading, for the current frame.
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return pressed_[Index(k)]; }
  bool GetKeyUp(Key k) const { return released_[Index(k)]; }
  /// The back key (Escape on a desktop) was pressed this frame.
  bool backPressed() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }
  bool quitRequested() const { return quitRequested_; }
  /// The pointer events of this frame, in arrival order.
  const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
  /// Fingers and mouse buttons held down now.
  int pointersDown() const;

  /// Starts a frame: moves queued events into the frame, clears last frame's edges.
  void BeginFrame();
  /// Takes this frame's presses, releases and pointer events away from whoever reads them next
  /// (what is held stays held), for a layer that owns the screen, such as an advert.
  void Consume();
  /// Background changes since the last call, in order: +1 went to background, -1 came back.
  bool TakeBackgroundChange(bool& background);

  /// Runs as BeginFrame takes the queued events, before they reach the frame: a recorder reads
  /// them there, a player drops them and feeds its own.
  std::function<void(Input&)> onBeginFrame;
  const std::vector<PointerEvent>& queuedPointers() const { return pointerQueue_; }
  bool queuedKeyDown(Key k) const { return queuedDown_[Index(k)]; }
  bool queuedKeyUp(Key k) const { return queuedUp_[Index(k)]; }
  int queuedBackgroundCount() const { return backgroundCount_; }
  /// The i-th queued background change: true went to background.
  bool queuedBackground(int i) const { return backgroundChanges_[i] > 0; }
  /// Forgets what arrived for the coming frame (presses, moves, keys, background); a quit stays.
  void DropQueued();

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, pressed_{}, released_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> queuedDown_{}, queuedUp_{};
  std::vector<PointerEvent> pointerQueue_;
  std::vector<PointerEvent> frameEvents_;
  struct Held {
    int id;
    bool down;
  };
  std::array<Held, 16> downPointers_{};
  int backgroundChanges_[8]{};
  int backgroundCount_ = 0;
  bool quitRequested_ = false;
};
