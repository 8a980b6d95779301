#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <string>
#include <vector>

/// The fixed table of the ten stages: every stage-dependent parameter of the game, addressed by
/// stage index. Built once at start-up; it lives on the global state's object.
class Stages final : public Behaviour {
 public:
  /// One row of the table.
  struct Stage {
    std::string nom;
    int difficulte = 0;
    std::string animType;
    std::string weaponType;
    Vec2 posWeapon;
    std::string weaponCategorie;
    int tailleAnimProjectile = 0;
    std::string impactType;
    std::string solType;
    Vec2 tailleSol;
    std::string solDeco;
    int tailleAnimSol = 0;
    bool solPeutFlip = false;
    std::string basType;
    std::string ennemiDeplacement;
    Vec2 ombreTaille;
    float ombrePosX = 0.0f;
  };

  static inline Stages* instance = nullptr;
  std::vector<Stage> stagesList;

  ~Stages() override;
  void OnCreate() override;

  void Init();
  void peupleLevel(const char* nm, int difficul, const char* animTy, const char* weaponTy, Vec2 posWeap,
                   const char* weaponCat, int tailleAnimProjectil, const char* impactTy, const char* solTy,
                   Vec2 tailleSo, const char* solDec, int tailleAnimSo, bool solPeutFli, const char* basTy,
                   const char* ennemiDeplace, Vec2 ombreTail, float ombrePos);

  int GetCombien() const { return static_cast<int>(stagesList.size()); }
  const std::string& GetNom(int quelStage) const { return Row(quelStage).nom; }
  int GetDifficulte(int quelStage) const { return Row(quelStage).difficulte; }
  const std::string& GetAnimType(int quelStage) const { return Row(quelStage).animType; }
  const std::string& GetWeaponType(int quelStage) const { return Row(quelStage).weaponType; }
  Vec2 GetPosWeapon(int quelStage) const { return Row(quelStage).posWeapon; }
  const std::string& GetWeaponCategorie(int quelStage) const { return Row(quelStage).weaponCategorie; }
  int GetTailleAnimProjectile(int quelStage) const { return Row(quelStage).tailleAnimProjectile; }
  const std::string& GetImpactType(int quelStage) const { return Row(quelStage).impactType; }
  const std::string& GetSolType(int quelStage) const { return Row(quelStage).solType; }
  Vec2 GetTailleSol(int quelStage) const { return Row(quelStage).tailleSol; }
  const std::string& GetSolDeco(int quelStage) const { return Row(quelStage).solDeco; }
  int GetTailleAnimSol(int quelStage) const { return Row(quelStage).tailleAnimSol; }
  bool IsSolPeutFlip(int quelStage) const { return Row(quelStage).solPeutFlip; }
  const std::string& GetBasType(int quelStage) const { return Row(quelStage).basType; }
  const std::string& GetEnnemiDeplacement(int quelStage) const { return Row(quelStage).ennemiDeplacement; }
  Vec2 GetOmbreTaille(int quelStage) const { return Row(quelStage).ombreTaille; }
  float GetOmbrePosX(int quelStage) const { return Row(quelStage).ombrePosX; }

 private:
  // An index outside the table is the caller's error; at() turns it into an exception, not a stray read.
  const Stage& Row(int quelStage) const { return stagesList.at(static_cast<std::size_t>(quelStage)); }
};
