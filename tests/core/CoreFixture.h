#pragma once

#include "core/GameController.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include "support/Files.h"
#include "support/SettledFiles.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace coretest {

namespace fs = std::filesystem;

/// Through the engine's queued writes first, so what a test reads is what the game wrote.
inline std::string ReadText(const fs::path& path) { return testsupport::ReadSettled(path); }
using testsupport::WriteText;

/// A headless engine without drawing, whose persistent data folder is a fresh folder of its own.
class CoreTest : public ::testing::Test {
 protected:
  void TearDown() override { engine_.reset(); }

  Engine& Open(int width = 1280, int height = 720, const std::string& assetsDir = "") {
    engine_.reset();
    EngineConfig c;
    c.render = false;
    c.width = width;
    c.height = height;
    c.dataDir = root_.string();
    c.assetsDir = assetsDir;
    engine_ = std::make_unique<Engine>(c);
    return *engine_;
  }
  Engine& engine() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  /// The stage table and the global state on one object, as the launch scene makes them; the
  /// hook sets fields before their start-up runs.
  Variables& MakeGlobalState(const std::function<void(Variables&)>& before = {}) {
    engine_->Build([&] {
      GameObject* g = GameObject::Create("Variables");
      g->AddComponent<Stages>();
      auto* v = g->AddComponent<Variables>();
      if (before) before(*v);
    });
    return *Variables::instance;
  }

  /// Removes the objects these belong to, as the end of a frame does, so the next case starts afresh.
  void Discard(std::initializer_list<const Component*> parts) {
    for (const Component* c : parts) GameObject::Destroy(c->gameObject());
    Frames(1);
  }

  GameController& MakeController(const std::function<void(GameController&)>& before = {}) {
    engine_->Build([&] {
      auto* c = GameObject::Create("GameController")->AddComponent<GameController>();
      if (before) before(*c);
    });
    return *GameController::instance;
  }

  fs::path SaveFile() const { return root_ / "data" / "com.morvel.dashbrawlers.txt"; }

  testsupport::TempFolder temp_;
  const fs::path root_ = temp_.path();
  std::unique_ptr<Engine> engine_;
};

}  // namespace coretest
