/*
 * Runs one game from its command line to its report. Construction builds the engine and layers the
 * settings, after which the first scene is loaded and the session is set either to record or to
 * play a replay back. Both modes use the engine's single begin-frame input hook, so setting up one
 * replaces the other. Each frame then goes through Step, which feeds input, runs the engine and
 * measures the cost, while Pace holds the speed and finished tells when to stop. During playback,
 * one index into the recorded frames ties input, clock, pacing and the end together.
 */
#include "app/GameSession.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "app/AllocCounter.h"
#include "core/Accessibilite.h"
#include "core/DataSaver.h"
#include "core/Variables.h"
#include "platform/Input.h"
#include "app/Quote.h"
#include "app/SettingsRules.h"
#include "app/UsageError.h"
#include "platform/AssetError.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/SpriteAtlas.h"
#include "platform/Storage.h"
#include "platform/Time.h"
#include "scenes/SandboxScene.h"
#include "scenes/SceneList.h"

namespace {
// Without --seed the clock supplies one. The constructor keeps the result, so the engine, the
// recording and the report all name the same seed.
std::uint64_t SeedOf(const CommandLine& cl) {
  return cl.seedGiven
             ? cl.seed
             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The save file's name, as the global state names it; a replay starts from its contents.
constexpr std::string_view kSaveName = "com.morvel.dashbrawlers";

// The starting point is arbitrary, so only differences between two readings mean anything.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Text without an = is compared whole, as substr with npos keeps everything.
bool IsAccessibilityKey(std::string_view assignment) {
  const std::string_view key = assignment.substr(0, assignment.find('='));
  return key == Accessibilite::kCleSecousse || key == Accessibilite::kCleCotes ||
         key == Accessibilite::kCleVibration;
}
}  // namespace

// seed_ is used to build engine_, so it must be declared before it in the class: members are
// initialised in declaration order, not in the order written here.
GameSession::GameSession(const CommandLine& cl, const std::string& assetsDir)
    : cl_(cl), seed_(SeedOf(cl)), engine_(Config(cl, seed_, assetsDir)), report_(), assetsDir_(assetsDir) {
  engine_.SetAllocationCounter(&MallocCalls);
  // Checked before any other layer is applied, so whatever is wrong comes from the file itself.
  // All problems are gathered into one error.
  if (const auto problems = SettingsRules::CheckFile(engine_.settings); !problems.empty()) {
    std::string text = "settings file " + assetsDir + "/settings.json";
    for (const std::string& p : problems) text += "\n  " + p;
    throw AssetError(text);
  }
  // The player's own choices first, so that a "--set" changes them for this run only.
  Accessibilite::Load(engine_.storage).ApplyTo(engine_.settings);
  for (const std::string& s : cl_.sets) ApplySetting(s);
  // Read after the --set values, so a font path given there takes effect.
  engine_.renderer.SetFonts(engine_.settings.GetString("fontPath"),
                            engine_.settings.GetString("fontPathBold"));
  RegisterScenes(engine_);
}

// Applies one key=value and throws UsageError on an unknown key, a missing value or a value the
// rules refuse.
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
  // ParseCommandLine refuses these shapes already; the test here holds for assignments that reach
  // the list another way.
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

// Runs while the members are still being initialised, so it works from its arguments alone.
EngineConfig GameSession::Config(const CommandLine& cl, std::uint64_t seed, const std::string& assetsDir) {
  EngineConfig config;
  config.headless = cl.headless;
  // Open even when frames go undrawn, so a screenshot's frame draws as it always has.
  config.render = true;
  // Pixels are needed only if some frame will be drawn, by the same conditions as Draws:
  // "--headless --frames 600" does without them, and adding a screenshot brings them back.
  config.atlasPixels = !cl.headless || cl.drawEveryFrame || !cl.screenshots.empty();
  config.audioDevice = !cl.headless;
  config.width = cl.width;
  config.height = cl.height;
  config.sizeGiven = cl.screenGiven;
  config.seed = seed;
  config.dataDir = cl.dataDir;
  config.assetsDir = assetsDir;
  // The sandbox draws nothing of the game's, so it loads its own small atlas in place of it.
  if (cl.scene == kSandboxScene && !assetsDir.empty()) {
    config.atlasDir = assetsDir + "/" + kSandboxAtlasFolder;
    if (!std::filesystem::exists(config.atlasDir + "/atlas.json"))
      throw AssetError("the sandbox's art is not in " + config.atlasDir +
                       ": it is test art, cooked in the build tree and not installed with the game");
  }
  return config;
}

// Returns false, with nothing loaded, when the scene's name is not registered.
bool GameSession::LoadFirstScene() {
  const std::string first = cl_.scene.empty() ? std::string(kFirstScene) : cl_.scene;
  if (!engine_.HasScene(first)) return false;
  engine_.LoadSceneNow(first);
  report_.ObserveGame(engine_.time.frameCount);
  return true;
}

void GameSession::AddScript(ScriptedInput script) {
  // Copied once, when the script is added; a later change of the setting does not reach it.
  script.sidesSwapped = Accessibilite::FromSettings(engine_.settings).cotesInverses;
  scripts_.push_back(std::move(script));
}

// Sums up the settings file and the atlas description in one number that a replay carries. Each
// file's checksum starts from the previous one, so the order of the two is part of the result. A
// file that cannot be opened counts as empty text.
std::uint32_t GameSession::ContentFingerprint(const std::string& assetsDir) {
  std::uint32_t hash = Replay::Checksum({});
  for (const char* file : {"/settings.json", "/atlas.json"}) {
    std::ifstream in(assetsDir + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    hash = Replay::Checksum(text.str(), hash);
  }
  return hash;
}

// Gathers what the run starts from, hands it to the recorder and begins capturing input. Call it
// before the frames that are to be recorded.
void GameSession::StartRecording() {
  Replay start;
  start.seed = seed_;
  start.width = engine_.screenWidth();
  start.height = engine_.screenHeight();
  start.content = ContentFingerprint(assetsDir_);
  start.autoplay = cl_.autoplay;
  if (cl_.scene.size() <= Replay::kMaxNameBytes) start.scene = cl_.scene;
  // Accessibility keys are skipped because their final values are added below. The + 3 keeps a
  // place free for each of the three keys, so typed settings fill at most kMaxSets - 3.
  for (const std::string& s : cl_.sets)
    if (Replay::SetTravels(s) && !IsAccessibilityKey(s) && s.size() <= Replay::kMaxSetBytes &&
        start.sets.size() + 3 < Replay::kMaxSets)
      start.sets.push_back(s);
  // Taken from the settings in force, so they cover both the player's saved choices and any --set.
  for (std::string& s : Accessibilite::FromSettings(engine_.settings).Assignments())
    start.sets.push_back(std::move(s));
  if (std::optional<std::string> save = engine_.storage.Read(DataSaver::RelativePath(kSaveName));
      save && save->size() <= Replay::kMaxSaveBytes) {
    // A separate flag, so that an empty save differs from none.
    start.hasSave = true;
    start.save = std::move(*save);
  }
  start.startClock = engine_.lastClockReading();
  // start is moved from here on. The recorder is started before its name is asked for.
  recorder_.Start(engine_.storage, std::move(start));
  report_.SetReplay(recorder_.name());
  // The hook holds this, so the session must stay at the same address while the engine runs.
  engine_.input.onBeginFrame = [this](Input& input) { recorder_.Capture(input, engine_.time.realtime); };
}

bool GameSession::KeepRecording(std::string& error) {
  // Noted before Keep, so that the stored replay carries the score.
  recorder_.NoteScore(bestRunScore_);
  return recorder_.Keep(engine_.storage, error);
}

void GameSession::StartPlayback(Replay replay) {
  playback_ = std::move(replay);
  playing_ = true;
  played_ = 0;
  auto clock = std::make_unique<ReplayClock>(playback_.startClock);
  // The engine takes ownership of the clock; this plain pointer lets Step set the time and is
  // valid only while the engine keeps that clock.
  replayClock_ = clock.get();
  engine_.SetClock(std::move(clock), false);
  report_.SetReplay(playback_.name);
  // Live input is dropped; only a quit (closing the window) still ends the playback.
  engine_.input.onBeginFrame = [this](Input& input) {
    input.DropQueued();
    // Past the last recorded frame there is nothing left to feed.
    if (played_ >= playback_.frames.size()) return;
    const Replay::Frame& f = playback_.frames[played_];
    // All frames share one pointer list, and each owns a slice of it: firstPointer 10 with
    // pointerCount 3 means events 10, 11 and 12.
    for (std::uint32_t i = 0; i < f.pointerCount; ++i) {
      const PointerEvent& e = playback_.pointers[f.firstPointer + i];
      if (e.kind == PointerEvent::Kind::Down)
        input.PointerDown(e.pointerId, e.x, e.y, e.touch);
      else if (e.kind == PointerEvent::Kind::Move)
        input.PointerMove(e.pointerId, e.x, e.y, e.touch);
      else
        input.PointerUp(e.pointerId, e.x, e.y, e.touch);
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(Input::Key::Count); ++k) {
      // Bit k stands for key k, so keysDown 5 presses keys 0 and 2. Down goes before up, so a key
      // tapped within one frame is seen as pressed, then released.
      if (f.keysDown >> k & 1u) input.KeyDown(static_cast<Input::Key>(k));
      if (f.keysUp >> k & 1u) input.KeyUp(static_cast<Input::Key>(k));
    }
    // The bits hold the changes in order from the lowest: count 2 with bits 1 sends true, then
    // false.
    for (int i = 0; i < f.backgroundCount; ++i) input.SetBackground((f.backgrounds >> i & 1u) != 0);
  };
}

void GameSession::Pace() {
  if (!playing_) {
    engine_.Pace();
    return;
  }
  // A headless playback runs as fast as it can.
  if (engine_.headless() || played_ >= playback_.frames.size()) return;
  // At the pace it was played: each frame starts as long after the first as it did then.
  const double wait = playStartSteady_ + playback_.frames[played_].clock - SteadySeconds();
  // Each wait is measured from the playback's start, so delays do not add up. If the start is 100,
  // a frame with clock 5.5 is due at 105.5; at 105.49 this sleeps 0.01 s. One call sleeps at most
  // a second, even over a long gap.
  if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 1.0)));
}

bool GameSession::finished() const {
  // A negative frame limit means none, so it is tested before the comparison.
  return engine_.quitRequested() || (cl_.frames >= 0 && engine_.time.frameCount >= cl_.frames) ||
         (playing_ && played_ >= playback_.frames.size());
}

// A windowed run draws every frame; a headless one draws just those a screenshot asks for, unless
// told otherwise.
bool GameSession::Draws(int frame) const {
  if (!cl_.headless || cl_.drawEveryFrame) return true;
  return std::any_of(cl_.screenshots.begin(), cl_.screenshots.end(),
                     [&](const auto& shot) { return shot.first == frame; });
}

// Advances the game by one frame. Input and the replay clock are prepared first, because the
// engine uses them inside Frame; the measurements follow.
void GameSession::Step() {
  engine_.atlas.ThrowIfPageCorrupt(false);
  if (cl_.autoplay) autoPlayer_.BeforeFrame();
  // The frame about to run is one past the count, so scripts and screenshots number frames from 1.
  const int next = engine_.time.frameCount + 1;
  for (ScriptedInput& script : scripts_)
    script.BeforeFrame(next, engine_.input, engine_.screenWidth(), engine_.screenHeight());
  const bool draw = Draws(next);
  if (playing_ && played_ < playback_.frames.size()) {
    // Set once, on the first frame: steady time minus recorded time, so adding a later frame's
    // clock gives the moment it is due.
    if (played_ == 0) playStartSteady_ = SteadySeconds() - playback_.frames[0].clock;
    replayClock_->Set(playback_.frames[played_].clock);
  }
  // Only the engine's frame lies between the two readings, which leaves out the built-in player
  // and the scripts. The counter is process-wide, so other threads' calls during the frame are
  // included.
  const std::size_t before = MallocCalls();
  engine_.Frame(draw);
  const std::size_t allocs = MallocCalls() - before;
  // Moved on only after Frame, because the input hook reads the same index during it.
  if (playing_) ++played_;
  // Keeps the highest score seen after any frame, even if a later reading is lower; KeepRecording
  // stores it.
  if (const Variables* v = Variables::instance) bestRunScore_ = std::max(bestRunScore_, v->score);
  const FrameCost cost = engine_.lastFrameCost();
  // Observed first, so a frame that ended in a scene load is not counted as steady play.
  report_.ObserveGame(engine_.time.frameCount);
  report_.AddFrame(engine_.time.frameCount, cost.simMicros, cost.renderMicros, allocs,
                   draw && engine_.renderer.isOpen(), cost.renderAllocations, cost.loadMicros);
}

nlohmann::ordered_json GameSession::Report() const {
  // Uses the engine's present frame count and screen size, not the size asked for on the command
  // line.
  return report_.ToJson(engine_.time.frameCount, seed_, engine_.screenWidth(), engine_.screenHeight());
}
