/*
 * Throws short-lived sparks from a fixed ring of shards taken once from the pool. Active fills the
 * slot at quelEclat, giving it a layer, velocity, colour and lifetime by type, then moves the
 * index on. OnPhysics counts each lifetime down and hides the shard, which frees its slot for the
 * next pass round the ring.
 */
#include "effects/EclatsScript.h"

#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/Singleton.h"
#include "platform/Body2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "world/GestionScreensScript.h"

namespace {
constexpr Color kBlanc{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kJauneLaser{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr Color kJauneSquid{1.0f, 246.0f / 255.0f, 146.0f / 255.0f, 1.0f};

int OrdreEclat(float y) {
  if (y >= 3.0f) return 40;
  if (y >= -5.0f) return 90;
  if (y >= -13.0f) return 140;
  return 165;
}

int SurQuelScreen(float x) {
  return GameController::instance ? GameController::instance->GetSurQuelScreen(x) : 0;
}
}  // namespace

EclatsScript::~EclatsScript() {
  if (instance == this) instance = nullptr;
}

void EclatsScript::OnCreate() { ClaimInstance(instance, this); }

void EclatsScript::OnStart() {
  if (instance != this) return;
  for (std::size_t i = 0; i < eclats.size(); ++i) {
    // Shards stay active until the whole ring is taken; a pool that hands out inactive objects
    // could otherwise give the same one twice.
    GameObject* g = ObjectPooler::instance->GetPooledObject("Eclat");
    g->SetActive(true);
    eclats[i] = g;
    rb2d[i] = g->GetComponent<Body2D>();
    sr[i] = g->GetComponent<SpriteRenderer>();
  }
  for (GameObject* g : eclats) g->SetActive(false);
}

void EclatsScript::Active(Eclat type, Vec2 vecPosition) {
  const auto q = static_cast<std::size_t>(quelEclat);
  // A dropped request leaves quelEclat where it is, so the next call tries this same slot again.
  if (eclats[q]->activeSelf()) return;
  GameObject* g = eclats[q];
  g->SetActive(true);
  g->transform.SetPosition(Vec3{vecPosition.x, vecPosition.y, 0.0f});
  const std::string_view layer =
      GestionScreensScript::layers[static_cast<std::size_t>(SurQuelScreen(vecPosition.x))];
  g->SetLayer(layer);
  sr[q]->SetSortingLayer(layer);

  Random& r = Engine::Get().random;
  if (type == Eclat::Laser || type == Eclat::LaserSquid) {
    GereLayerOrder(quelEclat, vecPosition);
    // Range leaves out its upper bound for integers, so the spark goes down at 50 to 80 or up at
    // 50 to 80, never slowly.
    const float vy =
        r.Range(0, 2) == 0 ? static_cast<float>(r.Range(-80, -49)) : static_cast<float>(r.Range(50, 81));
    vecVelocity[q] = {static_cast<float>(r.Range(-80, 11)), vy};
    if (r.Range(0, 2) == 0)
      color[q] = kBlanc;
    else
      color[q] = type == Eclat::Laser ? kJauneLaser : kJauneSquid;
    // Lasts 6 to 8 physics steps, against 10 for the other types.
    timeFin[q] = r.Range(6, 9);
  } else if (type == Eclat::Feu) {
    GereLayerOrder(quelEclat, vecPosition);
    vecVelocity[q] = {20.0f, 0.0f};
    color[q] = Color{1.0f, r.Range(0, 2) == 0 ? 0.5f : 1.0f, 0.0f, 1.0f};
    timeFin[q] = 10;
  } else {
    vecVelocity[q] = {static_cast<float>(r.Range(-80, 31)), static_cast<float>(r.Range(50, 81))};
    color[q] = kBlanc;
    timeFin[q] = 10;
  }
  rb2d[q]->SetVelocity(vecVelocity[q]);
  sr[q]->color = color[q];
  quelEclat = quelEclat + 1 >= combienEclats ? 0 : quelEclat + 1;
}

void EclatsScript::GereLayerOrder(int quel, Vec2 vecPosition) {
  SpriteRenderer* s = sr[static_cast<std::size_t>(quel)];
  const int ordre = OrdreEclat(vecPosition.y);
  if (s->sortingOrder != ordre) s->sortingOrder = ordre;
}

void EclatsScript::OnPhysics() {
  for (std::size_t i = 0; i < eclats.size(); ++i) {
    if (!eclats[i]->activeSelf()) continue;
    // A count of 10 reaches 0 on the tenth step, and the shard is hidden in that same step.
    if (--timeFin[i] < 1) eclats[i]->SetActive(false);
  }
}
