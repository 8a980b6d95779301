#pragma once

#include "core/DefinitionArme.h"
#include "core/StageKinds.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <optional>
#include <string>
#include <vector>

/// The fixed table of the ten stages: every stage-dependent parameter of the game, addressed by
/// stage index. Built once at start-up; it lives on the global state's object.
class Stages final : public Behaviour {
 public:
  /// The opening stage of a new run, and the one after a continue; the stage draw deals the
  /// stages from kPremierJouable on.
  static constexpr int kIntro = 0;
  static constexpr int kContinue = 1;
  static constexpr int kPremierJouable = 2;

  /// One row of the table. The weapon's category and projectile come with its definition.
  struct Stage {
    std::string nom;
    int difficulte = 0;
    Mouvement animType = Mouvement::Classique;
    ArmeType weaponType = ArmeType::Gun;
    Vec2 posWeapon;
    /// Set where the stage colours its hits otherwise than its weapon does.
    std::optional<ImpactType> impactType{};
    SolType solType = SolType::PlatColle;
    Vec2 tailleSol;
    SolDeco solDeco = SolDeco::SolNormal;
    int tailleAnimSol = 0;
    bool solPeutFlip = false;
    BasType basType = BasType::Trou;
    Mouvement ennemiDeplacement = Mouvement::Classique;
    Vec2 ombreTaille;
    float ombrePosX = 0.0f;
    Special special = Special::Aucun;
    /// A boss stage: no squad of its own.
    bool boss = false;
  };

  static inline Stages* instance = nullptr;
  std::vector<Stage> stagesList;

  ~Stages() override;
  void OnCreate() override;

  void Init();

  int GetCombien() const { return static_cast<int>(stagesList.size()); }
  const std::string& GetNom(int quelStage) const { return Row(quelStage).nom; }
  int GetDifficulte(int quelStage) const { return Row(quelStage).difficulte; }
  Mouvement GetAnimType(int quelStage) const { return Row(quelStage).animType; }
  ArmeType GetWeaponType(int quelStage) const { return Row(quelStage).weaponType; }
  const DefinitionArme& GetArme(int quelStage) const { return DefinitionDe(GetWeaponType(quelStage)); }
  Vec2 GetPosWeapon(int quelStage) const { return Row(quelStage).posWeapon; }
  ArmeCategorie GetWeaponCategorie(int quelStage) const { return GetArme(quelStage).categorie; }
  int GetTailleAnimProjectile(int quelStage) const { return GetArme(quelStage).tailleAnimProjectile; }
  ImpactType GetImpactType(int quelStage) const {
    return Row(quelStage).impactType.value_or(GetArme(quelStage).impact);
  }
  SolType GetSolType(int quelStage) const { return Row(quelStage).solType; }
  Vec2 GetTailleSol(int quelStage) const { return Row(quelStage).tailleSol; }
  SolDeco GetSolDeco(int quelStage) const { return Row(quelStage).solDeco; }
  int GetTailleAnimSol(int quelStage) const { return Row(quelStage).tailleAnimSol; }
  bool IsSolPeutFlip(int quelStage) const { return Row(quelStage).solPeutFlip; }
  BasType GetBasType(int quelStage) const { return Row(quelStage).basType; }
  Mouvement GetEnnemiDeplacement(int quelStage) const { return Row(quelStage).ennemiDeplacement; }
  Vec2 GetOmbreTaille(int quelStage) const { return Row(quelStage).ombreTaille; }
  float GetOmbrePosX(int quelStage) const { return Row(quelStage).ombrePosX; }
  Special GetSpecial(int quelStage) const { return Row(quelStage).special; }
  bool IsBoss(int quelStage) const { return Row(quelStage).boss; }
  /// The opening stages carry no enemies.
  static bool IsOuverture(int quelStage) { return quelStage < kPremierJouable; }
  /// The stage whose art a stage shows: the continue stage wears the intro's.
  static int StageDeLArt(int quelStage) { return quelStage == kContinue ? kIntro : quelStage; }

 private:
  // An index outside the table is the caller's error; at() turns it into an exception, not a stray read.
  const Stage& Row(int quelStage) const { return stagesList.at(static_cast<std::size_t>(quelStage)); }
};
