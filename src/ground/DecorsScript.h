#pragma once

#include "ground/CaveScript.h"
#include "ground/ContinueScript.h"
#include "ground/SquidScript.h"
#include "ground/SurfScript.h"
#include "ground/WoodsScript.h"
#include "platform/Behaviour.h"

#include <array>

class GameObject;
class PersoScript;
class SpriteRenderer;

/// The stage decorations of one world screen: twelve pooled objects lent to the controller of
/// the stage loaded there, if that stage has one. (The file is named for the decorations; the
/// class keeps the game's own name.)
class SpeciauxScript final : public Behaviour {
 public:
  static constexpr int combienDecors = 12;
  /// Which controller a stage gets; the first matching rule wins.
  enum class Controleur : unsigned char { Aucun, Continue, Surf, Cave, Woods, Squid };

  int quelScreen = 0;
  std::array<GameObject*, combienDecors> decorObjects{};
  std::array<SpriteRenderer*, combienDecors> decorSprites{};
  int quelStage = 0;
  float posXreference = 0.0f;
  bool active = false;
  PersoScript* persoScript = nullptr;
  ContinueScript continueScript;
  SurfScript surfScript;
  CaveScript caveScript;
  WoodsScript woodsScript;
  SquidScript squidScript;

  void OnStart() override;
  void OnFrame() override;

  /// Takes the twelve objects from the pool, once. The screen manager starts before this
  /// object and calls it for all four screens before it loads or unloads any of them.
  void Creation();
  void ChargeStage(int quel);
  void Decharge();
  static Controleur Choisit(int quel);

 private:
  bool cree_ = false;
  Controleur controleur_ = Controleur::Aucun;
};
