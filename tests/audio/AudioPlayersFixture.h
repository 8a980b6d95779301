#pragma once

#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace audiotest {

/// Length of every track the fixture hands the music player, in seconds.
inline constexpr float kTrackLength = 64.0f;

/// A headless engine with the null audio backend, the global state, and a clip for every name
/// the players use.
class AudioPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig c;
    c.render = false;
    c.assetsDir = "";
    c.dataDir = (temp_.path() / "data").string();
    engine_ = std::make_unique<Engine>(c);
    for (std::string_view n : SoundsScript::kClipNames)
      engine_->audio.Add(std::make_unique<AudioClip>(std::string(n), 0.3f));
    for (std::string_view n : MusicScript::kTrackNames)
      engine_->audio.Add(std::make_unique<AudioClip>(std::string(n), kTrackLength));
  }
  void TearDown() override { engine_.reset(); }

  Engine& engine() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame();
  }

  /// The stage table and the global state, as the launch scene makes them, with both switches.
  void MakeGlobalState(bool playSounds, bool playMusic) {
    engine_->Build([&] {
      GameObject* g = GameObject::Create("Variables");
      g->AddComponent<Stages>();
      g->AddComponent<Variables>();
    });
    Variables::instance->playSounds = playSounds;
    Variables::instance->playMusic = playMusic;
  }

  /// The sound player with its five sources, given every clip except the one named.
  SoundsScript* MakeSounds(std::string_view without = {}) {
    SoundsScript* s = nullptr;
    engine_->Build([&] {
      GameObject* g = GameObject::Create("Sounds");
      for (int i = 0; i < SoundsScript::kCombienSources; ++i)
        GameObject::Create("Source" + std::to_string(i), g)->AddComponent<AudioSource>();
      s = g->AddComponent<SoundsScript>();
      for (std::string_view n : SoundsScript::kClipNames)
        if (n != without) s->sounds.push_back(engine_->audio.Find(std::string(n)));
    });
    return s;
  }

  /// The music player with its source and the four tracks, the one named left out.
  MusicScript* MakeMusic(std::string_view without = {}) {
    MusicScript* m = nullptr;
    engine_->Build([&] {
      GameObject* g = GameObject::Create("Music");
      g->AddComponent<AudioSource>();
      m = g->AddComponent<MusicScript>();
      for (int i = 0; i < MusicScript::kCombienMusics; ++i) {
        const std::string_view n = MusicScript::kTrackNames[static_cast<std::size_t>(i)];
        if (n != without) m->music[static_cast<std::size_t>(i)] = engine_->audio.Find(std::string(n));
      }
    });
    return m;
  }

  /// The backend's log since the last call, emptied.
  std::vector<AudioSystem::Entry> TakeLog() {
    std::vector<AudioSystem::Entry> out;
    for (std::size_t i = 0; i < engine_->audio.logSize(); ++i) out.push_back(engine_->audio.logEntry(i));
    engine_->audio.ClearLog();
    return out;
  }

  testsupport::TempFolder temp_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace audiotest
