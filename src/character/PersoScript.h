#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <vector>

class Body2D;
class GameObject;
class PersoMortScript;
class PoufScript;
class SpriteRenderer;
class WeaponScript;
struct Sprite;

/// The player character: one body that only moves up and down at a fixed column while the
/// world scrolls past, drawn once per world screen in the look of that screen's stage.
class PersoScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;
  /// Highest frame number of any movement mode, plus one.
  static constexpr int combienImages = 21;

  int quelStage = 0;
  int quelScreen = 0;
  std::array<int, combienScreens> quelPerso{};
  Body2D* rb2d = nullptr;
  Vec3 vecPosition;
  Vec3 vec2velocity;
  float puissance = 40.0f;
  float timeVelocity = 0.12f;
  float puissanceCalcul = 0.0f;
  float newPosY = 0.0f;
  double timeHelp = -1000.0;
  double timeAiles = -1000.0;
  float timeEntreAiles = 0.15f;
  int combienContactsSols = 0;
  bool clicked = false;
  bool tropBas = false;
  std::array<SpriteRenderer*, combienScreens> srPersos{};
  int tailleAnimPerso = 4;
  int tailleAnimPersoAiles = 17;
  std::array<float, combienScreens> tempsAnimPerso{};
  std::array<double, combienScreens> tempsPasseeAnimPerso{};
  std::array<int, combienScreens> quelleImageJouePerso{};
  GameObject* persoMort = nullptr;
  PersoMortScript* persoMortScript = nullptr;
  GameObject* pouf = nullptr;
  PoufScript* poufScript = nullptr;
  WeaponScript* weaponScript = nullptr;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(Trigger2D& other) override;
  void OnTriggerExit(Trigger2D& other) override;

  /// Enters play from the intro at height y.
  void Active(float y);
  void Active(int quelScreen);
  void Desactive(int quelScreen);
  void ClickButtonJump();
  void ReleaseButtonJump() { clicked = false; }
  void SetStage(int quelSta, int quelScree);
  void ChargeStage(int quelScree, int quelSta);
  void Ecrase();
  void LanceGameOverToucheEnnemi();
  /// A short shake of the pads at the character's death.
  void SecoueManette();
  void RemoveOneContactSol();
  /// Knocks the character off a step up it met from the side.
  void RateMarche();
  void LancePouf();

  Vec3 GetPosition() const { return vecPosition; }
  bool IsTouchingSol() const { return combienContactsSols > 0; }
  bool IsJumping() const { return vec2velocity.y > 0.0f; }
  float GetVelocityY() const { return vec2velocity.y; }
  int GetLayerOrder(int quelScree) const;
  int GetQuelleImageJoue(int quelScree) const;

  void GestionPhyClassique();
  void GestionPhySurf();
  void GestionPhyAiles();
  void GereLayerOrderClassique(int quelScree);
  void GereLayerOrderSurf(int quelScree);
  void GereAnimClassique(int quelScree);
  void GestionAnimSurf(int quelScree);
  void GereAnimAiles(int quelScree);

 private:
  enum class Mode : unsigned char { Autre, Classique, Surf, Ailes };

  Mode ModeDe(int stage) const;
  static Mode ModeDuTableau(int stage);
  /// Whether a platform just met comes at the character from the side (a step's face).
  bool FaceDevant(const GameObject& sol) const;
  void SetVelocity(Vec2 v);
  void Saute(float vitesse);
  bool Plafond();
  bool FrameTick(int quelScree);
  void Montre(int quelScree, int image);
  void LanceGameOverTropBas();
  void ImpactTropBas();
  void BloquePersoEnGameOver();

  // Looked up once at start-up: a frame change must not build a name.
  std::vector<Mode> modes_;
  /// The step whose face the character is against, until it leaves it.
  const GameObject* faceTouchee_ = nullptr;
  std::vector<std::array<const Sprite*, combienImages>> images_;
};
