#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/AllocCounter.h"
#include "app/Quote.h"
#include "app/SettingsRules.h"
#include "app/UsageError.h"
#include "platform/AssetError.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "scenes/SceneList.h"

namespace {
std::uint64_t SeedOf(const CommandLine& cl) {
  return cl.seedGiven
             ? cl.seed
             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

GameSession::GameSession(const CommandLine& cl, const std::string& assetsDir)
    : cl_(cl), seed_(SeedOf(cl)), engine_(Config(cl, seed_, assetsDir)), report_() {
  if (const auto problems = SettingsRules::CheckFile(engine_.settings); !problems.empty()) {
    std::string text = "settings file " + assetsDir + "/settings.json";
    for (const std::string& p : problems) text += "\n  " + p;
    throw AssetError(text);
  }
  for (const std::string& s : cl_.sets) ApplySetting(s);
  engine_.renderer.SetFonts(engine_.settings.GetString("fontPath"),
                            engine_.settings.GetString("fontPathBold"));
  RegisterScenes(engine_);
}

void GameSession::ApplySetting(std::string_view assignment) {
  const auto eq = assignment.find('=');
  const std::string key(assignment.substr(0, eq));
  const std::string_view value =
      eq == std::string_view::npos ? std::string_view() : assignment.substr(eq + 1);
  if (!SettingsRules::Known(key)) {
    std::string text = "--set: no setting is named " + Quote(key) + "; the settings are";
    for (const std::string& k : SettingsRules::KnownKeys()) text += " " + k;
    throw UsageError(text);
  }
  if (eq == std::string_view::npos || value.empty()) throw UsageError("--set " + key + " wants a value");
  // A command line cannot quote text, so a text setting keeps what was typed ("1234" stays text).
  if (SettingsRules::TakesText(key))
    engine_.settings.Set(key, value);
  else if (!engine_.settings.Override(assignment))
    throw UsageError("--set " + key + ": the value nests deeper than " + std::to_string(Settings::kMaxDepth) +
                     " levels");
  if (std::string why = SettingsRules::CheckValue(engine_.settings, key); !why.empty())
    throw UsageError("--set: " + why);
}

EngineConfig GameSession::Config(const CommandLine& cl, std::uint64_t seed, const std::string& assetsDir) {
  EngineConfig config;
  config.headless = cl.headless;
  // Open even when frames go undrawn, so a screenshot's frame draws as it always has.
  config.render = true;
  config.audioDevice = !cl.headless;
  config.width = cl.width;
  config.height = cl.height;
  config.seed = seed;
  config.dataDir = cl.dataDir;
  config.assetsDir = assetsDir;
  return config;
}

bool GameSession::LoadFirstScene() {
  const std::string first = cl_.scene.empty() ? std::string(kFirstScene) : cl_.scene;
  if (!engine_.HasScene(first)) return false;
  engine_.LoadSceneNow(first);
  report_.ObserveGame(engine_.time.frameCount);
  return true;
}

void GameSession::AddScript(ScriptedInput script) { scripts_.push_back(std::move(script)); }

bool GameSession::finished() const {
  return engine_.quitRequested() || (cl_.frames >= 0 && engine_.time.frameCount >= cl_.frames);
}

bool GameSession::Draws(int frame) const {
  if (!cl_.headless || cl_.drawEveryFrame) return true;
  return std::any_of(cl_.screenshots.begin(), cl_.screenshots.end(),
                     [&](const auto& shot) { return shot.first == frame; });
}

void GameSession::Step() {
  if (cl_.autoplay) autoPlayer_.BeforeFrame();
  const int next = engine_.time.frameCount + 1;
  for (ScriptedInput& script : scripts_)
    script.BeforeFrame(next, engine_.input, engine_.screenWidth(), engine_.screenHeight());
  const bool draw = Draws(next);
  const std::size_t before = HeapAllocations();
  engine_.Frame(draw);
  const std::size_t allocs = HeapAllocations() - before;
  const FrameCost cost = engine_.lastFrameCost();
  // Observed first, so a frame that ended in a scene load is not counted as steady play.
  report_.ObserveGame(engine_.time.frameCount);
  report_.AddFrame(engine_.time.frameCount, cost.simMicros, cost.renderMicros, allocs,
                   draw && engine_.renderer.isOpen());
}

nlohmann::ordered_json GameSession::Report() const {
  return report_.ToJson(engine_.time.frameCount, seed_, engine_.screenWidth(), engine_.screenHeight());
}
