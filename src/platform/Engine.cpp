#include "platform/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/AssetError.h"
#include "platform/AudioSystem.h"
#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/DesktopSettings.h"
#include "platform/GameObject.h"
#include "platform/GameServices.h"
#include "platform/Input.h"
#include "platform/Layers.h"
#include "platform/Physics2D.h"
#include "platform/PointerHandler.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/RewardedAdService.h"
#include "platform/Routines.h"
#include "platform/Settings.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/Storage.h"
#include "platform/Time.h"

namespace {

std::string DataFolder(const std::string& configured) {
  if (!configured.empty()) return configured;
  char* pref = SDL_GetPrefPath("Morvel", "DashBrawlers");
  std::string out = pref ? pref : "./data-folder";
  SDL_free(pref);
  return out;
}

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// Runs as the event is sent, maybe on the system's thread: once it returns, the app may be
// stopped without another frame, so the queued saves must be on the disk by then.
int FinishSavesBeforeSuspend(void* storage, SDL_Event* ev) {
  if (ev->type == SDL_APP_WILLENTERBACKGROUND || ev->type == SDL_APP_TERMINATING)
    static_cast<const Storage*>(storage)->Drain();
  return 0;
}

/// The game reads keys, never typed text, yet the X video start reads the locale's whole compose
/// table for its input method: 10-15 ms of the start. An empty table is named while the video
/// starts, and the user's own setting comes back after, for whatever the game opens later (a
/// browser). The threads running then (the writer, the art's index reader and decoders) never
/// read the environment.
class EmptyComposeTable {
 public:
  EmptyComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* v = std::getenv(kName)) {
      had_ = true;
      old_ = v;
    }
    setenv(kName, "/dev/null", 1);
#endif
  }
  ~EmptyComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (had_)
      setenv(kName, old_.c_str(), 1);
    else
      unsetenv(kName);
#endif
  }
  EmptyComposeTable(const EmptyComposeTable&) = delete;
  EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

 private:
  static constexpr const char* kName = "XCOMPOSEFILE";
  bool had_ = false;
  std::string old_;
};

}  // namespace

struct Engine::Services {
  explicit Services(const EngineConfig& config)
      : random(config.seed),
        storage(DataFolder(config.dataDir)),
        audio(!config.headless && config.audioDevice ? AudioSystem::Device::Later
                                                     : AudioSystem::Device::None) {}

  Time time;
  Layers layers;
  Random random;
  Input input;
  Settings settings;
  Storage storage;
  Physics2D physics;
  Routines routines;
  AudioSystem audio;
  RewardedAdService adverts;
  GameServices gameServices;
  Renderer renderer;
  SpriteAtlas atlas;
  DesktopSettings desktop;
};

Engine::Engine(const EngineConfig& config)
    : services_(std::make_unique<Services>(config)),
      time(services_->time),
      layers(services_->layers),
      random(services_->random),
      input(services_->input),
      settings(services_->settings),
      storage(services_->storage),
      physics(services_->physics),
      routines(services_->routines),
      audio(services_->audio),
      adverts(services_->adverts),
      gameServices(services_->gameServices),
      renderer(services_->renderer),
      atlas(services_->atlas),
      headless_(config.headless),
      width_(config.width),
      height_(config.height) {
  if (current_) throw std::logic_error("only one engine at a time");
  current_ = this;
  if (headless_) {
    auto vc = std::make_unique<VirtualClock>();
    virtualClock_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<RealClock>();
  }
  lastClock_ = clock_->Now();
  objects_.reserve(4096);
  behaviours_.reserve(2048);
  newBehaviours_.reserve(2048);
  startQueue_.reserve(2048);
  sprites_.reserve(4096);
  // Room for taking a whole panel or a run's worth of pieces down without growing in play.
  destroyStack_.reserve(1024);
  destroyQueue_.reserve(1024);
  destroyNow_.reserve(1024);
  destroyOrder_.reserve(1024);

  try {
    DesktopSettings& desktop = services_->desktop;
    int width = config.width, height = config.height;
    const std::string& atlasDir = config.atlasDir.empty() ? config.assetsDir : config.atlasDir;
    // Pages drawn from memory need no renderer: they decode while the window opens.
    const bool pagesFirst = !config.assetsDir.empty() && config.atlasPixels && config.render &&
                            Renderer::DrawsFromMemory(headless_);
    if (pagesFirst) atlas.StartLoadingPixels(atlasDir);
    if (!headless_) {
      desktop.Load(storage);
      input.rumbleEnabled = desktop.rumble;
      if (!config.sizeGiven && desktop.windowWidth > 0) {
        width = desktop.windowWidth;
        height = desktop.windowHeight;
      }
      // A window we draw into ourselves opens in the first frames: the start-up cover's time
      // (counted from the first frame) runs while the video starts rather than after it, and
      // nothing before needs the window. One asked to grow opens now, so that the first scene
      // lays out for the size it grows to.
      windowLater_ = pagesFirst && !desktop.grown();
      windowTitle_ = config.title;
      if (!windowLater_) StartVideo();
    }
    // The sounds are read while the window opens, too; not while the video starts, as SDL reads
    // the environment for its settings (a window opened in the first frame starts it after they
    // are in).
    if (!config.assetsDir.empty()) audio.StartLoadingFolder(config.assetsDir + "/audio");
    if (headless_ && config.render) {
      std::string error;
      if (!renderer.Open(true, width, height, config.title, error))
        throw std::runtime_error("renderer: " + error);
      width_ = renderer.width();
      height_ = renderer.height();
    } else if (!headless_ && !windowLater_) {
      OpenWindow(width, height);
    } else if (!headless_) {
      width_ = width;
      height_ = height;
    }
    if (!config.assetsDir.empty()) {
      std::string error;
      if (!settings.LoadFile(config.assetsDir + "/settings.json", error)) throw AssetError(error);
      if (pagesFirst) {
        // A window goes on while the art shown at any time decodes (the first frames are under
        // the start-up cover); a run without one waits, so that every frame it draws is the same.
        atlas.FinishLoading(/*waitForPixels=*/headless_);
        renderer.UseAtlas(atlas);
      } else if (config.atlasPixels)
        atlas.Load(atlasDir, renderer.isOpen() ? renderer.sdl() : nullptr);
      else
        atlas.LoadCheckingLater(atlasDir);
      audio.FinishLoadingFolder();
    }
  } catch (...) {
    current_ = nullptr;
    throw;
  }
  if (sdlVideo_) SDL_AddEventWatch(FinishSavesBeforeSuspend, &storage);
}

void Engine::StartVideo() {
  {
    const EmptyComposeTable noCompose;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("video: ") + SDL_GetError());
  }
  sdlVideo_ = true;
  // Pads are looked for after the first frame (see Frame).
}

void Engine::OpenWindow(int width, int height) {
  std::string error;
  if (!renderer.Open(false, width, height, windowTitle_, error))
    throw std::runtime_error("renderer: " + error);
  const DesktopSettings& desktop = services_->desktop;
  if (desktop.maximised) renderer.Maximise();
  if (desktop.fullscreen) renderer.SetFullscreen(true);
  RememberWindow();
  width_ = renderer.width();
  height_ = renderer.height();
}

Engine::~Engine() {
  if (sdlVideo_) SDL_DelEventWatch(FinishSavesBeforeSuspend, &storage);
  tearingDown_ = true;
  routines.Clear();
  for (GameObject* root : Roots()) DestroyNow(root);
  objects_.clear();
  // While the services the failures report to are still there.
  storage.Flush();
  if (sdlVideo_ && renderer.isOpen()) {
    DesktopSettings& desktop = services_->desktop;
    desktop.fullscreen = renderer.fullscreen();
    desktop.maximised = renderer.maximised();
    desktop.rumble = input.rumbleEnabled;
    std::string error;
    if (!desktop.Save(storage, error)) std::fprintf(stderr, "desktop settings: %s\n", error.c_str());
  }
  for (PadSlot& p : pads_)
    if (p.controller) SDL_GameControllerClose(p.controller);
  if (sdlPads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sdlVideo_) {
    renderer.ReleaseWindowImages();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  current_ = nullptr;
}

void Engine::FollowWindowSize() {
  SDL_PumpEvents();
  if (renderer.AdoptWindowSize()) {
    width_ = renderer.width();
    height_ = renderer.height();
  }
}

void Engine::RememberWindow() {
  // The size to come back to: a maximised or fullscreen window has the desktop's, not its own.
  if (renderer.fullscreen() || renderer.maximised()) return;
  int w = 0, h = 0;
  renderer.WindowSize(w, h);
  if (w <= 0 || h <= 0) return;
  services_->desktop.windowWidth = w;
  services_->desktop.windowHeight = h;
}

void Engine::OpenPad(int deviceIndex) {
  if (!sdlPads_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (PadSlot& p : pads_)
    if (p.controller && p.id == id) {
      SDL_GameControllerClose(c);
      return;
    }
  for (PadSlot& p : pads_)
    if (!p.controller) {
      p = {id, c};
      return;
    }
  SDL_GameControllerClose(c);
}

void Engine::ClosePad(int instanceId) {
  for (PadSlot& p : pads_)
    if (p.controller && p.id == instanceId) {
      SDL_GameControllerClose(p.controller);
      p = PadSlot{};
    }
}

Vec2 Engine::ToScreen(float windowX, float windowY) const {
  return renderer.fit().ToPicture({windowX, windowY});
}

bool Engine::quitRequested() const { return quit_ || input.quitRequested(); }

void Engine::SetClock(std::unique_ptr<Clock> clock, bool autoAdvance) {
  clock_ = std::move(clock);
  virtualClock_ = dynamic_cast<VirtualClock*>(clock_.get());
  autoAdvance_ = autoAdvance;
  lastClock_ = clock_->Now();
  // Another clock counts from another origin: its schedule starts afresh.
  pacer_ = FramePacer{};
}

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  for (SceneEntry& s : scenes_)
    if (s.name == name) {
      s.build = std::move(build);
      return;
    }
  scenes_.push_back({std::move(name), std::move(build)});
}

bool Engine::HasScene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == name; });
}

void Engine::LoadScene(std::string_view name) {
  pendingScene_ = std::string(name);
  sceneLoadPending_ = true;
}

void Engine::Unload() {
  for (GameObject* root : Roots())
    if (!root->survivesLoads()) DestroyNow(root);
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
}

void Engine::LoadSceneNow(std::string_view name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == name; });
  if (it == scenes_.end()) throw std::runtime_error("unknown scene " + std::string(name));
  const std::function<void()> build = it->build;
  Unload();
  // The new scene says what art it keeps; what it no longer keeps goes before the next frame.
  atlas.ForgetKeepers();
  // The new scene lays out for the window as it is now; until then the picture was scaled.
  // Before the first frame a window is as it was made, unless it was asked to grow: the first
  // frame's events (a window manager's size among them) come under the start-up cover rather
  // than before it, and the scene that frame loads lays out for them.
  if (sdlVideo_ && (time.frameCount > 0 || services_->desktop.grown())) FollowWindowSize();
  sceneName_ = std::string(name);
  time.sceneTime = time.unscaledSceneTime = time.fixedTime = 0.0;
  routines.sceneTime = routines.unscaledTime = 0.0;
  Build(build);
}

void Engine::Build(const std::function<void()>& builder) {
  BeginBuild();
  try {
    builder();
  } catch (...) {
    AbandonBuild();
    throw;
  }
  EndBuild();
  renderer.PrepareFonts(*this);
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Everything made by the builder comes to life now, in creation order.
  std::vector<GameObject*> made;
  made.swap(pendingObjects_);
  for (GameObject* o : made) o->pending_ = false;
  for (GameObject* o : made) {
    if (o->destroyed_ || !o->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->Refresh();
  }
}

void Engine::AbandonBuild() {
  if (--buildDepth_ > 0) return;
  // A half-built scene never comes to life: its objects would fail on the references the
  // builder did not get to set, and hide the error that stopped it.
  std::vector<GameObject*> made;
  made.swap(pendingObjects_);
  std::vector<GameObject*> tops;
  for (GameObject* o : made)
    if (!o->parent_ || !o->parent_->pending_) tops.push_back(o);
  for (GameObject* o : made) {
    o->pending_ = false;
    o->activeInHierarchy_ = false;
  }
  for (GameObject* o : tops) DestroyNow(o);
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  raw->sequence_ = nextSequence_++;
  objects_.push_back(std::move(obj));
  raw->pending_ = buildDepth_ > 0;
  if (raw->pending_) pendingObjects_.push_back(raw);
  raw->activeInHierarchy_ = true;
  if (parent) raw->SetParent(parent);
  return raw;
}

GameObject* Engine::Instantiate(const Template& t, GameObject* parent) {
  GameObject* root = nullptr;
  Build([&] {
    root = CreateObject(t.name + "(Clone)", parent);
    if (t.build) t.build(*root);
  });
  return root;
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  // Scratch lists kept between calls, so that taking a panel down does not allocate.
  std::vector<GameObject*>& stack = destroyStack_;
  stack.assign(1, object);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyed_ = true;
    for (GameObject* c : g->children_) stack.push_back(c);
  }
  destroyQueue_.push_back(object);
}

void Engine::DestroyNow(GameObject* root) {
  root->destroyed_ = true;
  if (root->activeInHierarchy_) root->PropagateActive(false);
  if (root->parent_) std::erase(root->parent_->children_, root);
  root->parent_ = nullptr;
  // Children first so that no child points at a freed parent.
  std::vector<GameObject*>& order = destroyOrder_;
  std::vector<GameObject*>& stack = destroyStack_;
  order.clear();
  stack.assign(1, root);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyed_ = true;
    order.push_back(g);
    for (GameObject* c : g->children_) stack.push_back(c);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    std::erase(pendingObjects_, g);
    for (auto& slot : objects_)
      if (slot.get() == g) {
        slot.reset();
        break;
      }
  }
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (o && !o->parent_) roots.push_back(o.get());
  return roots;
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

void Engine::AddBehaviour(Behaviour* b) { newBehaviours_.push_back(b); }

void Engine::RemoveBehaviour(Behaviour* b) {
  for (Behaviour*& p : behaviours_)
    if (p == b) p = nullptr;
  std::erase(newBehaviours_, b);
  for (Behaviour*& p : startQueue_)
    if (p == b) p = nullptr;
}

void Engine::QueueStart(Behaviour* b) { startQueue_.push_back(b); }

void Engine::UnregisterCamera(Camera* c) { std::erase(cameras_, c); }
void Engine::UnregisterSprite(SpriteRenderer* s) { std::erase(sprites_, s); }

void Engine::RegisterCanvas(Canvas* c) {
  const auto after =
      std::upper_bound(canvases_.begin(), canvases_.end(), c,
                       [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  canvases_.insert(after, c);
}

void Engine::UnregisterCanvas(Canvas* c) { std::erase(canvases_, c); }

void Engine::ForgetPointerTarget(PointerHandler* h) {
  if (focus_ == h) {
    focus_ = nullptr;
    focusPressed_ = false;
  }
  for (PointerSlot& p : pointers_) {
    if (p.hovered == h) p.hovered = nullptr;
    if (p.pressed == h) p.pressed = nullptr;
  }
}

void Engine::RunStarts() {
  if (!newBehaviours_.empty()) {
    for (Behaviour* b : newBehaviours_) behaviours_.push_back(b);
    newBehaviours_.clear();
    std::stable_sort(behaviours_.begin(), behaviours_.end(), [](const Behaviour* a, const Behaviour* b) {
      const std::uint64_t ra = a ? a->creationRank() : 0, rb = b ? b->creationRank() : 0;
      return ra < rb;
    });
  }
  // Starts may enable more behaviours, which queue behind.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    if (!b) continue;
    b->queuedStart_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    b->OnStart();
  }
  startQueue_.clear();
}

namespace {
// Depth first: what is drawn later lies on top, so the last hit wins.
void TopHandler(GameObject& g, Vec2 p, PointerHandler*& top) {
  if (!g.activeInHierarchy()) return;
  if (PointerHandler* h = g.GetComponent<PointerHandler>(); h && h->isActiveAndEnabled() && h->Hit(p))
    top = h;
  for (GameObject* c : g.children()) TopHandler(*c, p, top);
}
}  // namespace

PointerHandler* Engine::HandlerAt(Vec2 pixel) const {
  if (canvases_.empty()) return nullptr;
  const Canvas* canvas = canvases_.back();
  PointerHandler* top = nullptr;
  TopHandler(*canvas->gameObject(), canvas->ScreenToCanvas(pixel, width_, height_), top);
  return top;
}

void Engine::DispatchPointers() {
  for (const PointerEvent& e : input.pointerEvents()) {
    PointerSlot* slot = nullptr;
    for (PointerSlot& s : pointers_)
      if (s.used && s.id == e.pointerId) slot = &s;
    if (!slot)
      for (PointerSlot& s : pointers_)
        if (!s.used) {
          slot = &s;
          *slot = PointerSlot{e.pointerId, true, nullptr, nullptr};
          break;
        }
    if (!slot) continue;
    PointerHandler* under = HandlerAt({e.x, e.y});
    const bool tracking = e.kind != PointerEvent::Kind::Move || !e.touch || slot->pressed || slot->hovered;
    if (tracking && e.kind != PointerEvent::Kind::Up && under != slot->hovered) {
      if (PointerHandler* old = slot->hovered; old && old->onExit) old->onExit(e);
      slot->hovered = under;
      if (under && under->onEnter) under->onEnter(e);
    }
    if (e.kind == PointerEvent::Kind::Down) {
      slot->pressed = under;
      if (under && under->onDown) under->onDown(e);
    } else if (e.kind == PointerEvent::Kind::Up) {
      if (PointerHandler* p = slot->pressed; p && p->onUp) p->onUp(e);
      slot->pressed = nullptr;
      if (e.touch) {
        if (PointerHandler* h = slot->hovered; h && h->onExit) h->onExit(e);
        slot->hovered = nullptr;
        slot->used = false;
      }
    }
  }
}

namespace {
bool Under(const GameObject* g, const GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

void Focusables(GameObject& g, std::vector<PointerHandler*>& out) {
  if (!g.activeInHierarchy()) return;
  if (PointerHandler* h = g.GetComponent<PointerHandler>();
      h && h->isActiveAndEnabled() && h->focusable && (h->onDown || h->onUp))
    out.push_back(h);
  for (GameObject* c : g.children()) Focusables(*c, out);
}

Vec2 CentreOf(const PointerHandler& h) {
  const Vec3 p = h.transform().position();
  return {p.x, p.y};
}
}  // namespace

void Engine::PadFocus() {
  const Canvas* canvas = canvases_.empty() ? nullptr : canvases_.back();
  if (focus_ &&
      (!canvas || !focus_->isActiveAndEnabled() || !Under(focus_->gameObject(), canvas->gameObject()))) {
    focus_ = nullptr;
    focusPressed_ = false;
  }
  if (!canvas) return;
  const int dx =
      (input.GetKeyDown(Input::Key::PadRight) ? 1 : 0) - (input.GetKeyDown(Input::Key::PadLeft) ? 1 : 0);
  const int dy =
      (input.GetKeyDown(Input::Key::PadUp) ? 1 : 0) - (input.GetKeyDown(Input::Key::PadDown) ? 1 : 0);
  if (dx != 0 || dy != 0) {
    std::vector<PointerHandler*> all;
    Focusables(*canvas->gameObject(), all);
    if (!focus_) {
      // The first press lands on the button nearest the middle of the screen.
      const Vec3 o = canvas->gameObject()->transform.position();
      float best = 0.0f;
      for (PointerHandler* h : all) {
        const Vec2 d = CentreOf(*h) - Vec2{o.x, o.y};
        const float dist = d.x * d.x + d.y * d.y;
        if (!focus_ || dist < best) {
          focus_ = h;
          best = dist;
        }
      }
    } else {
      // The nearest button that way, favouring those in line with the focus.
      const Vec2 from = CentreOf(*focus_);
      const Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
      PointerHandler* next = nullptr;
      float best = 0.0f;
      for (PointerHandler* h : all) {
        if (h == focus_) continue;
        const Vec2 d = CentreOf(*h) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 0.01f) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * across;
        if (!next || score < best) {
          next = h;
          best = score;
        }
      }
      if (next) {
        focus_ = next;
        focusPressed_ = false;
      }
    }
  }
  if (!focus_) return;
  const Vec2 c = CentreOf(*focus_);
  const Vec2 px = canvas->CanvasToScreen(c, width_, height_);
  PointerEvent e{PointerEvent::Kind::Down, kPadPointer, px.x, px.y, true};
  if (input.GetKeyDown(Input::Key::PadA)) {
    focusPressed_ = true;
    if (focus_->onDown) focus_->onDown(e);
  }
  // The press may have hidden or destroyed the button, which drops the focus.
  if (focus_ && focusPressed_ && input.GetKeyUp(Input::Key::PadA)) {
    focusPressed_ = false;
    e.kind = PointerEvent::Kind::Up;
    if (focus_->onUp) focus_->onUp(e);
  }
}

void Engine::PollPlatformEvents() {
  if (!sdlVideo_) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        input.RequestQuit();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT) {
          const Vec2 p = ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
          if (ev.type == SDL_MOUSEBUTTONDOWN)
            input.MouseDown(p.x, p.y);
          else
            input.MouseUp(p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID) {
          const Vec2 p = ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
          input.MouseMove(p.x, p.y);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Fingers come as fractions of the window.
        int ww = 0, wh = 0;
        renderer.WindowSize(ww, wh);
        const Vec2 p = ToScreen(ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh));
        const int id = static_cast<int>(ev.tfinger.fingerId & 0x7FFFFFFF);
        if (ev.type == SDL_FINGERDOWN)
          input.PointerDown(id, p.x, p.y);
        else if (ev.type == SDL_FINGERMOTION)
          input.PointerMove(id, p.x, p.y);
        else
          input.PointerUp(id, p.x, p.y);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenPad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        input.PadRemoved(ev.cdevice.which);
        ClosePad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        Input::PadButton b = Input::PadButton::Count;
        switch (ev.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A:
            b = Input::PadButton::A;
            break;
          case SDL_CONTROLLER_BUTTON_B:
            b = Input::PadButton::B;
            break;
          case SDL_CONTROLLER_BUTTON_X:
            b = Input::PadButton::X;
            break;
          case SDL_CONTROLLER_BUTTON_Y:
            b = Input::PadButton::Y;
            break;
          case SDL_CONTROLLER_BUTTON_BACK:
            b = Input::PadButton::Back;
            break;
          case SDL_CONTROLLER_BUTTON_START:
            b = Input::PadButton::Start;
            break;
          case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            b = Input::PadButton::LeftShoulder;
            break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            b = Input::PadButton::RightShoulder;
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_UP:
            b = Input::PadButton::DpadUp;
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            b = Input::PadButton::DpadDown;
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            b = Input::PadButton::DpadLeft;
            break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            b = Input::PadButton::DpadRight;
            break;
          default:
            break;
        }
        if (ev.type == SDL_CONTROLLERBUTTONDOWN)
          input.PadButtonDown(ev.cbutton.which, b);
        else
          input.PadButtonUp(ev.cbutton.which, b);
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        // The trigger is an axis: pressed past half way, let go below a quarter.
        if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
          if (ev.caxis.value > 16384) input.PadButtonDown(ev.caxis.which, Input::PadButton::RightTrigger);
          if (ev.caxis.value < 8192) input.PadButtonUp(ev.caxis.which, Input::PadButton::RightTrigger);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (ev.key.repeat) break;
        const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        if (ev.key.keysym.sym == SDLK_F11 || (alt && ev.key.keysym.sym == SDLK_RETURN)) {
          if (ev.type == SDL_KEYDOWN) renderer.SetFullscreen(!renderer.fullscreen());
          break;
        }
        Input::Key k = Input::Key::Unknown;
        switch (ev.key.keysym.sym) {
          case SDLK_LEFT:
            k = Input::Key::Left;
            break;
          case SDLK_RIGHT:
            k = Input::Key::Right;
            break;
          case SDLK_UP:
            k = Input::Key::Up;
            break;
          case SDLK_DOWN:
            k = Input::Key::Down;
            break;
          case SDLK_SPACE:
            k = Input::Key::Space;
            break;
          case SDLK_RETURN:
            k = Input::Key::Enter;
            break;
          case SDLK_ESCAPE:
            k = Input::Key::Escape;
            break;
          case SDLK_AC_BACK:
            k = Input::Key::Back;
            break;
          case SDLK_p:
            k = Input::Key::P;
            break;
          case SDLK_r:
            k = Input::Key::R;
            break;
          default:
            break;
        }
        if (k == Input::Key::Unknown) break;
        if (ev.type == SDL_KEYDOWN)
          input.KeyDown(k);
        else
          input.KeyUp(k);
        break;
      }
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.SetBackground(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.SetBackground(false);
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RememberWindow();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        input.SetBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        input.SetBackground(false);
        break;
      default:
        break;
    }
  }
}

void Engine::Frame(bool draw) {
  const auto t0 = std::chrono::steady_clock::now();
  loadMicros_ = 0.0;
  if (virtualClock_ && autoAdvance_) virtualClock_->Advance(1.0 / std::max(1, time.targetFrameRate));
  const double now = clock_->Now();
  const double raw = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  ++time.frameCount;
  time.realtime = now;
  time.unscaledDeltaTime = static_cast<float>(std::min<double>(raw, Time::kMaxFrameTime));
  time.deltaTime = time.unscaledDeltaTime * time.timeScale;
  time.sceneTime += time.deltaTime;
  time.unscaledSceneTime += time.unscaledDeltaTime;
  // A wait started during this frame counts from this frame's time, not the last one's.
  routines.sceneTime = time.sceneTime;
  routines.unscaledTime = time.unscaledSceneTime;

  PollPlatformEvents();
  storage.Collect();
  input.BeginFrame();
  bool background = false;
  while (input.TakeBackgroundChange(background))
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
      if (Behaviour* b = behaviours_[i]; b && b->isActiveAndEnabled()) b->OnBackground(background);

  RunStarts();
  // Taken before the pointers go out: the tap that closes an advert is the advert's too.
  const bool advertUp = adverts.showing();
  const bool servicesUp = gameServices.showing();
  PadFocus();
  DispatchPointers();
  if (advertUp) adverts.TakeInput(input);
  if (servicesUp) gameServices.TakeInput(input);

  // Fixed steps in scaled time; a long hitch runs at most the capped frame's worth.
  const float frameDelta = time.deltaTime;
  const double frameSceneTime = time.sceneTime;
  int steps = 0;
  while (time.fixedTime + time.fixedDeltaTime <= frameSceneTime + 1e-9 && steps < 24) {
    time.fixedTime += time.fixedDeltaTime;
    time.deltaTime = time.fixedDeltaTime;
    time.sceneTime = time.fixedTime;
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
      if (Behaviour* b = behaviours_[i]; b && b->started_ && b->isActiveAndEnabled()) b->OnPhysics();
    physics.Step(time.fixedDeltaTime);
    RunStarts();
    ++steps;
  }
  time.deltaTime = frameDelta;
  time.sceneTime = frameSceneTime;

  RunStarts();
  for (std::size_t i = 0; i < behaviours_.size(); ++i)
    if (Behaviour* b = behaviours_[i]; b && b->started_ && b->isActiveAndEnabled()) b->OnFrame();
  routines.Resume(time.sceneTime, time.unscaledSceneTime, time.frameCount);
  adverts.Step(time.unscaledDeltaTime);
  gameServices.Step(time.unscaledDeltaTime);
  float strength = 0.0f;
  int millis = 0;
  if (input.TakeRumble(strength, millis)) {
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    for (PadSlot& p : pads_)
      if (p.controller) SDL_GameControllerRumble(p.controller, level, level, static_cast<Uint32>(millis));
  }
  EndOfFrame();
  const auto t1 = std::chrono::steady_clock::now();
  const std::size_t allocations1 = allocationCounter_ ? allocationCounter_() : 0;
  if (draw && renderer.isOpen() && time.frameCount >= firstPictureFrame_) {
    renderer.Draw(*this);
    renderer.Present();
  }
  if (renderer.isOpen()) renderer.PrepareOneLaterFont();
  if (windowLater_ && !sdlVideo_) {
    // The start's slow steps go one to a frame under the start-up cover: this frame has laid
    // out the first scene and loaded the next, and now starts the video; the next runs the
    // loaded scene's starts and opens the window; the one after takes the window's first events
    // and draws its first picture (black until then), and the next looks for the pads and opens
    // the sound device.
    StartVideo();
    SDL_AddEventWatch(FinishSavesBeforeSuspend, &storage);
  } else if (windowLater_) {
    windowLater_ = false;
    const int laidOutWidth = width_, laidOutHeight = height_;
    OpenWindow(width_, height_);
    // A window manager may have given it another size than asked (a screen too small for it, a
    // tiling desktop): the scene built for the size asked for is built again for the window's.
    FollowWindowSize();
    if ((width_ != laidOutWidth || height_ != laidOutHeight) && !sceneName_.empty())
      LoadSceneNow(sceneName_);
    else
      renderer.PrepareFonts(*this);  // the scenes built so far had no window to size them for
    firstPictureFrame_ = time.frameCount + 1;
    devicesFrame_ = firstPictureFrame_ + 1;
  } else if (time.frameCount == devicesFrame_) {
    // A few ms each, counted in the start-up cover's time rather than before the first frame.
    // The pads already plugged in come as added devices in the next frame's events; a machine
    // without pads plays on without them. What the scene started playing is heard from the
    // device's first buffer.
    if (sdlVideo_) sdlPads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    audio.OpenDevice();
  }
  const std::size_t allocations2 = allocationCounter_ ? allocationCounter_() : 0;
  const auto t2 = std::chrono::steady_clock::now();
  cost_ = {Micros(t0, t1), Micros(t1, t2), allocations2 - allocations1, loadMicros_};
}

void Engine::EndOfFrame() {
  if (!destroyQueue_.empty()) {
    // Destroying may queue more; those wait for the next frame, and both lists keep their room.
    std::vector<GameObject*>& queue = destroyNow_;
    queue.swap(destroyQueue_);
    for (GameObject* g : queue) {
      bool alive = false;
      for (const auto& o : objects_)
        if (o.get() == g) alive = true;
      if (alive) DestroyNow(g);
    }
    queue.clear();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
  }
  std::erase(behaviours_, nullptr);
  if (sceneLoadPending_) {
    sceneLoadPending_ = false;
    const auto t0 = std::chrono::steady_clock::now();
    LoadSceneNow(pendingScene_);
    loadMicros_ = Micros(t0, std::chrono::steady_clock::now());
  }
}

void Engine::Pace() {
  if (headless_ || time.targetFrameRate <= 0) return;
  pacer_.Pace(*clock_, 1.0 / time.targetFrameRate, time.realtime);
}

bool Engine::OpenUrl(std::string_view url) {
  // Only a plain https address leaves the game: the address comes from a setting, and nothing
  // else of it may reach the system's opener.
  constexpr std::string_view kScheme = "https://";
  bool ok = url.size() > kScheme.size();
  for (std::size_t i = 0; ok && i < kScheme.size(); ++i)
    ok = std::tolower(static_cast<unsigned char>(url[i])) == kScheme[i];
  for (std::size_t i = 0; ok && i < url.size(); ++i) ok = url[i] > ' ' && url[i] < 0x7f;
  if (ok) ok = url[kScheme.size()] != '/';
  if (!ok) {
    std::fprintf(stderr, "open url: refused \"%.*s\": only https addresses are opened\n",
                 static_cast<int>(std::min<std::size_t>(url.size(), 200)), url.data());
    return false;
  }
  lastUrl_ = std::string(url);
  if (headless_) {
    std::fprintf(stderr, "open url: %s (headless, not opened)\n", lastUrl_.c_str());
    return true;
  }
  return SDL_OpenURL(lastUrl_.c_str()) == 0;
}
