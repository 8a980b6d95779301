/*
 * Fills the table of stages at creation, one call per row. A row has no stored number: its
 * position in stagesList is the stage index used by the getters, so the order of the calls in Init
 * is part of the data. Only the object that wins the instance claim builds the table.
 */
#include "core/Stages.h"

#include "core/Singleton.h"
#include "platform/GameObject.h"

Stages::~Stages() {
  if (instance == this) instance = nullptr;
}

void Stages::OnCreate() {
  // A rejected duplicate stops here and keeps an empty table.
  if (!ClaimInstance(instance, this)) return;
  Init();
}

// Appends without clearing first, so it must run once per object: a second call would leave twenty
// rows, and GetCombien would report 20.
void Stages::Init() {
  // Room for the ten rows below, so the vector does not reallocate while it fills. Raise it when
  // adding a row.
  stagesList.reserve(10);
  // Must stay first, since kIntro is 0; the "continue" row must likewise stay second, at kContinue
  // = 1.
  peupleLevel("intro", 0, "classique", "gun", {4.5f, 0.5f}, "bullet", 0, "bullet", "platCollé", {40.0f, 8.0f},
              "solNormal", 0, false, "trou", "classique", {7.0f, 2.0f}, 0.0f);
  peupleLevel("continue", 0, "classique", "gun", {4.5f, 0.5f}, "bullet", 0, "bullet", "platCollé",
              {40.0f, 8.0f}, "solNormalFront", 0, false, "trou", "classique", {7.0f, 2.0f}, 0.0f);
  // Index 2, which is kPremierJouable: from this row on IsOuverture returns false. A new playable
  // stage goes after this point; inserting one earlier would shift the two opening rows or push
  // this one off its index.
  peupleLevel("collines0", 0, "classique", "pompe", {4.0f, -0.5f}, "pompe", 0, "aucun", "aléatoireCollé",
              {40.0f, 15.0f}, "solNormal", 0, true, "trou", "classique", {9.0f, 2.0f}, 0.0f);
  peupleLevel("ville0", 0, "classique", "laser", {3.5f, -0.5f}, "laser", 0, "laser", "aléatoireCollé",
              {40.0f, 17.0f}, "solNormal", 0, false, "trou", "classique", {7.0f, 2.0f}, 0.0f);
  peupleLevel("eglise0", 0, "classique", "mitrailleuse", {5.0f, 0.0f}, "bullet", 0, "bullet",
              "aléatoireCollé", {40.0f, 24.0f}, "solNormalFront", 2, true, "trou", "classique", {7.0f, 2.0f},
              0.0f);
  peupleLevel("surf0", 1, "surf", "gun", {5.5f, 0.5f}, "bullet", 0, "bullet", "basColléSurf", {40.0f, 8.0f},
              "pasDeSol", 0, false, "eauSurf", "surf", {0.0f, 2.0f}, 0.0f);
  peupleLevel("cave0", 2, "classique", "os", {3.5f, 0.5f}, "projectile", 3, "fumee", "aléatoireSaut",
              {40.0f, 5.0f}, "solLimite", 0, true, "lave", "classique", {7.0f, 2.0f}, 0.0f);
  peupleLevel("circus", 1, "classique", "gun", {4.5f, 0.5f}, "bullet", 0, "bullet", "aléatoireSaut",
              {40.0f, 5.0f}, "solNormal", 0, false, "trou", "classique", {7.0f, 2.0f}, 0.0f);
  // The one row whose two movement words differ: "ailes" for the character, "surf" for the
  // enemies.
  peupleLevel("woods", 1, "ailes", "bouleFeu", {3.5f, 0.5f}, "projectile", 2, "fumee", "queBasCollé",
              {40.0f, 8.0f}, "solNormal", 0, false, "trou", "surf", {7.0f, 2.0f}, 0.0f);
  // Index 9, the last row. It carries the same weapon as "ville0" at index 3 but names its own
  // impact, "laserSquid" in place of "laser".
  peupleLevel("squid", 1, "classique", "laser", {3.5f, -0.5f}, "laser", 0, "laserSquid", "aléatoireSaut",
              {40.0f, 5.0f}, "solLimiteFront", 0, false, "trou", "classique", {7.0f, 2.0f}, 0.0f);
}

void Stages::peupleLevel(const char* nm, int difficul, const char* animTy, const char* weaponTy, Vec2 posWeap,
                         const char* weaponCat, int tailleAnimProjectil, const char* impactTy,
                         const char* solTy, Vec2 tailleSo, const char* solDec, int tailleAnimSo,
                         bool solPeutFli, const char* basTy, const char* ennemiDeplace, Vec2 ombreTail,
                         float ombrePos) {
  stagesList.push_back(Stage{nm, difficul, animTy, weaponTy, posWeap, weaponCat, tailleAnimProjectil,
                             impactTy, solTy, tailleSo, solDec, tailleAnimSo, solPeutFli, basTy,
                             ennemiDeplace, ombreTail, ombrePos});
}
