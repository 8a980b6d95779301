/*
 * Checks what an audio source reports and what the audio system logs when the test engine has no
 * sound device, and how a system that opens its device late treats sounds already started. The
 * fixture registers two clips, builds one source and steps the engine by frames, which is the time
 * the null backend plays against. The last test makes its own AudioSystem, so it drives the shared
 * source through that system's methods rather than through the source's own.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"

namespace {

using enginetest::LogicConfig;
using enginetest::TempFolder;

// The members are built in this order because the engine needs the folder's path and the clips
// need the engine's audio system, which takes them over and hands back plain pointers.
struct AudioFixture : ::testing::Test {
  TempFolder dir;
  Engine engine{LogicConfig(dir.path())};
  AudioClip* clip = engine.audio.Add(std::make_unique<AudioClip>("splash", 1.0f));
  AudioClip* other = engine.audio.Add(std::make_unique<AudioClip>("hurt", 0.5f));
  AudioSource* source = nullptr;

  void SetUp() override {
    engine.Build([&] {
      GameObject* g = GameObject::Create("Sounds");
      source = g->AddComponent<AudioSource>();
      source->clip = clip;
      source->volume = 0.5f;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
};

TEST_F(AudioFixture, NullBackendRecordsWhatPlayedInOrder) {
  ASSERT_FALSE(engine.audio.hasDevice());
  source->pitch = 1.2f;
  source->Play();
  Frames(3);
  source->PlayOneShot(other, 0.5f);
  source->Stop();
  ASSERT_EQ(engine.audio.logSize(), 3u);
  const auto& play = engine.audio.logEntry(0);
  EXPECT_EQ(play.action, AudioSystem::Action::Play);
  EXPECT_STREQ(play.clip, "splash");
  EXPECT_STREQ(play.source, "Sounds");
  EXPECT_FLOAT_EQ(play.volume, 0.5f);
  EXPECT_FLOAT_EQ(play.pitch, 1.2f);
  const auto& shot = engine.audio.logEntry(1);
  EXPECT_EQ(shot.action, AudioSystem::Action::OneShot);
  EXPECT_STREQ(shot.clip, "hurt");
  // The one-shot's volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(shot.volume, 0.25f);
  EXPECT_EQ(shot.frame, 3);
  EXPECT_EQ(engine.audio.logEntry(2).action, AudioSystem::Action::Stop);
}

TEST_F(AudioFixture, PlayingTimeAdvancesPausesAndSeeks) {
  source->Play();
  Frames(30);
  EXPECT_TRUE(source->isPlaying());
  // Thirty frames make half a second, so a frame is 1/60 s; the tolerance allows about one frame
  // of slack.
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
  source->Pause();
  Frames(30);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
  source->UnPause();
  source->SetTime(0.1f);
  EXPECT_NEAR(source->time(), 0.1f, 0.001f);
  Frames(60);  // past the clip's end
  EXPECT_FALSE(source->isPlaying());
  // 0.1 s plus 60 frames would be 1.1 s, but the time stops at the clip's length.
  EXPECT_NEAR(source->time(), 1.0f, 0.001f);
}

TEST_F(AudioFixture, LoopingClipWrapsItsTime) {
  source->loop = true;
  source->Play();
  Frames(75);  // 1.25 s of a 1 s clip
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 0.02f);
}

TEST_F(AudioFixture, DeactivatingTheSourceStopsIt) {
  source->Play();
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(engine.audio.logEntry(engine.audio.logSize() - 1).action, AudioSystem::Action::Stop);
}

// The window's engine opens the device after its first frame: what starts before is heard from
// the device's first buffer, and a device that will not open leaves the null backend's rules.
TEST_F(AudioFixture, ASoundStartedBeforeTheDeviceOpensPlaysOnWhetherItOpensOrNot) {
  const std::string wav = std::string(DB_ASSETS_DIR) + "/audio/click.wav";
  for (const char* driver : {"dummy", "no-such-driver"}) {
    const bool opens = std::string(driver) == "dummy";
    // SDL takes the driver from the environment, so it is set before the device is opened.
    setenv("SDL_AUDIODRIVER", driver, 1);
    AudioSystem later(AudioSystem::Device::Later);
    AudioClip* click = later.Add(AudioClip::LoadWav("click", wav, later.hasDevice()));
    ASSERT_NE(click, nullptr);
    ASSERT_GT(click->sound().frames, 0u) << "made for the device to come";
    source->clip = click;
    // Looping keeps a short clip from ending between the checks below.
    source->loop = true;
    later.Play(*source);
    EXPECT_TRUE(later.IsPlaying(*source)) << driver;
    later.OpenDevice();
    EXPECT_EQ(later.hasDevice(), opens) << driver;
    EXPECT_TRUE(later.IsPlaying(*source)) << driver;
    later.Pause(*source);
    EXPECT_FALSE(later.IsPlaying(*source)) << driver;
    later.UnPause(*source);
    EXPECT_TRUE(later.IsPlaying(*source)) << driver;
    later.Stop(*source);
    EXPECT_FALSE(later.IsPlaying(*source)) << driver;
    // A one-off sound ends by its length on either backend: the null one counts the game's
    // time, the device plays in real time.
    source->loop = false;
    later.Play(*source);
    // The frames give the null backend 0.5 s of game time; the loop then gives a device up to 200
    // * 10 ms = 2 s of real time.
    Frames(30);
    for (int waited = 0; waited < 200 && later.IsPlaying(*source); ++waited) SDL_Delay(10);
    EXPECT_FALSE(later.IsPlaying(*source)) << driver;
    // The source outlives this system and its clip.
    later.Stop(*source);
    // The click belongs to this pass's system, so the source goes back to a clip that survives it.
    source->clip = clip;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
