/*
 * Holds what the menu keeps between frames: the scene objects, the positions worked out during the
 * slide and the state that the click handlers, GereState and OnFrame share. OnCreate uses most of
 * the object pointers without a test, so they must be set before it runs.
 */
#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class GameObject;
class UiImage;
class UiText;
struct Sprite;

/// The main menu: title, hand, best score and the service buttons; a touch on the play area
/// slides it all away and opens the character intro.
class EcranPrincipalScript final : public Behaviour {
 public:
  GameObject* ecranIntroPerso = nullptr;
  Vec2 posUI;
  float scale = 1.0f;
  GameObject* imageTitre = nullptr;
  GameObject* bestScore = nullptr;
  GameObject* buttonOptions = nullptr;
  GameObject* buttonLeaderboard = nullptr;
  GameObject* buttonAchievements = nullptr;
  GameObject* buttonStart = nullptr;
  GameObject* wait = nullptr;
  float xLeaderboard = 0.0f;
  float xAchievements = 0.0f;
  float yMain = 0.0f;
  float yBestScore = 0.0f;
  float xOptions = 0.0f;
  float xTitre = 0.0f;
  UiImage* imageMain = nullptr;
  std::vector<const Sprite*> sprites;
  std::map<std::string, const Sprite*, std::less<>> spriteSheet;
  // Must not exceed the two names in kMains, which quelleImageJoueMain indexes.
  int tailleAnim = 2;
  float tempsAnim = 0.2f;
  double tempsPasseeAnimMain = 0.0;
  int quelleImageJoueMain = 0;
  // 0 waiting for a press, 1 sliding out, 2 title leaving too, 3 handing over to the intro.
  int state = 0;
  // Share of the remaining distance covered each frame at a timeScale of 1.
  float speed = 0.2f;
  float tempsWait = 0.0f;
  UiText* textBestScore = nullptr;
  // Last score written by MontreBestScore; OnPhysics rewrites the text only for a higher one.
  int combienBestScore = 0;
  GameObject* options = nullptr;

  ~EcranPrincipalScript() override;
  void OnCreate() override;
  void OnPhysics() override;
  void OnFrame() override;

  void ClicStart();
  Routine GereState(float waitTime);
  void ClicButtonLeaderboard();
  void ClicButtonAchievements();
  void ClicButtonOptions();
  void LoadSpriteSheet();

 private:
  void MontreMain(int image);
  void MontreBestScore(int combien);

  float L_ = 0.0f, R_ = 0.0f, B_ = 0.0f;
};
