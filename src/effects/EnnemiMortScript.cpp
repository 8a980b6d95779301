/*
 * Replaces a killed enemy with three flying body pieces. OnCreate looks up the piece sprites of
 * each stage once, so that a death only has to pick from the table. Active records who died and
 * how, then one of two placement methods positions each piece, gives it a velocity and starts its
 * timer. The timers share combienMorceaux, and the last to finish hands the enemy's slot back
 * through Desactive.
 */
#include "effects/EnnemiMortScript.h"

#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "effects/MorceauxMort.h"
#include "enemies/EnnemisScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "world/GestionScreensScript.h"

namespace {
constexpr const char* kSuffixes[EnnemiMortScript::combienPieces] = {"-tete", "-torse", "-jambes"};
constexpr Vec2 kOffsets[EnnemiMortScript::combienPieces] = {{0.0f, -1.0f}, {0.0f, -0.5f}, {0.0f, -0.5f}};
// A stomp squashes the figure: head and torso sit lower than when it stands.
constexpr float kDyEcrase[EnnemiMortScript::combienPieces] = {1.5f, -1.5f, -2.5f};
constexpr float kDyDebout[EnnemiMortScript::combienPieces] = {3.5f, -0.5f, -2.5f};
// The legs start 4 units to the right of the other two pieces.
constexpr Vec2 kSurf[EnnemiMortScript::combienPieces] = {{0.0f, 3.5f}, {0.0f, -0.5f}, {4.0f, -0.5f}};
}  // namespace

void EnnemiMortScript::OnCreate() {
  PrendMorceaux(morceaux, bc2d, rb2d, sr);
  const Stages& stages = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  // One row per stage, so quelStage can index it directly; the rows of skipped stages hold null
  // sprites.
  images_.assign(static_cast<std::size_t>(stages.GetCombien()), {});
  for (int st = 0; st < stages.GetCombien(); ++st) {
    // The opening stages have no enemies, and so no pieces in the sheet.
    if (Stages::IsOuverture(st)) continue;
    const std::string& nom = stages.GetNom(st);
    for (int i = 0; i < combienPieces; ++i)
      images_[static_cast<std::size_t>(st)][static_cast<std::size_t>(i)] =
          &catalogue.GetSpriteEnnemi(nom + kSuffixes[i]);
  }
  gameObject()->SetActive(false);
}

void EnnemiMortScript::Active(EnnemisScript* ennemisScri, int quelEnn, int quelSta, Vec2 vecPos, Vec3 quat,
                              MortType mortTy) {
  ennemisScript = ennemisScri;
  quelEnnemi = quelEnn;
  quelStage = quelSta;
  rotationRecord = quat;
  mortType = mortTy;
  // Has to be set before the placement starts the timers, since each of the three takes one off.
  combienMorceaux = combienPieces;
  // Drawn by the killed enemy's own world screen only.
  const int screen = ennemisScript ? ennemisScript->quelScreen[static_cast<std::size_t>(quelEnnemi)] : 0;
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(screen)];
  for (std::size_t i = 0; i < morceaux.size(); ++i) {
    morceaux[i]->SetLayer(layer);
    sr[i]->SetSortingLayer(layer);
  }
  const Stages& stages = *Stages::instance;
  // Winged enemies fall apart as walking ones do.
  if (stages.GetAnimType(quelStage) == Mouvement::Surf)
    MiseEnPlaceSurf(vecPos);
  else
    MiseEnPlaceClassique(vecPos);
}

void EnnemiMortScript::MiseEnPlaceClassique(Vec2 vecPos) {
  // For an enemy at height 10 the head starts at 11.5 when squashed and at 13.5 otherwise; the
  // legs start at 7.5 either way.
  const float* dy = mortType == MortType::PersoEcrase ? kDyEcrase : kDyDebout;
  for (int i = 0; i < combienPieces; ++i) {
    const auto s = static_cast<std::size_t>(i);
    morceaux[s]->SetActive(true);
    vecTemp = {vecPos.x, vecPos.y + dy[i]};
    morceaux[s]->transform.SetPosition(Vec3{vecTemp.x, vecTemp.y, 0.0f});
    // Velocity falls back on vecTemp for a death without a throw of its own, so this write must
    // stay between the placement and that call. The torso would then leave at (0, -0.5).
    vecTemp = kOffsets[i];
    bc2d[s]->SetOffset(vecTemp);
    Velocity(i);
    // The comparison is exact: only a stored angle of 180 mirrors the piece, so -180 would not.
    Image(i, rotationRecord.y == 180.0f);
    StartRoutine(GestionFinMorceau());
  }
}

void EnnemiMortScript::MiseEnPlaceSurf(Vec2 vecPos) {
  for (int i = 0; i < combienPieces; ++i) {
    const auto s = static_cast<std::size_t>(i);
    morceaux[s]->SetActive(true);
    // Kinematic while placed, so the move is a jump and not a drag through the water.
    rb2d[s]->SetType(Body2D::Type::Kinematic);
    vecTemp = {vecPos.x + kSurf[i].x, vecPos.y + kSurf[i].y};
    morceaux[s]->transform.SetPosition(Vec3{vecTemp.x, vecTemp.y, 0.0f});
    vecTemp = kOffsets[i];
    bc2d[s]->SetOffset(vecTemp);
    Velocity(i);
    // Surfing pieces are mirrored whatever rotationRecord says.
    Image(i, true);
    rb2d[s]->SetType(Body2D::Type::Dynamic);
    StartRoutine(GestionFinMorceau());
  }
}

void EnnemiMortScript::Velocity(int quel) {
  const auto s = static_cast<std::size_t>(quel);
  // The pieces are reused from one death to the next, so any tilt from the last tumble is cleared
  // first.
  morceaux[s]->transform.localEuler = Vec3{};
  Random& r = Engine::Get().random;
  if (mortType == MortType::Projectile) {
    constexpr float kVy[combienPieces] = {28.0f, 14.0f, 7.0f};
    vecTemp = {-34.0f, kVy[quel]};
  } else if (mortType == MortType::Bullet) {
    vecTemp.x = r.Range(-46.0f, 23.0f);
    vecTemp.y = r.Range(46.0f, 92.01f);
  } else if (mortType == MortType::Pompe) {
    // The shotgun blows the pieces forward, the head highest.
    constexpr float kVyMin[combienPieces] = {70.0f, 55.0f, 40.0f};
    vecTemp.x = r.Range(60.0f, 120.0f);
    // The ranges overlap but rise with the piece: legs 40 to 70, torso 55 to 85, head 70 to 100.
    vecTemp.y = r.Range(kVyMin[quel], kVyMin[quel] + 30.0f);
  } else if (mortType == MortType::Laser) {
    vecTemp.x = r.Range(-92.0f, 0.01f);
    vecTemp.y = r.Range(46.0f, 118.01f);
  } else if (mortType == MortType::PersoEcrase) {
    constexpr Vec2 kEcrase[combienPieces] = {{-39.0f, -7.0f}, {-41.0f, 0.0f}, {-43.0f, -7.0f}};
    vecTemp = kEcrase[quel];
  }
  // Any other death keeps the box offset just written, so the piece simply drops.
  rb2d[s]->SetVelocity(vecTemp);
}

void EnnemiMortScript::Image(int quel, bool miroir) {
  const auto s = static_cast<std::size_t>(quel);
  // The at call throws for a stage outside the table built in OnCreate.
  sr[s]->sprite = images_.at(static_cast<std::size_t>(quelStage))[s];
  sr[s]->flipX = miroir;
}

// Waits between 2.0 and 4.0 in steps of 0.1, drawn separately for each piece, so the pieces seldom
// finish together.
Routine EnnemiMortScript::GestionFinMorceau() {
  co_await Wait{static_cast<float>(Engine::Get().random.Range(20, 41)) / 10.0f};
  FinMorceau();
}

void EnnemiMortScript::FinMorceau() {
  // Pieces are not hidden one by one here; nothing happens until the count reaches zero. Without a
  // squad the count still runs down, but no slot is given back.
  if (--combienMorceaux == 0 && ennemisScript) ennemisScript->Desactive(quelEnnemi);
}
