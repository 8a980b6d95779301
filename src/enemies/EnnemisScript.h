#pragma once

#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Body2D;
class EnnemiMortScript;
class EnnemiScript;
class GameObject;
class GestionBloodScript;
class PersoScript;
class ProjectilesScript;
class WeaponScript;
struct Sprite;

/// Every enemy of the game: one slot per platform per world screen, placed when its platform is
/// offered, walked or bobbed by its stage's rule, harmless where its screen is not shown.
class EnnemisScript final : public Behaviour {
 public:
  static constexpr float largeurSprite = 20.0f;
  static constexpr float largeurOmbre = 7.0f;

  static inline EnnemisScript* instance = nullptr;
  std::vector<GameObject*> ennemis;
  std::vector<EnnemiScript*> ennemiScripts;
  std::vector<int> quelStage;
  std::vector<int> quelScreen;
  std::vector<GameObject*> vivant;
  std::vector<Body2D*> rb2d;
  std::vector<Vec2> vecPosition;
  std::vector<Vec2> vecPos1;
  std::vector<Vec2> vecPos2;
  /// Facing as Euler angles: y is 180 facing left, 0 facing right.
  std::vector<Vec3> quat;
  std::vector<float> velocity;
  std::vector<float> tempsTrajet;
  std::vector<float> vitesseMax;
  std::vector<std::string> sens;
  std::vector<int> tailleAnim;
  std::vector<int> quelleImageJoue;
  std::vector<float> tempsAnim;
  std::vector<double> tempsPasseeAnim;
  std::vector<GameObject*> mort;
  std::vector<EnnemiMortScript*> ennemiMortScripts;
  ProjectilesScript* projectilesScript = nullptr;
  GestionBloodScript* gestionBloodScript = nullptr;
  PersoScript* persoScript = nullptr;
  WeaponScript* weaponScript = nullptr;

  ~EnnemisScript() override;
  void OnCreate() override;
  /// Takes every slot's enemy from the pool; runs before the first stage is loaded.
  void OnStart() override;
  void OnFrame() override;

  void Active(int quelSta, int quelScree, int quelEnnemi, Vec2 vecPos);
  void DesactiveEnnemi(int quel);
  void Desactive(int quel);
  void TropDerriere(int quel) { Desactive(quel); }
  void FinMort(int quel) { Desactive(quel); }

  void MisEnPlaceClassique(int quelEnnemi);
  void MiseEnPlaceSurf(int quelEnnemi);
  void GestionClassique(int quel);
  void GestionSurf(int quel);
  void GestionVisibleOuPas(int quel);
  void GestionLayerOrder(int quel);

  /// The character touched a live enemy: a stamp from above kills it, any other touch ends the run.
  void PersoTouche(int quel, GameObject* perso);
  /// A projectile reached the enemy: a fireball kills and flies on, any other stops there.
  void ProjectileTouche(int quel, GameObject* projectile);
  /// The laser beam or the shotgun blast reached it; the object's name is the death type.
  void BoomTouche(int quel, GameObject* boom);
  void LancementMort(int quel, MortType mortType);

  /// Kills of this scene load, by death type, for the run report.
  /// Kills counted by death type, in MortType order.
  std::array<int, NomsDe<MortType>::noms.size()> killsParType{};

 private:
  enum class Deplacement : std::uint8_t { Aucun, Classique, Surf };
  // What a stage's enemies need each frame, read from the table and the catalogue once.
  struct StageEnnemis {
    bool sansEnnemi = true;
    Deplacement deplacement = Deplacement::Aucun;
    float largeurSol = 0.0f;
    std::vector<const Sprite*> marche;
  };

  const StageEnnemis& StageDe(int quel) const;
  void Anime(int quel, bool allerRetour);
  void Oriente(int quel, bool versGauche);
  void Pose(int quel);
  int GetSurQuelScreen(float ouX) const;
  bool Touchable(int quel) const;

  std::vector<StageEnnemis> stages_;
};
