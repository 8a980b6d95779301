/*
 * Sprays blood drops from a fixed ring of pooled bodies and lets some of them stick to the ground.
 * Active starts a routine that sends small volleys through EnvoiBlood, which overwrites the next
 * slots of the ring. From then on the body type tells the state of a drop: Dynamic while it flies,
 * Kinematic once ToucheSol has accepted a landing. OnFrame reads that type to choose between
 * re-ranking a falling drop and scrolling a stuck one, and hides those that leave the view.
 */
#include "effects/GestionBloodScript.h"

#include "core/GameController.h"
#include "core/Monde.h"
#include "core/ObjectPooler.h"
#include "core/Singleton.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "world/GestionScreensScript.h"

namespace {
// One burst alone throws 5 volleys of 4, so 20 drops.
constexpr int kVolleesParBurst = 5;
constexpr int kGouttesParVollee = 4;
constexpr float kVolleeTemps = 1.0f / 60.0f;

int OrdreVol(float y) {
  if (y >= 1.0f) return 38;
  if (y >= -7.0f) return 88;
  if (y >= -15.0f) return 138;
  return 165;
}

// Each band sits 14 below its counterpart in OrdreVol, for instance 24 against 38, so landed blood
// ranks under flying blood on the same level.
int OrdreSol(float y) {
  if (y >= 1.0f) return 24;
  if (y >= -7.0f) return 74;
  if (y >= -15.0f) return 124;
  return 165;
}

void SetOrdre(SpriteRenderer& sr, int ordre) {
  if (sr.sortingOrder != ordre) sr.sortingOrder = ordre;
}

// Chance 1 in 4.
bool UnSurQuatre(Random& r) { return r.Range(0, 4) == 0; }
}  // namespace

GestionBloodScript::~GestionBloodScript() {
  if (instance == this) instance = nullptr;
}

void GestionBloodScript::OnCreate() { ClaimInstance(instance, this); }

void GestionBloodScript::OnStart() {
  if (instance != this) return;
  const SpritesScript& catalogue = *SpritesScript::instance;
  imagesVol_ = {&catalogue.GetSpriteBlood("blood-0"), &catalogue.GetSpriteBlood("blood-1")};
  imagesSol_ = {&catalogue.GetSpriteBlood("blood-sol-0"), &catalogue.GetSpriteBlood("blood-sol-1")};
  // Kept so that SurScreenAll can compare layers by value instead of looking the name up at each
  // landing.
  layerScreenAll_ = Engine::Get().layers.RenderLayer("ScreenAll");
  for (std::size_t i = 0; i < bloods.size(); ++i) {
    GameObject* g = ObjectPooler::instance->GetPooledObject("Blood");
    g->SetActive(true);
    bloods[i] = g;
    rb2d[i] = g->GetComponent<Body2D>();
    sr[i] = g->GetComponent<SpriteRenderer>();
  }
  for (GameObject* g : bloods) g->SetActive(false);
}

GestionBloodScript::Mort GestionBloodScript::MortDe(MortType mortType) {
  switch (mortType) {
    case MortType::Projectile:
      return Mort::Projectile;
    // A boss bleeds like a bullet kill.
    case MortType::Bullet:
    case MortType::Boss:
      return Mort::Bullet;
    case MortType::Pompe:
      return Mort::Pompe;
    case MortType::Laser:
      return Mort::Laser;
    case MortType::PersoEcrase:
      return Mort::PersoEcrase;
    case MortType::Autre:
      break;
  }
  return Mort::Autre;
}

void GestionBloodScript::Active(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder,
                                MortType mortType) {
  // Restarts the shared count, so a burst still running is prolonged by the new one.
  combienFoisBlood = 0;
  StartRoutine(BloodDifferer(vecPos, quelScree, quelSta, sortingOrder, MortDe(mortType)));
}

void GestionBloodScript::ActivePersoMort(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder,
                                         MortType mortType, Vec2 vecVel) {
  // Not passed along with the other arguments: each volley reads it when it is sent, and only the
  // PersoEcrase case adds it.
  vecVelocityPersoMort = vecVel;
  Active(vecPos, quelScree, quelSta, sortingOrder, mortType);
}

Routine GestionBloodScript::BloodDifferer(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder,
                                          Mort mort) {
  // The count is shared: overlapping bursts all stop once it is reached.
  while (combienFoisBlood < kVolleesParBurst) {
    // The count is tested before the wait, so a burst already waiting still sends its volley. With
    // two bursts at count 4, the first raises it to 5 and stops, then the second raises it to 6
    // and stops.
    co_await Wait{kVolleeTemps};
    ++combienFoisBlood;
    EnvoiBlood(vecPos, quelScree, quelSta, sortingOrder, mort);
  }
}

void GestionBloodScript::EnvoiBlood(Vec2 vecPos, int quelScree, int quelSta, int sortingOrder, Mort mort) {
  Random& r = Engine::Get().random;
  const bool surf = Stages::instance->GetAnimType(quelSta) == Mouvement::Surf;
  for (int k = 0; k < kGouttesParVollee; ++k) {
    // The slot is taken even if its drop is still visible, so heavy bleeding recycles old drops
    // instead of losing new ones.
    const int quel = quelBlood;
    const auto q = static_cast<std::size_t>(quel);
    // ToucheSol needs the screen and stage of origin later, to find the right ground and its
    // width.
    quelScreen[q] = quelScree;
    quelStage[q] = quelSta;
    GameObject* g = bloods[q];
    // A reused slot may still be stuck from its last landing.
    g->SetActive(true);
    if (surf) StartRoutine(FinSurf(quel));
    // Three drops in four stay on the screen of the kill; the fourth goes to ScreenAll and can
    // never stick to the ground.
    const std::string_view layer =
        r.Range(0, 4) != 0 ? GestionScreensScript::layers[static_cast<std::size_t>(quelScree)] : "ScreenAll";
    g->SetLayer(layer);
    sr[q]->SetSortingLayer(layer);
    // Only a starting rank: OnFrame replaces it by height while the drop flies.
    sr[q]->sortingOrder = sortingOrder - 11;
    const float dx = r.Range(-50.0f, 51.0f) / 100.0f;
    const float dy = r.Range(-300.0f, 301.0f) / 100.0f;
    g->transform.SetPosition(Vec3{vecPos.x + dx, vecPos.y + dy, 0.0f});
    // A recycled drop may have been left Kinematic by a landing; it would hang in place and scroll
    // with the ground instead of falling.
    rb2d[q]->SetType(Body2D::Type::Dynamic);

    // A reference into the slot's stored velocity, which is how the Autre case finds the previous
    // throw again.
    Vec2& v = vecVelocity[q];
    switch (mort) {
      case Mort::Projectile:
        // One drop in four may fly as slowly as about -11.5; the others keep to at least 23
        // leftwards.
        v.x = UnSurQuatre(r) ? r.Range(-92.0f, -11.49f) : r.Range(-92.0f, -22.99f);
        v.y = UnSurQuatre(r) ? r.Range(-23.0f, 69.01f) : r.Range(23.0f, 69.01f);
        break;
      case Mort::Bullet:
        v.x = r.Range(-69.0f, -22.99f);
        v.y = r.Range(46.0f, 92.01f);
        break;
      case Mort::Pompe:
        v.x = UnSurQuatre(r) ? r.Range(-92.0f, -22.99f) : r.Range(-92.0f, 22.01f);
        v.y = UnSurQuatre(r) ? r.Range(-23.0f, 118.01f) : r.Range(46.0f, 118.01f);
        break;
      case Mort::Laser:
        v.x = r.Range(-92.0f, 0.01f);
        v.y = r.Range(46.0f, 118.01f);
        break;
      case Mort::PersoEcrase:
        v.x = r.Range(-92.0f, 0.01f) + vecVelocityPersoMort.x;
        v.y = r.Range(23.0f, 69.01f) + vecVelocityPersoMort.y;
        break;
      case Mort::Autre:
        // No throw of its own: the slot keeps the velocity it was last given.
        break;
    }
    rb2d[q]->SetVelocity(v);
    color[q] = Color{r.Range(200.0f, 256.0f) / 255.0f, 0.0f, 0.0f, 1.0f};
    sr[q]->color = color[q];
    sr[q]->sprite = imagesVol_[static_cast<std::size_t>(r.Range(0, 2))];
    quelBlood = quelBlood + 1 >= combienBlood ? 0 : quelBlood + 1;
  }
}

// Waits between 0.12 and 1.2 before hiding the drop.
Routine GestionBloodScript::FinSurf(int quel) {
  // Into the water: gone after a short while, never stuck.
  co_await Wait{Engine::Get().random.Range(12.0f, 120.0f) / 100.0f};
  Desactive(quel);
}

void GestionBloodScript::OnFrame() {
  const Engine& engine = Engine::Get();
  const Variables& v = *Variables::instance;
  const float bordDroit = v.centreEcran + v.largeurEcran / 2.0f;
  // A view 170 wide centred on -17 has its right edge at 68, so drops go at -104, 2 units beyond
  // the left edge at -102.
  const float limiteGauche = bordDroit - v.largeurEcranMax - 2.0f;
  const float d = Monde::ScrollStep(v.solsSpeed, engine.time);
  for (std::size_t q = 0; q < bloods.size(); ++q) {
    GameObject* g = bloods[q];
    if (!g->activeSelf()) continue;
    const Vec3 p = g->transform.position();
    vecPosition[q] = {p.x, p.y};
    if (p.y < -60.0f || p.x < limiteGauche) {
      Desactive(static_cast<int>(q));
      continue;
    }
    // A landed drop has no velocity left, so it is moved by hand at the pace of the ground it lies
    // on.
    if (rb2d[q]->type() == Body2D::Type::Kinematic) {
      vecPosition[q].x -= d;
      g->transform.SetPosition(Vec3{vecPosition[q].x, vecPosition[q].y, p.z});
    } else {
      SetOrdre(*sr[q], OrdreVol(vecPosition[q].y));
    }
  }
}

bool GestionBloodScript::SurScreenAll(int quel) const {
  return bloods[static_cast<std::size_t>(quel)]->layer() == layerScreenAll_;
}

// Decides whether a drop touching the ground stays there. It must be one of the ring, still over
// its own screen, away from the ends of the ground and near one of three known heights; otherwise
// nothing changes and it flies on.
void GestionBloodScript::ToucheSol(const GameObject* blood, const GameObject* sol) {
  int trouve = -1;
  for (int i = 0; i < combienBlood; ++i)
    if (bloods[static_cast<std::size_t>(i)] == blood) trouve = i;
  // Something else tagged as blood must not make the last drop that landed stick again.
  if (trouve < 0) return;
  quiToucheSol = trouve;
  const auto q = static_cast<std::size_t>(quiToucheSol);
  GameObject* g = bloods[q];
  const Vec3 p = g->transform.position();
  const GameController* controller = GameController::instance;
  const int stageIci = controller ? controller->GetSurQuelStage(p.x) : 0;
  const int screenIci = controller ? controller->GetSurQuelScreen(p.x) : 0;
  // Surf stages have no ground to stain, and a drop that has drifted over another screen would be
  // matched against the wrong one.
  if (Stages::instance->GetAnimType(stageIci) == Mouvement::Surf || SurScreenAll(quiToucheSol) ||
      screenIci != quelScreen[q])
    return;
  if (!gestionScreensScript) return;
  solPosition = gestionScreensScript->GetVecPositionDeSol(quelScreen[q], sol);
  const float ligne = solPosition.y + 4.0f;
  const float demi = Stages::instance->GetTailleSol(quelStage[q]).x / 2.0f;
  // Keeps 2 units clear at both ends: on a ground 40 wide, a drop must be within 18 of the centre.
  if (!(p.x > solPosition.x - demi + 2.0f && p.x < solPosition.x + demi - 2.0f)) return;
  const bool niveau = (p.y > 1.0f && p.y < 5.0f && ligne == 3.0f) ||
                      (p.y > -7.0f && p.y < -3.0f && ligne == -5.0f) ||
                      (p.y > -15.0f && p.y < -11.0f && ligne == -13.0f);
  if (!niveau) return;
  Random& r = Engine::Get().random;
  // Marks the drop as landed for OnFrame; the velocity is cleared as well, since a Kinematic body
  // would keep gliding with it.
  rb2d[q]->SetType(Body2D::Type::Kinematic);
  rb2d[q]->SetVelocity({});
  vecPosition[q] = {p.x, ligne - 1.0f + r.Range(0.0f, 21.0f) / 10.0f};
  g->transform.SetPosition(Vec3{vecPosition[q].x, vecPosition[q].y, p.z});
  sr[q]->sprite = imagesSol_[static_cast<std::size_t>(r.Range(0, 2))];
  SetOrdre(*sr[q], OrdreSol(vecPosition[q].y));
}

void GestionBloodScript::Desactive(int quel) { bloods[static_cast<std::size_t>(quel)]->SetActive(false); }
