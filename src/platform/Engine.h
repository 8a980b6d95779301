#pragma once

#include "platform/FramePacer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioSystem;
class Behaviour;
class Camera;
class Canvas;
class Clock;
class GameObject;
class GameServices;
class Input;
class Layers;
class Physics2D;
class PointerHandler;
class Random;
class Renderer;
class RewardedAdService;
class Routines;
class Settings;
class SpriteAtlas;
class SpriteRenderer;
class Storage;
class Time;
class VirtualClock;
struct Template;
struct _SDL_GameController;
struct Vec2;

/// How to open the engine.
struct EngineConfig {
  bool headless = true;  ///< no window, no audio device, virtual clock
  bool render = true;    ///< draw at all (a software surface when headless)
  /// Decode the atlas's pixels; false, for a run that never draws: its pages are only checked,
  /// off the main thread, and atlas.ThrowIfPageCorrupt reports a bad one.
  bool atlasPixels = true;
  bool audioDevice = false;  ///< open the sound device, under the start-up cover (ignored headless)
  int width = 1280;
  int height = 720;
  /// The size was asked for: a remembered window size does not replace it.
  bool sizeGiven = false;
  std::uint64_t seed = 1;
  std::string dataDir;    ///< empty: the platform's persistent data folder
  std::string assetsDir;  ///< cooked settings, atlas and audio; empty: none
  std::string atlasDir;   ///< the atlas's folder when it is not assetsDir
  std::string title = "Dash Brawlers";
};

/// Timings of the last frame, for the run report and benchmarks.
struct FrameCost {
  double simMicros = 0.0;     ///< input, behaviours, physics, triggers, routines
  double renderMicros = 0.0;  ///< drawing and presenting
  /// Allocations while drawing and presenting, by the counter the app gave (0 without one).
  std::size_t renderAllocations = 0;
  double loadMicros = 0.0;  ///< of simMicros, a scene load at the frame's end
};

/// The engine: owns the objects, runs the frame, and holds every platform service. One is
/// alive at a time and reached through Get().
class Engine {
 public:
  explicit Engine(const EngineConfig& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get() { return *current_; }
  static bool Exists() { return current_ != nullptr; }

  // Services, in the order they are built (and the reverse of their teardown). They live in
  // Engine.cpp so that a change to one rebuilds only the files that use it.
 private:
  struct Services;
  std::unique_ptr<Services> services_;

 public:
  Time& time;
  Layers& layers;
  Random& random;
  Input& input;
  Settings& settings;
  Storage& storage;
  Physics2D& physics;
  Routines& routines;
  AudioSystem& audio;
  RewardedAdService& adverts;
  GameServices& gameServices;
  Renderer& renderer;
  SpriteAtlas& atlas;

  /// Replaces the clock; autoAdvance moves a virtual clock by one frame per Frame().
  void SetClock(std::unique_ptr<Clock> clock, bool autoAdvance);
  VirtualClock* virtualClock() const { return virtualClock_; }
  /// The clock as the last frame (or the clock's setting) read it: where the next frame's time
  /// is measured from, which a replay must start from too.
  double lastClockReading() const { return lastClock_; }

  // Scenes.
  void RegisterScene(std::string name, std::function<void()> build);
  bool HasScene(std::string_view name) const;
  /// Loads at the end of the current frame; objects that survive loads are kept.
  void LoadScene(std::string_view name);
  /// Loads at once (start-up and tests; never from inside a frame step).
  void LoadSceneNow(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  /// Runs a builder: objects it creates come to life together when it returns, in creation
  /// order, after their fields have been set.
  void Build(const std::function<void()>& builder);

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent);
  GameObject* Instantiate(const Template& t, GameObject* parent);
  void Destroy(GameObject* object);
  /// Root objects in creation order.
  std::vector<GameObject*> Roots() const;
  /// First object with this name anywhere, or null.
  GameObject* Find(std::string_view name) const;
  std::size_t objectCount() const { return objects_.size(); }

  /// One whole frame: time, input, starts, physics steps with their triggers, frame steps,
  /// routines, end-of-frame removals and loads, then drawing unless draw is false. Nothing the
  /// game keeps depends on drawing, so an undrawn frame plays exactly as a drawn one.
  void Frame(bool draw = true);
  FrameCost lastFrameCost() const { return cost_; }
  /// What the frame cost reads allocations from: the engine cannot count them itself.
  void SetAllocationCounter(std::size_t (*counter)()) { allocationCounter_ = counter; }
  /// Sleeps until the next frame is due at the target frame rate (window mode).
  void Pace();

  void Quit() { quit_ = true; }
  bool quitRequested() const;
  /// Opens an https address in the browser (headless: logs it); anything else is refused with
  /// a warning.
  bool OpenUrl(std::string_view url);
  const std::string& lastOpenedUrl() const { return lastUrl_; }
  bool splashFinished() const { return true; }

  /// The interface button a pad's d-pad has moved onto, or null; A presses it.
  PointerHandler* focused() const { return focus_; }
  /// The pointer id of a press made by a pad on the focused button.
  static constexpr int kPadPointer = -2;

  bool headless() const { return headless_; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  bool tearingDown() const { return tearingDown_; }

  // Registries kept by the components themselves.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  void RegisterCamera(Camera* c) { cameras_.push_back(c); }
  void UnregisterCamera(Camera* c);
  void RegisterSprite(SpriteRenderer* s) { sprites_.push_back(s); }
  void UnregisterSprite(SpriteRenderer* s);
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  void ForgetPointerTarget(PointerHandler* h);
  void AddBehaviour(Behaviour* b);
  void RemoveBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  bool building() const { return buildDepth_ > 0; }

 private:
  void BeginBuild();
  void EndBuild();
  void AbandonBuild();
  void PollPlatformEvents();
  void DispatchPointers();
  void PadFocus();
  void OpenPad(int deviceIndex);
  void ClosePad(int instanceId);
  void RememberWindow();
  /// Starts SDL's video and events (the window's and the keys' and pointers').
  void StartVideo();
  /// Opens the window at width x height, as the desktop settings last left it.
  void OpenWindow(int width, int height);
  /// Takes the window's pending events and lays the screen out for its size as it is now.
  void FollowWindowSize();
  Vec2 ToScreen(float windowX, float windowY) const;
  void RunStarts();
  void EndOfFrame();
  void DestroyNow(GameObject* root);
  void Unload();
  PointerHandler* HandlerAt(Vec2 screenPixel) const;

  static inline Engine* current_ = nullptr;

  std::unique_ptr<Clock> clock_;
  VirtualClock* virtualClock_ = nullptr;
  bool autoAdvance_ = true;
  double lastClock_ = 0.0;
  FramePacer pacer_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> newBehaviours_;
  std::vector<Behaviour*> startQueue_;
  std::vector<Camera*> cameras_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<Canvas*> canvases_;
  struct PointerSlot {
    int id = 0;
    bool used = false;
    PointerHandler* hovered = nullptr;
    PointerHandler* pressed = nullptr;
  };
  PointerSlot pointers_[16];
  PointerHandler* focus_ = nullptr;
  bool focusPressed_ = false;
  struct PadSlot {
    int id = -1;
    _SDL_GameController* controller = nullptr;
  };
  PadSlot pads_[8];

  struct SceneEntry {
    std::string name;
    std::function<void()> build;
  };
  std::vector<GameObject*> destroyStack_;
  std::vector<GameObject*> destroyOrder_;
  std::vector<GameObject*> destroyNow_;
  std::vector<SceneEntry> scenes_;
  std::string sceneName_;
  std::string pendingScene_;
  bool sceneLoadPending_ = false;

  std::uint64_t nextSequence_ = 1;
  int buildDepth_ = 0;
  bool headless_ = true;
  int width_ = 0;
  int height_ = 0;
  bool quit_ = false;
  bool tearingDown_ = false;
  bool sdlVideo_ = false;
  bool windowLater_ = false;   ///< the video starts at the end of the first frame, the window the next
  int firstPictureFrame_ = 0;  ///< nothing is drawn before this frame
  int devicesFrame_ = 1;       ///< the frame whose end looks for pads and opens the sound device
  std::string windowTitle_;
  bool sdlPads_ = false;
  std::string lastUrl_;
  FrameCost cost_;
  std::size_t (*allocationCounter_)() = nullptr;
  double loadMicros_ = 0.0;
};
