/*
 * Plays whole runs of the game through GameRun and checks what was heard. One test leaves the
 * built-in player alone for 9000 frames, then compares the audio part of the report with the
 * kills, endings and stage changes of the same report. The other drives the pause panel and the
 * advert itself and reads the live music source between steps.
 */
#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "core/GameController.h"
#include "panels/EcranJeuScript.h"
#include "panels/EcranPauseScript.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/GameObject.h"
#include "support/GameRun.h"
#include "support/Taps.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using testsupport::GameRun;
using testsupport::Taps;

// The screen size is that of Taps, so scripted taps land where its buttons are. The half-second
// advert countdown, 30 frames at 60 a second, ends before the close tap that comes 45 frames after
// Continue.
CommandLine Flags(bool autoplay) {
  CommandLine cl;
  cl.seed = 5;
  cl.width = Taps::kWidth;
  cl.height = Taps::kHeight;
  cl.autoplay = autoplay;
  cl.sets = {"advertCountdownSeconds=0.5"};
  return cl;
}

// False both when there is no player and when the track is held, so a test first asserts true
// before it reads a false as a pause.
bool MusicPlaying() { return MusicScript::instance && MusicScript::instance->source->isPlaying(); }

TEST(AudioInPlay, WhatIsHeardFollowsTheRunsShotsKillsDeathsAndStages) {
  GameRun game(Flags(true));
  // Long enough for the built-in player to lose a run and restart.
  game.StepTo(9000);
  const json report = game.Report();
  const json& clips = report.at("audio").at("clips");
  const json& music = report.at("audio").at("music");
  const json& runs = report.at("runs");
  ASSERT_GE(runs.size(), 2u) << report.dump();

  int kills = 0;
  int ended = 0;
  std::vector<int> stageChanges;
  // The last run may still be going when the report is taken; its cause is then "none" and it adds
  // no cry to the expected count.
  for (const json& run : runs) {
    for (const auto& [type, n] : run.at("kills").items()) kills += n.get<int>();
    if (run.at("end").at("cause") != "none") ++ended;
    const json& stages = run.at("stages");
    // Starts at 1 because a run's first entry is the stage it opens on, not a change.
    for (std::size_t s = 1; s < stages.size(); ++s) stageChanges.push_back(stages[s].at("frame").get<int>());
  }
  // Without a kill the splash check below would pass as 0 equal to 0.
  ASSERT_GT(kills, 0);
  EXPECT_EQ(clips.value("splash", 0), kills) << "one splash per enemy killed";
  EXPECT_EQ(clips.value("hurt", 0), ended) << "one cry per game over";
  EXPECT_GT(clips.value("jump", 0), 0);
  EXPECT_GT(clips.value("click", 0), 0) << "the menu and the restart button click";

  // The first track starts with the game; every playable-stage change moves to the next one,
  // in order, round the four.
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music[0].at("track"), MusicScript::kTrackNames[0]);
  std::vector<int> switches;
  for (std::size_t i = 1; i < music.size(); ++i) {
    switches.push_back(music[i].at("frame").get<int>());
    // Entry 4 is track 0 again and entry 5 is track 1.
    EXPECT_EQ(music[i].at("track"), MusicScript::kTrackNames[i % MusicScript::kCombienMusics]) << i;
  }
  for (int frame : stageChanges)
    EXPECT_NE(std::find(switches.begin(), switches.end(), frame), switches.end())
        << "no track change at the stage change of frame " << frame;

  // Each shot of the gun plays its clip higher than the machine gun's same clip.
  const AudioSystem& audio = game.engine().audio;
  int highGuns = 0;
  for (std::size_t i = 0; i < audio.logSize(); ++i) {
    const AudioSystem::Entry& e = audio.logEntry(i);
    if (e.action != AudioSystem::Action::OneShot) continue;
    // A gun clip at any other pitch falls to the else branch, where it must be exactly 1 like the
    // rest.
    if (std::string(e.clip) == "gun" && e.pitch == SoundsScript::kPitchGun)
      ++highGuns;
    else
      EXPECT_FLOAT_EQ(e.pitch, 1.0f) << e.clip;
  }
  EXPECT_GT(highGuns, 0) << "the intro's gun was fired";
}

TEST(AudioInPlay, ThePauseAndTheAdvertHoldTheMusicAndGiveItBack) {
  GameRun game(Flags(false));
  game.Script(Taps::Start());
  ASSERT_TRUE(
      game.StepUntil([] { return GameController::instance && GameController::instance->gameStarted; }, 400));
  ASSERT_TRUE(MusicPlaying());
  const float before = MusicScript::instance->source->time();

  auto* jeu = GameController::instance->ecranJeu->GetComponent<EcranJeuScript>();
  jeu->ClickButtonPause();
  game.StepTo(game.frame() + 30);
  EXPECT_FALSE(MusicPlaying()) << "paused with the game";
  // Thirty frames of play would move the track by half a second, ten times this tolerance.
  EXPECT_NEAR(MusicScript::instance->source->time(), before, 0.05f) << "the track waits where it was";
  jeu->ecranPause->GetComponent<EcranPauseScript>()->ClickPlay();
  game.StepTo(game.frame() + 1);
  EXPECT_TRUE(MusicPlaying()) << "resumed with the game";

  // Nobody plays: the run ends; continue opens the advert, which holds the music until it closes.
  ASSERT_TRUE(game.StepUntil([] { return GameController::instance->gameOver; }, 1500));
  const int advertUp = game.frame() + Taps::kUntilButtons;
  // Continue is tapped at advertUp and the close button 45 frames later, so the checks at 20 and
  // 60 frames fall on either side of the closing.
  game.Script(Taps::Tap(advertUp, Taps::Continue()) + Taps::Tap(advertUp + 45, Taps::AdvertClose()));
  game.StepTo(advertUp + 20);
  EXPECT_FALSE(MusicPlaying()) << "the advert plays over a silent game";
  game.StepTo(advertUp + 60);
  EXPECT_TRUE(MusicPlaying()) << "the music comes back when the advert closes";
}

}  // namespace
