/*
 * Loads the cooked audio folder and holds it against the name tables of the two players, so a clip
 * that is renamed or not cooked fails here by name. Lengths are checked without a device;
 * streaming and decoding need an open one.
 */
#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "platform/AudioClip.h"
#include "platform/AudioSystem.h"
#include "platform/OggStream.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string kCookedAudio = std::string(DB_ASSETS_DIR) + "/audio";

TEST(CookedClips, EveryNameThePlayersUseIsCookedAndLongEnough) {
  AudioSystem audio(AudioSystem::Device::None);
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
  // A negative length is the failure answer, for a file of another format and for one that does
  // not exist alike.
  EXPECT_LT(AudioClip::OggLength(kCookedAudio + "/click.wav"), 0.0f);
  EXPECT_LT(AudioClip::OggLength(kCookedAudio + "/no-such-track.ogg"), 0.0f);
  EXPECT_EQ(AudioClip::LoadOgg("click", kCookedAudio + "/click.wav", false), nullptr);
}

TEST(CookedClips, WithADeviceEveryTrackStreamsAndEveryEffectDecodes) {
  // Must come before the AudioSystem is made, since SDL picks its driver when audio is
  // initialised; the 1 replaces a value already in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem audio(AudioSystem::Device::Open);
  if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, even a dummy one: " << SDL_GetError();
  audio.LoadFolder(kCookedAudio);
  for (std::string_view n : MusicScript::kTrackNames) {
    AudioClip* clip = audio.Find(std::string(n));
    ASSERT_NE(clip, nullptr) << n;
    // These asserts stop the test before the stream is dereferenced below.
    ASSERT_TRUE(clip->isMusic()) << n;
    ASSERT_NE(clip->music(), nullptr) << n;
    // The stream's own index and the length read off the file's ends agree.
    EXPECT_NEAR(clip->music()->length(), clip->length(), 0.05) << n;
  }
  for (std::string_view n : SoundsScript::kClipNames) {
    AudioClip* clip = audio.Find(std::string(n));
    // The frame check that follows allows two frames of rounding between length times rate and the
    // decoded count.
    ASSERT_NE(clip, nullptr) << n;
    // In the mixer's format: as many frames as the clip's length says, at the mixer's rate.
    EXPECT_NEAR(clip->sound().frames, clip->length() * Mixer::kRate, 2.0) << n;
  }
}

}  // namespace
