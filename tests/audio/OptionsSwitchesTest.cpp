/*
 * Presses the option panel's buttons by calling their handlers and checks the four places a switch
 * shows up: the global state, the saved file, the player's volume and the button image. The panel
 * is built over the audio fixture, so clicks are counted from the null backend's log. Each test
 * makes the global state first, then the players it wants, then the panel.
 */
#include "audio/AudioPlayersFixture.h"

#include "panels/OptionsScript.h"
#include "platform/Sprite.h"
#include "platform/UiImage.h"
#include "support/Files.h"
#include "support/SettledFiles.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace {

using audiotest::AudioPlayersTest;

// The options panel over the players, its switch images stand-ins named after their place in
// the panel's list.
class OptionsSwitchesTest : public AudioPlayersTest {
 protected:
  // Both buttons start on their "on" image, so an "off" image seen right after this call was put
  // there by the panel from the global state. Call it after MakeGlobalState.
  void MakePanel() {
    for (std::size_t i = 0; i < images_.size(); ++i)
      images_[i] = Sprite{kNames[i], 0, 0, 0, 0, 0, 0.5f, 0.5f, 13.5f, 14.0f};
    engine().Build([&] {
      GameObject* panel = GameObject::Create("Options");
      options_ = panel->AddComponent<OptionsScript>();
      options_->fond = GameObject::Create("Fond", panel);
      options_->carte = GameObject::Create("Carte", panel);
      options_->sounds = GameObject::Create("ButtonSounds", panel);
      options_->music = GameObject::Create("ButtonMusic", panel);
      options_->imageSounds = options_->sounds->AddComponent<UiImage>(&images_[3]);
      options_->imageMusic = options_->music->AddComponent<UiImage>(&images_[1]);
      for (const Sprite& s : images_) options_->sprites.push_back(&s);
    });
  }
  std::string Shown(const UiImage* image) const { return image->sprite->name; }
  // Taking the log empties it, so each call counts the clicks since the one before. A muted effect
  // is still logged at volume 0 and is left out here.
  int Clicks() {
    int n = 0;
    for (const AudioSystem::Entry& e : TakeLog())
      if (std::string(e.clip) == "click" && e.volume > 0.0f) ++n;
    return n;
  }
  // With exceptions off, broken JSON parses to a discarded value, and the caller's at() then
  // throws and fails the test.
  nlohmann::json Saved() const {
    return nlohmann::json::parse(
        testsupport::ReadSettled(temp_.path() / "data" / "data" / "com.morvel.dashbrawlers.txt"), nullptr,
        false);
  }

  static constexpr std::array<const char*, 4> kNames{"musicOff", "musicOn", "soundsOff", "soundsOn"};
  // The panel and its images keep pointers into this array. It outlives them because TearDown
  // destroys the engine before the members go.
  std::array<Sprite, 4> images_{};
  OptionsScript* options_ = nullptr;
};

TEST_F(OptionsSwitchesTest, TheSoundSwitchSavesAtOnceAndItsClickIsHeardOnlyWhenSwitchingOn) {
  MakeGlobalState(true, true);
  SoundsScript* sounds = MakeSounds();
  MakePanel();
  TakeLog();
  options_->ClickButtonSounds();
  EXPECT_FALSE(Variables::instance->playSounds);
  EXPECT_EQ(Saved().at("playSounds"), false);
  EXPECT_FLOAT_EQ(sounds->volume, 0.0f);
  EXPECT_EQ(Shown(options_->imageSounds), "soundsOff");
  EXPECT_EQ(Clicks(), 0) << "switching off mutes its own click";
  options_->ClickButtonSounds();
  EXPECT_EQ(Saved().at("playSounds"), true);
  EXPECT_FLOAT_EQ(sounds->volume, 1.0f);
  EXPECT_EQ(Shown(options_->imageSounds), "soundsOn");
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(OptionsSwitchesTest, TheMusicSwitchOffAndOnBringsTheMusicVolumeBackToOne) {
  MakeGlobalState(true, true);
  MakeSounds();
  MusicScript* music = MakeMusic();
  MakePanel();
  TakeLog();
  options_->ClickButtonMusic();
  // Read straight after the press, with no frame stepped, so the save must be made by the handler
  // itself.
  EXPECT_EQ(Saved().at("playMusic"), false);
  EXPECT_FLOAT_EQ(music->source->volume, 0.0f);
  EXPECT_EQ(Shown(options_->imageMusic), "musicOff");
  options_->ClickButtonMusic();
  EXPECT_EQ(Saved().at("playMusic"), true);
  EXPECT_FLOAT_EQ(music->source->volume, 1.0f);
  EXPECT_EQ(Shown(options_->imageMusic), "musicOn");
  // The sound switch stays on throughout, so muting the music leaves both clicks audible.
  EXPECT_EQ(Clicks(), 2) << "the music switch clicks both ways";
}

TEST_F(OptionsSwitchesTest, TheSwitchesWorkWithoutThePlayersAndOpenOnTheSavedState) {
  MakeGlobalState(false, false);
  MakePanel();
  EXPECT_EQ(Shown(options_->imageSounds), "soundsOff");
  EXPECT_EQ(Shown(options_->imageMusic), "musicOff");
  // Neither MakeSounds nor MakeMusic was called, so the handlers run here with no player to pass
  // the switch to.
  options_->ClickButtonSounds();
  options_->ClickButtonMusic();
  EXPECT_EQ(Shown(options_->imageSounds), "soundsOn");
  EXPECT_EQ(Shown(options_->imageMusic), "musicOn");
  options_->ClickButtonOptions();
  EXPECT_FALSE(options_->gameObject()->activeSelf());
}

TEST_F(OptionsSwitchesTest, TheAccessibilityRowsClickLikeTheSwitches) {
  MakeGlobalState(true, true);
  MakeSounds();
  MakePanel();
  TakeLog();
  options_->ClickButtonSecousse();
  options_->ClickButtonCotes();
  options_->ClickButtonVibration();
  EXPECT_EQ(Clicks(), 3);
}

}  // namespace
