#include "app/RunReport.h"

#include "audio/MusicScript.h"
#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "enemies/EnnemisScript.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "services/GameCenterScript.h"
#include "world/GestionScreensScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

RunReport::RunReport() : simBuckets_(kBuckets, 0) { music_.reserve(4096); }

std::size_t RunReport::BucketOf(double micros) {
  if (!(micros > kBucketMinUs)) return 0;
  const double i = std::floor(std::log(micros / kBucketMinUs) / std::log(kBucketRatio)) + 1.0;
  return i >= static_cast<double>(kBuckets - 1) ? kBuckets - 1 : static_cast<std::size_t>(i);
}

void RunReport::ObserveAudio() {
  const AudioSystem& audio = Engine::Get().audio;
  const std::uint64_t total = audio.logTotal();
  // Older entries than the log holds were overwritten unread; a frame never plays that many.
  const std::uint64_t unread = std::min<std::uint64_t>(total - audioSeen_, audio.logSize());
  for (std::size_t i = audio.logSize() - static_cast<std::size_t>(unread); i < audio.logSize(); ++i) {
    const AudioSystem::Entry& e = audio.logEntry(i);
    const std::string_view clip(e.clip);
    if (e.action == AudioSystem::Action::OneShot) {
      std::size_t k = 0;
      while (k < clipKinds_ && clip != clips_[k].name) ++k;
      if (k == clipKinds_) {
        if (clipKinds_ == clips_.size()) continue;
        std::memcpy(clips_[k].name, e.clip, sizeof e.clip);
        ++clipKinds_;
      }
      ++clips_[k].count;
    } else if (e.action == AudioSystem::Action::Play &&
               std::find(MusicScript::kTrackNames.begin(), MusicScript::kTrackNames.end(), clip) !=
                   MusicScript::kTrackNames.end()) {
      Track t;
      std::memcpy(t.name, e.clip, sizeof e.clip);
      t.frame = e.frame;
      if (music_.size() < music_.capacity()) music_.push_back(t);
    }
  }
  audioSeen_ = total;
}

void RunReport::AddFrame(int frame, double simMicros, double renderMicros, std::size_t allocations,
                         bool rendered, std::size_t drawAllocations, double loadMicros) {
  ++simBuckets_[BucketOf(simMicros)];
  ++simFrames_;
  simTotal_ += simMicros;
  // Everything the frame did but the pacing sleep, scene loads included.
  const double work = simMicros + renderMicros;
  if (work > maxFrameUs_) {
    maxFrameUs_ = work;
    maxFrameSimUs_ = simMicros;
    maxFrame_ = frame;
  }
  maxRenderUs_ = std::max(maxRenderUs_, renderMicros);
  maxLoadUs_ = std::max(maxLoadUs_, loadMicros);
  if (work > kSlowFrameUs) {
    if (slowFrames_ < slowFrameNumbers_.size()) slowFrameNumbers_[slowFrames_] = frame;
    ++slowFrames_;
  }
  if (rendered) {
    renderTotal_ += renderMicros;
    ++renderFrames_;
  }
  // A scene load builds a whole scene, and the frames after it warm their pools and routines up.
  if (frame > loadFrame_ + kWarmupFrames) {
    steadyAllocations_ += allocations;
    steadyDrawAllocations_ += drawAllocations;
    ++steadyFrames_;
  }
}

void RunReport::ObserveGame(int frame) {
  if (Engine::Exists()) ObserveAudio();
  ObserveServices();
  const Variables* variables = Variables::instance;
  if (!variables) return;
  bestScoreKnown_ = true;
  bestScore_ = variables->bestScore;
  const GameController* controller = GameController::instance;
  if (!controller) return;
  const std::uint64_t id = controller->gameObject()->sequence();
  if (runs_.empty() || runs_.back().controller != id) {
    // The scene was loaded again at the end of this frame, so the run before lasted through it.
    if (!runs_.empty()) runs_.back().lastFrame = frame;
    loadFrame_ = frame;
    Run fresh;
    fresh.controller = id;
    fresh.launchMode = variables->ecranUILancement;
    fresh.lastFrame = frame;
    // Made at the scene load, so that the rainbows crossed in play allocate nothing.
    fresh.stages.reserve(64);
    // A scene reloaded straight into its game over did not end during this load.
    if (controller->gameOver) fresh.overFrame = frame;
    runs_.push_back(std::move(fresh));
  }
  Run& run = runs_.back();
  run.score = variables->score;
  run.difficulty = variables->difficulte;
  run.lastFrame = frame;
  if (const EnnemisScript* ennemis = EnnemisScript::instance) run.kills = ennemis->killsParType;
  if (const GestionScreensScript* gestion = GestionScreensScript::instance;
      gestion && gestion->quelsSols != run.playable && Stages::instance &&
      (run.stages.empty() || !controller->gameOver)) {
    // The playable screen changes at every rainbow crossed, even between two equal stages; the
    // world scrolling on behind a lost run is not played.
    run.playable = gestion->quelsSols;
    run.stages.push_back({Stages::instance->GetNom(gestion->GetQuelStageDeScreen(run.playable)), frame});
  } else if (gestion && run.stages.size() == 1 && gestion->quelsSols == run.playable && Stages::instance) {
    // The first screen gets its stage at the scene's start-up, after the run was first seen:
    // a continued run starts on the continue stage, not on the intro.
    const std::string& nom = Stages::instance->GetNom(gestion->GetQuelStageDeScreen(run.playable));
    if (run.stages.front().name != nom) run.stages.front().name = nom;
  }
  if (controller->gameOver && run.overFrame < 0) {
    run.overFrame = frame;
    // Only a death by contact breaks the character into its pieces.
    const GestionScreensScript* gestion = GestionScreensScript::instance;
    const PersoScript* perso = gestion ? gestion->persoScript : nullptr;
    run.cause = perso && perso->persoMort && perso->persoMort->activeSelf() ? "contact" : "fall";
  }
}

void RunReport::ObserveServices() {
  const GameCenterScript* bridge = GameCenterScript::instance;
  if (!bridge) return;
  services_.signedIn = bridge->IsSignedIn();
  // Copied only when they grew: the report must not allocate on a frame that changed nothing.
  if (services_.posted.size() != bridge->scoresPosted.size()) services_.posted = bridge->scoresPosted;
  if (services_.achievements.size() != bridge->achievementsReported.size())
    services_.achievements = bridge->achievementsReported;
}

nlohmann::ordered_json RunReport::ToJson(int frames, std::uint64_t seed, int width, int height) const {
  nlohmann::ordered_json j;
  j["frames"] = frames;
  j["seed"] = seed;
  j["screen"] = {width, height};
  if (bestScoreKnown_) j["bestScore"] = bestScore_;
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const Run& r : runs_) {
    nlohmann::ordered_json run;
    run["launchMode"] = r.launchMode;
    run["score"] = r.score;
    run["difficulty"] = r.difficulty;
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    for (const Run::Stage& s : r.stages) stages.push_back({{"name", s.name}, {"frame", s.frame}});
    run["stages"] = std::move(stages);
    // By death type; a run that killed nothing has an empty tally.
    nlohmann::ordered_json kills = nlohmann::ordered_json::object();
    for (std::size_t t = 0; t < r.kills.size(); ++t)
      if (r.kills[t] > 0) kills[std::string(ToString(static_cast<MortType>(t)))] = r.kills[t];
    run["kills"] = std::move(kills);
    run["end"] = {{"cause", r.cause}, {"frame", r.overFrame >= 0 ? r.overFrame : r.lastFrame}};
    if (!replay_.empty()) run["replay"] = replay_;
    runs.push_back(std::move(run));
  }
  j["runs"] = std::move(runs);
  nlohmann::ordered_json clips = nlohmann::ordered_json::object();
  for (std::size_t k = 0; k < clipKinds_; ++k) clips[clips_[k].name] = clips_[k].count;
  nlohmann::ordered_json music = nlohmann::ordered_json::array();
  for (const Track& t : music_) music.push_back({{"track", t.name}, {"frame", t.frame}});
  j["audio"] = {{"clips", std::move(clips)}, {"music", std::move(music)}};
  j["services"] = {{"signedIn", services_.signedIn},
                   {"posted", services_.posted},
                   {"achievements", services_.achievements}};
  nlohmann::ordered_json cost;
  if (simFrames_ > 0) {
    // The frame at rank ceil(0.99 n), read as the middle of its bucket.
    const auto rank = static_cast<std::uint64_t>(std::ceil(0.99 * static_cast<double>(simFrames_)));
    std::uint64_t seen = 0;
    std::size_t bucket = 0;
    while (bucket + 1 < kBuckets && (seen += simBuckets_[bucket]) < rank) ++bucket;
    const double p99 =
        bucket == 0 ? kBucketMinUs : kBucketMinUs * std::pow(kBucketRatio, static_cast<double>(bucket) - 0.5);
    cost["simMeanUs"] = std::round(simTotal_ / static_cast<double>(simFrames_) * 10.0) / 10.0;
    cost["simP99Us"] = std::round(p99 * 10.0) / 10.0;
  }
  if (simFrames_ > 0) {
    cost["maxFrameUs"] = std::round(maxFrameUs_ * 10.0) / 10.0;
    cost["maxFrameSimUs"] = std::round(maxFrameSimUs_ * 10.0) / 10.0;
    cost["maxRenderUs"] = std::round(maxRenderUs_ * 10.0) / 10.0;
    cost["maxSceneLoadUs"] = std::round(maxLoadUs_ * 10.0) / 10.0;
    cost["maxFrame"] = maxFrame_;
    cost["framesOver20ms"] = slowFrames_;
    cost["framesOver20msFirst"] = std::vector<int>(
        slowFrameNumbers_.begin(),
        slowFrameNumbers_.begin() +
            static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(slowFrames_, slowFrameNumbers_.size())));
  }
  if (renderFrames_ > 0) cost["renderMeanUs"] = std::round(renderTotal_ / renderFrames_ * 10.0) / 10.0;
  if (steadyFrames_ > 0) {
    cost["heapAllocsPerFrame"] = static_cast<double>(steadyAllocations_) / static_cast<double>(steadyFrames_);
    cost["drawHeapAllocsPerFrame"] =
        static_cast<double>(steadyDrawAllocations_) / static_cast<double>(steadyFrames_);
  }
  j["frameCost"] = cost;
  return j;
}
