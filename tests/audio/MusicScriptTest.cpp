#include "AudioPlayersFixture.h"

#include "platform/AssetError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using audiotest::AudioPlayersTest;

constexpr float kFrame = 1.0f / 60.0f;

TEST_F(AudioPlayersTest, MusicStartsTheFirstTrackLooping) {
  MakeGlobalState(true, true);
  MusicScript* music = MakeMusic();
  const auto log = TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].action, AudioSystem::Action::Play);
  EXPECT_STREQ(log[0].clip, "theme");
  EXPECT_FLOAT_EQ(log[0].volume, 1.0f);
  EXPECT_TRUE(music->source->loop);
  Frames(60);
  EXPECT_TRUE(music->source->isPlaying());
  EXPECT_NEAR(music->source->time(), 1.0f, kFrame);
}

TEST_F(AudioPlayersTest, EachStageChangeMovesToTheNextTrackAndFourComeBackWhereItWasLeft) {
  MakeGlobalState(true, true);
  MusicScript* music = MakeMusic();
  // Stages of 1.0, 0.5, 2.0 and 0.25 seconds: each track is left at its own time.
  const int stageFrames[] = {60, 30, 120, 15};
  const char* next[] = {"galop", "ressac", "caverne", "theme"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(next[i]);
    Frames(stageFrames[i]);
    music->ChangeMusic();
    EXPECT_NEAR(music->musicPosition[static_cast<std::size_t>(i)], stageFrames[i] * kFrame, kFrame);
    EXPECT_EQ(music->quelleMusic, (i + 1) % 4);
    ASSERT_NE(music->source->clip, nullptr);
    EXPECT_EQ(music->source->clip->name(), next[i]);
    EXPECT_TRUE(music->source->isPlaying());
  }
  // Back on the first track, resumed at the second it was left at, and running on from there.
  EXPECT_NEAR(music->source->time(), 1.0f, 0.001f);
  Frames(30);
  EXPECT_NEAR(music->source->time(), 1.5f, kFrame);
  // A fifth change resumes the second track where it was left too.
  music->ChangeMusic();
  EXPECT_EQ(music->source->clip->name(), "galop");
  EXPECT_NEAR(music->source->time(), 0.5f, kFrame);
}

TEST_F(AudioPlayersTest, MusicSwitchOnlyEverChangesTheVolume) {
  MakeGlobalState(true, true);
  MusicScript* music = MakeMusic();
  Frames(60);
  music->GereMusic(false);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_FLOAT_EQ(music->source->volume, 0.0f);
  Frames(30);
  music->GereMusic(true);
  EXPECT_FLOAT_EQ(music->source->volume, 1.0f);
  EXPECT_EQ(music->source->clip->name(), "theme");
  EXPECT_NEAR(music->source->time(), 1.5f, kFrame);
  EXPECT_TRUE(music->source->isPlaying());
}

TEST_F(AudioPlayersTest, SwitchedOffTheTracksStillAdvanceWhileTheOldOnePlaysSilently) {
  MakeGlobalState(true, false);
  MusicScript* music = MakeMusic();
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_FLOAT_EQ(music->source->volume, 0.0f);
  Frames(60);
  TakeLog();
  music->ChangeMusic();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(music->quelleMusic, 1);
  EXPECT_EQ(music->source->clip->name(), "theme");
  Frames(30);
  // The next change stores the silent track's time, under the track it now counts as.
  music->ChangeMusic();
  EXPECT_NEAR(music->musicPosition[1], 1.5f, kFrame);
  EXPECT_EQ(music->quelleMusic, 2);
  // Switched on again (the options panel flips the global switch, then the player), what is
  // heard is the track that kept running, at its own time.
  Variables::instance->playMusic = true;
  music->GereMusic(true);
  EXPECT_EQ(music->source->clip->name(), "theme");
  EXPECT_NEAR(music->source->time(), 1.5f, kFrame);
  Frames(30);
  music->ChangeMusic();
  EXPECT_EQ(music->source->clip->name(), "caverne");
  EXPECT_NEAR(music->source->time(), 0.0f, 0.001f);
}

TEST_F(AudioPlayersTest, PauseHoldsTheTrackAndPlayResumesItWhereItStood) {
  MakeGlobalState(true, true);
  MusicScript* music = MakeMusic();
  Frames(60);
  music->PauseMusic();
  EXPECT_FALSE(music->source->isPlaying());
  Frames(120);  // an advert or the pause panel
  EXPECT_NEAR(music->source->time(), 1.0f, kFrame);
  music->PlayMusic();
  EXPECT_TRUE(music->source->isPlaying());
  Frames(30);
  EXPECT_NEAR(music->source->time(), 1.5f, kFrame);
  EXPECT_EQ(music->source->clip->name(), "theme");
}

TEST_F(AudioPlayersTest, MusicPlaysOnAcrossSceneLoads) {
  MakeGlobalState(true, true);
  MusicScript* music = MakeMusic();
  Frames(60);
  TakeLog();
  engine().RegisterScene("Other", [] {});
  engine().LoadSceneNow("Other");
  Frames(30);
  ASSERT_EQ(MusicScript::instance, music);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(music->source->isPlaying());
  EXPECT_NEAR(music->source->time(), 1.5f, kFrame);
}

TEST_F(AudioPlayersTest, AMissingTrackIsAnAssetErrorNamingIt) {
  MakeGlobalState(true, true);
  try {
    MakeMusic("ressac");
    FAIL() << "no error for a missing track";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("ressac"), std::string::npos) << e.what();
  }
}

}  // namespace
