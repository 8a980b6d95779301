#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class UiText;
struct Sprite;

/// The in-game panel: the ready prompt that opens every run, then the pause button and the
/// score, over the two touch areas that turn presses into jumps and shots.
class EcranJeuScript final : public Behaviour {
 public:
  Vec2 posUI;
  float scale = 1.0f;
  float speed = 30.0f;
  std::array<GameObject*, 2> imageButton{};
  float scaleButtonX = 0.5f;
  float scaleButtonY = 0.0f;
  std::array<GameObject*, 2> fleche{};
  std::array<float, 2> ouX{};
  std::vector<const Sprite*> sprites;
  std::map<std::string, const Sprite*, std::less<>> spriteSheet;
  std::array<bool, 2> fin{};
  std::array<float, 2> scaleFinY{};
  std::array<float, 2> scaleFinX{};
  int combienPret = 0;
  std::array<bool, 2> clicked{};
  std::array<GameObject*, 2> buttonAction{};
  GameObject* buttonPause = nullptr;
  GameObject* score = nullptr;
  float ouXbuttonPause = 0.0f;
  float yScore = 0.0f;
  UiText* textScore = nullptr;
  Vec3 vecTextScore{1.0f, 1.0f, 1.0f};
  float textScoreScale = 0.0f;
  GameObject* ecranPause = nullptr;
  int state = -1;
  /// Left-handed play: the jump button (index 0) on the right, fire (1) on the left.
  bool cotesInverses = false;

  void OnCreate() override;
  void OnFrame() override;

  /// A ready press of "Jump" or "Fire"; each button counts once.
  void ClickButtonReady(std::string_view quel);
  /// The ready buttons have popped in: presses may act.
  bool PeutAction() const { return state > 1; }
  void ClickButtonPause();
  /// Back from the pause.
  void Active();
  void GameOver();
  void ScoreChange();
  void LoadSpriteSheet();
  Routine WaitAndLaunchNext(float waitTime);

 private:
  const Sprite& Sheet(std::string_view name) const;
  /// Whether button i (0 jump, 1 fire) and its arrow sit on the left.
  bool AGauche(std::size_t i) const { return (i == 0) != cotesInverses; }
  /// d panel units in from button i's edge.
  float Bord(std::size_t i, float d) const;
  void Montre(GameObject* g, std::string_view sprite) const;
  void Flattening();
  void ScorePop();
  void ReleaseAreas(bool show);

  float L_ = 0.0f, R_ = 0.0f, B_ = 0.0f, T_ = 0.0f;
  int resumedFrame_ = -1;
};
