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
  /// A finger, or the mouse with its button held: either slides pressed from one area into the
  /// next, and stops hovering when lifted; a mouse with its button up only hovers.
  bool touch = true;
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
    // A game pad's buttons; its Back button is the back key.
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadRightTrigger,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    Count
  };

  enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
  };
  static constexpr int kMaxPads = 8;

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
  /// The mouse as one finger: pressed, it slides from area to area as a thumb does.
  void MouseDown(float x, float y);
  void MouseMove(float x, float y);
  void MouseUp(float x, float y);
  /// A pad's buttons hold their keys; two pads holding one key release it when both let go.
  void PadButtonDown(int pad, PadButton b);
  void PadButtonUp(int pad, PadButton b);
  /// A pad unplugged lets go of everything it held.
  void PadRemoved(int pad);
  static Key KeyOf(PadButton b);
  void SetBackground(bool background);
  void RequestQuit() { quitRequested_ = true; }

  // Reading, for the current frame.
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return pressed_[Index(k)]; }
  bool GetKeyUp(Key k) const { return released_[Index(k)]; }
  /// The back key (Escape on a desktop) was pressed this frame.
  bool backPressed() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }
  /// The back key, or a pad's Start, which pauses and resumes.
  bool pausePressed() const { return backPressed() || GetKeyDown(Key::PadStart); }
  bool mouseHeld() const { return mouseHeld_; }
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
  /// Asks every pad that can to shake (the character's death); nothing unless both
  /// rumbleEnabled and vibrationAllowed are on.
  void Rumble(float strength, int millis);
  /// The rumble asked since the last call, for the platform to pass on; false when none.
  bool TakeRumble(float& strength, int& millis);
  int rumblesAsked() const { return rumblesAsked_; }
  /// The desktop's own choice, which it keeps in its settings file.
  bool rumbleEnabled = true;
  /// The player's accessibility choice, set by the game; it never touches rumbleEnabled.
  bool vibrationAllowed = true;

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
  struct Pad {
    int id = 0;
    std::uint32_t held = 0;  ///< one bit per PadButton
  };
  std::array<Pad, kMaxPads> pads_{};
  int HoldersOf(PadButton b) const;
  bool mouseHeld_ = false;
  float rumbleStrength_ = 0.0f;
  int rumbleMillis_ = 0;
  int rumblesAsked_ = 0;
  int backgroundChanges_[8]{};
  int backgroundCount_ = 0;
  bool quitRequested_ = false;
};
