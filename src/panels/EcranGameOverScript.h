#pragma once

#include "panels/PanelFrame.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class GameObject;
class UiImage;
class UiText;
struct Sprite;

/// The game-over panel: darkens the view, lets a skull laugh across it, then slides in quit,
/// restart and (when a rewarded advert is ready) continue; the choice reloads the game scene.
class EcranGameOverScript final : public Behaviour {
 public:
  /// The phases: 0 waiting, 1 skull in, 2 laughing, 3 laugh over, 4 skull out, 5 buttons set
  /// up, 6 buttons in, 7 waiting for a choice.
  int state = 0;
  Vec2 posUI;
  float scale = 1.0f;
  int quel = 0;
  GameObject* buttonContinue = nullptr;
  GameObject* buttonRestart = nullptr;
  GameObject* buttonQuit = nullptr;
  UiImage* fond = nullptr;
  UiImage* skullHead = nullptr;
  UiImage* ahahah = nullptr;
  float speed = 30.0f;
  float posX = 0.0f;
  float posXContinue = 0.0f;
  float posXRestart = 0.0f;
  float posXQuit = 0.0f;
  int ahahCount = 0;
  Color colorFond{0.0f, 0.0f, 0.0f, 1.0f};
  float alphaFond = 0.0f;
  std::vector<const Sprite*> sprites;
  std::map<std::string, const Sprite*, std::less<>> spriteSheet;
  GameObject* scoreProgression = nullptr;
  float scoreProgressionPosX = 0.0f;
  UiImage* imageButtonContinue = nullptr;
  std::array<const Sprite*, 2> spritesContinue{};
  float tempsContinue = 0.0f;
  std::string quelleSuite;
  /// The rewarded advert's reward was earned.
  bool rewardedOk = false;
  /// The score-progression display's lines: this run's score and the best one.
  UiText* scoreText = nullptr;
  UiText* bestScoreText = nullptr;
  /// Takes the continue button's place when its advert ends without the reward.
  UiText* messageAdvert = nullptr;

  ~EcranGameOverScript() override;
  void OnCreate() override;
  void OnFrame() override;

  void ClickButtonContinue();
  void ClickButtonRestart();
  void ClickButtonQuit();
  void RewardedCompleted() { rewardedOk = true; }
  void RewardedFailedToShow() { rewardedFailed_ = true; }
  void LoadSpriteSheet();
  Routine LaunchNext();
  Routine Ahahah();

  /// The panel frame, with the edges of the usable area.
  const PanelFrame& frame() const { return frame_; }

 private:
  void SetUpButtons();
  void ShowScores();
  void RetireContinue();
  void Click();
  bool AdsFinished() const;
  void ClearAdsFinished();
  const Sprite* Find(std::string_view nom) const;
  float L() const { return frame_.L; }
  float R() const { return frame_.R; }
  float T() const { return frame_.T; }
  PanelFrame frame_;
  /// Stands in for the advert manager's flag when there is none, so restart and quit still leave.
  bool finiSansAds_ = false;
  bool rewardedFailed_ = false;
};
