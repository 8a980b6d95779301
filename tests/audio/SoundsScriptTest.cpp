/*
 * Checks the effect player through the null backend's log, which records clip, source, pitch and
 * volume of each play. The tests empty the log after building the player, so what they read comes
 * from their own calls. They cover the clip and pitch of each effect, the turn of the five
 * sources, the volume switch, the single surviving player and a missing clip.
 */
#include "AudioPlayersFixture.h"

#include "platform/AssetError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using audiotest::AudioPlayersTest;

// The method is held as a member pointer, so one loop can call them all on the same player.
struct EffectCase {
  const char* name;
  void (SoundsScript::*play)();
  const char* clip;
  float pitch;
};

const EffectCase kEffects[] = {
    {"PlayGun", &SoundsScript::PlayGun, "gun", 1.2f},
    {"PlayMitrailleuse", &SoundsScript::PlayMitrailleuse, "gun", 1.0f},
    {"PlayProjectile", &SoundsScript::PlayProjectile, "slash", 1.0f},
    {"PlayPompe", &SoundsScript::PlayPompe, "shotgun", 1.0f},
    {"PlayRocket", &SoundsScript::PlayRocket, "rocket", 1.0f},
    {"PlayLaser", &SoundsScript::PlayLaser, "laser", 1.0f},
    {"PlaySplash", &SoundsScript::PlaySplash, "splash", 1.0f},
    {"PlayHurt", &SoundsScript::PlayHurt, "hurt", 1.0f},
    {"PlayJump", &SoundsScript::PlayJump, "jump", 1.0f},
    {"PlayRayon", &SoundsScript::PlayRayon, "rayon", 1.0f},
    {"PlayDents", &SoundsScript::PlayDents, "dents", 1.0f},
    {"PlayClick", &SoundsScript::PlayClick, "click", 1.0f},
};

TEST_F(AudioPlayersTest, EachEffectPlaysItsClipOnceAtItsPitch) {
  MakeGlobalState(true, true);
  SoundsScript* sounds = MakeSounds();
  TakeLog();
  // Gun then machine gun on the same source proves the pitch is set on every play, not kept.
  for (const EffectCase& c : kEffects) {
    SCOPED_TRACE(c.name);
    // A play moves on to the next source, so the turn is wound back before each case.
    sounds->quelleSource = 0;
    (sounds->*c.play)();
    const auto log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].action, AudioSystem::Action::OneShot);
    EXPECT_STREQ(log[0].clip, c.clip);
    EXPECT_FLOAT_EQ(log[0].pitch, c.pitch);
    EXPECT_FLOAT_EQ(log[0].volume, 1.0f);
  }
}

TEST_F(AudioPlayersTest, EffectsTakeTheFiveSourcesInTurn) {
  MakeGlobalState(true, true);
  SoundsScript* sounds = MakeSounds();
  TakeLog();
  for (int i = 0; i < 6; ++i) sounds->PlayJump();
  const auto log = TakeLog();
  ASSERT_EQ(log.size(), 6u);
  const char* expected[] = {"Source0", "Source1", "Source2", "Source3", "Source4", "Source0"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_STREQ(log[i].source, expected[i]) << "effect " << i;
  // Five plays go round the sources and the sixth uses Source0 again, which leaves the turn at 1;
  // GereSources alone then takes it to 2.
  EXPECT_EQ(sounds->quelleSource, 1);
  sounds->GereSources();
  EXPECT_EQ(sounds->quelleSource, 2);
}

TEST_F(AudioPlayersTest, SoundSwitchSetsTheVolumeOfEveryEffect) {
  MakeGlobalState(false, true);
  SoundsScript* sounds = MakeSounds();
  // The player takes its volume from the global switch when it is built, before any call to
  // GereSounds.
  EXPECT_FLOAT_EQ(sounds->volume, 0.0f);
  TakeLog();
  sounds->PlaySplash();
  sounds->GereSounds(true);
  sounds->PlaySplash();
  sounds->GereSounds(false);
  sounds->PlaySplash();
  const auto log = TakeLog();
  ASSERT_EQ(log.size(), 3u);  // switched off still plays, silently
  EXPECT_FLOAT_EQ(log[0].volume, 0.0f);
  EXPECT_FLOAT_EQ(log[1].volume, 1.0f);
  EXPECT_FLOAT_EQ(log[2].volume, 0.0f);
}

TEST_F(AudioPlayersTest, SoundPlayerIsOneAndOutlivesSceneLoads) {
  MakeGlobalState(true, true);
  SoundsScript* first = MakeSounds();
  MakeSounds();
  // The second player is gone by the end of this frame; the count of roots below relies on that
  // step.
  Frames(1);
  EXPECT_EQ(SoundsScript::instance, first);
  int players = 0;
  for (GameObject* g : engine().Roots()) players += g->name == "Sounds" ? 1 : 0;
  EXPECT_EQ(players, 1);
  engine().RegisterScene("Other", [] {});
  engine().LoadSceneNow("Other");
  ASSERT_EQ(SoundsScript::instance, first);
  first->PlayClick();
  EXPECT_STREQ(TakeLog().back().clip, "click");
}

TEST_F(AudioPlayersTest, AMissingEffectIsAnAssetErrorNamingIt) {
  MakeGlobalState(true, true);
  try {
    // The fixture leaves this clip out of the list, and the error comes out of the build itself,
    // before any effect is played.
    MakeSounds("dents");
    FAIL() << "no error for a missing clip";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("dents"), std::string::npos) << e.what();
  }
}

}  // namespace
