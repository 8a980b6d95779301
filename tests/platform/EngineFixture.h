/*
 * Gives each engine test a fresh Engine over a temporary data folder, with helpers to drive it and
 * look at the result. EngineTest builds the engine from the virtual Config(), which DrawingTest
 * overrides to render into a 64 by 64 surface. A logic test can attach Recorders that share the
 * fixture's log, run frames and compare what Take() returns. A drawing test makes cameras and
 * blocks, calls Draw() and compares pixels of the returned Picture with the Rgb constants.
 */
#pragma once

#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Renderer.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/Trigger2D.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/SettledFiles.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace enginetest {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

/// Shows a table case by its name in failure messages rather than as raw bytes.
template <class Case>
requires requires(const Case& c) { std::string_view(c.name); }
// The constraint limits this to types whose name converts to a string_view, so other types keep
// GoogleTest's own printing. Test files also name it in a using-declaration, because
// argument-dependent lookup ignores using-directives.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

using testsupport::TempFolder;

/// Through the engine's queued writes first, so what a test reads is what the game wrote.
inline std::string ReadText(const fs::path& path) { return testsupport::ReadSettled(path); }
using testsupport::WriteText;

inline EngineConfig LogicConfig(const fs::path& dataDir) {
  EngineConfig c;
  c.render = false;
  c.assetsDir = "";
  c.dataDir = (dataDir / "data").string();
  return c;
}

inline EngineConfig DrawingConfig(const fs::path& dataDir, int width, int height) {
  EngineConfig c;
  c.render = true;
  c.width = width;
  c.height = height;
  c.assetsDir = DB_ASSETS_DIR;
  c.dataDir = (dataDir / "data").string();
  return c;
}

/// A headless engine per test; the log outlives it because teardown still calls OnDisable.
class EngineTest : public ::testing::Test {
 protected:
  // Built here rather than in a constructor, where the virtual call to Config() would not reach a
  // derived fixture's override.
  void SetUp() override { engine_ = std::make_unique<Engine>(Config()); }
  void TearDown() override { engine_.reset(); }
  virtual EngineConfig Config() const { return LogicConfig(temp_.path()); }

  Engine& engine() { return *engine_; }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }
  /// The log so far, emptied.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // Swapping with an empty vector leaves log_ itself in place, so pointers that Recorders hold
    // to it stay valid.
    out.swap(log_);
    return out;
  }

  TempFolder temp_;
  std::vector<std::string> log_;
  // Declared last, so member destruction would also end the engine before the log and the folder
  // it works in.
  std::unique_ptr<Engine> engine_;
};

/// Writes every callback it gets into a log as "label.Event", triggers with the other's name.
class Recorder : public Behaviour {
 public:
  // The log is borrowed, not owned, and several Recorders may share one, which puts their events
  // in a single order.
  Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
  void OnCreate() override { Note("Create"); }
  void OnEnable() override { Note("Enable"); }
  void OnDisable() override { Note("Disable"); }
  void OnStart() override { Note("Start"); }
  void OnPhysics() override { Note("Physics"); }
  void OnFrame() override { Note("Frame"); }
  void OnTriggerEnter(Trigger2D& other) override { Note("Enter:" + other.gameObject()->name); }
  void OnTriggerStay(Trigger2D& other) override { Note("Stay:" + other.gameObject()->name); }
  void OnTriggerExit(Trigger2D& other) override { Note("Exit:" + other.gameObject()->name); }

 protected:
  void Note(const std::string& what) { log_->push_back(label_ + "." + what); }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

/// The last drawn frame, read back from the PNG the renderer writes.
class Picture {
 public:
  // Each failed step throws, which GoogleTest reports as a failed test. The conversion fixes the
  // format at four bytes a pixel, which At() relies on.
  Picture(Engine& engine, const std::string& path) {
    std::string error;
    if (!engine.renderer.SaveScreenshot(path, error)) throw std::runtime_error("screenshot: " + error);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw std::runtime_error(std::string("reading back: ") + IMG_GetError());
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface_) throw std::runtime_error(std::string("converting: ") + SDL_GetError());
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  // The surface has a single owner, and a copy would free it twice. Draw() can still return a
  // Picture by value because the result is built in place.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // x and y must lie within width() and height(). Rows are pitch bytes apart, which may be more
  // than width * 4. The pixel is copied out whole and split by shifts, with alpha dropped:
  // 0xFF00FF00 gives {0, 255, 0}, equal to kGreenPx.
  Rgb At(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 p = 0;
    std::memcpy(&p, row + x * 4, 4);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

/// Draws into a small software surface with the cooked atlas.
class DrawingTest : public EngineTest {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;
  EngineConfig Config() const override { return DrawingConfig(temp_.path(), kWidth, kHeight); }

  /// A camera at pos seeing orthoSize units above and below its centre.
  Camera* MakeCamera(Vec2 pos, float orthoSize, std::initializer_list<std::string_view> layers,
                     Rect viewport = {0, 0, 1, 1}, int depth = 0) {
    // Set by the lambda, so the returned pointer depends on Build running it before coming back.
    Camera* cam = nullptr;
    engine().Build([&] {
      GameObject* g = GameObject::Create("Camera");
      g->transform.localPosition = {pos.x, pos.y, 0.0f};
      cam = g->AddComponent<Camera>();
      cam->orthographicSize = orthoSize;
      cam->cullingMask = engine().layers.Mask(layers);
      cam->viewport = viewport;
      cam->depth = depth;
    });
    return cam;
  }
  /// A solid block of one colour on a layer that is both its render and its sorting layer.
  SpriteRenderer* MakeBlock(const std::string& layer, int order, Color color, Vec2 pos, Vec2 size) {
    SpriteRenderer* s = nullptr;
    engine().Build([&] {
      GameObject* g = GameObject::Create("Block");
      // This layer is what a camera's culling mask is matched against; the sorting layer set below
      // is a separate property that happens to share the name.
      g->SetLayer(layer);
      g->transform.localPosition = {pos.x, pos.y, 0.0f};
      s = g->AddComponent<SpriteRenderer>(&engine().atlas.Get("white"));
      s->SetSortingLayer(layer);
      s->sortingOrder = order;
      s->color = color;
      s->SetDrawnSize(size);
    });
    return s;
  }
  // The frame has to run first, since the screenshot shows the last one drawn. A later call
  // overwrites frame.png, but earlier Pictures keep their own pixels in memory.
  Picture Draw() {
    engine().Frame();
    return Picture(engine(), temp_ / "frame.png");
  }
};

// Channels are only 0 or 1, so each colour has an exact 8-bit counterpart below: 1.0 is 255.
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Rgb kRedPx{255, 0, 0};
inline constexpr Rgb kGreenPx{0, 255, 0};
inline constexpr Rgb kBluePx{0, 0, 255};
inline constexpr Rgb kBlackPx{0, 0, 0};

using ProcessResult = testsupport::ChildResult;
using testsupport::RunGameExe;

}  // namespace enginetest
