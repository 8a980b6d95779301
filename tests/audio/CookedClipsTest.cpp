#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "platform/AudioClip.h"
#include "platform/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string kCookedAudio = std::string(DB_ASSETS_DIR) + "/audio";

TEST(CookedClips, EveryNameThePlayersUseIsCookedAndLongEnough) {
  AudioSystem audio(false);
  ASSERT_GT(audio.LoadFolder(kCookedAudio), 0) << "nothing cooked in " << kCookedAudio;
  for (std::string_view n : SoundsScript::kClipNames) {
    const AudioClip* clip = audio.Find(std::string(n));
    ASSERT_NE(clip, nullptr) << "effect not cooked: " << n;
    EXPECT_GT(clip->length(), 0.01f) << n;
    EXPECT_LT(clip->length(), 2.0f) << n;  // an effect, not a track
  }
  for (std::string_view n : MusicScript::kTrackNames) {
    const AudioClip* clip = audio.Find(std::string(n));
    ASSERT_NE(clip, nullptr) << "track not cooked: " << n;
    EXPECT_GE(clip->length(), 60.0f) << n;
  }
}

TEST(CookedClips, OnlyAnOggStreamHasAnOggLength) {
  EXPECT_LT(AudioClip::OggLength(kCookedAudio + "/click.wav"), 0.0f);
  EXPECT_LT(AudioClip::OggLength(kCookedAudio + "/no-such-track.ogg"), 0.0f);
  EXPECT_EQ(AudioClip::LoadOgg("click", kCookedAudio + "/click.wav", false), nullptr);
}

TEST(CookedClips, WithADeviceEveryTrackStreamsAndEveryEffectDecodes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem audio(true);
  if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, even a dummy one: " << SDL_GetError();
  audio.LoadFolder(kCookedAudio);
  for (std::string_view n : MusicScript::kTrackNames) {
    AudioClip* clip = audio.Find(std::string(n));
    ASSERT_NE(clip, nullptr) << n;
    ASSERT_TRUE(clip->isMusic()) << n;
    ASSERT_NE(clip->music(), nullptr) << n;
    EXPECT_NEAR(Mix_MusicDuration(clip->music()), clip->length(), 0.05) << n;
  }
  for (std::string_view n : SoundsScript::kClipNames) {
    AudioClip* clip = audio.Find(std::string(n));
    ASSERT_NE(clip, nullptr) << n;
    EXPECT_NE(clip->chunk(), nullptr) << n;
  }
}

}  // namespace
