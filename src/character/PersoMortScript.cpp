/*
 * Looks up the sprites of three body pieces for each stage, then throws the pieces when the
 * character dies. OnCreate builds the image table, which Active indexes by stage and then by
 * piece. The rows of kMorceaux, the component arrays and the images all share one piece order.
 */
#include "character/PersoMortScript.h"

#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "effects/MorceauxMort.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"

namespace {
// dy is the piece's height relative to the character, offset shifts its trigger box, and suffixe
// completes the stage name into a sprite name.
struct Morceau {
  float dy;
  Vec2 offset;
  float vyMin, vyMax;
  const char* suffixe;
};
// Laid at these heights the three pieces rebuild the standing figure.
constexpr Morceau kMorceaux[PersoMortScript::combienMorceaux] = {
    {3.5f, {0.0f, -1.0f}, 22.0f, 46.0f, "-tete"},
    {-0.5f, {0.0f, -0.5f}, 10.0f, 26.0f, "-torse"},
    {-2.5f, {0.0f, -0.5f}, 0.0f, 14.0f, "-jambes"},
};
// The sideways kick is at most zero, so it only pushes pieces to the left.
constexpr float kVxMin = -11.5f;
constexpr float kVxMax = 0.0f;
}  // namespace

void PersoMortScript::OnCreate() {
  PrendMorceaux(morceaux, bc2d, rb2d, sr);
  const Stages& stages = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  images_.assign(static_cast<std::size_t>(stages.GetCombien()), {});
  for (int st = 0; st < stages.GetCombien(); ++st)
    for (int i = 0; i < combienMorceaux; ++i)
      images_[static_cast<std::size_t>(st)][static_cast<std::size_t>(i)] =
          &catalogue.GetSpritePerso(stages.GetNom(st) + kMorceaux[i].suffixe);
  // Active wakes the pieces but not this object, so the caller must activate it as well.
  gameObject()->SetActive(false);
}

void PersoMortScript::Active(int quelStage, Vec2 position, Vec2 velocity) {
  // Off the character, so the falling body it leaves behind does not drag the pieces along.
  if (gameObject()->parent()) gameObject()->SetParent(nullptr, true);
  for (int i = 0; i < combienMorceaux; ++i) {
    const auto s = static_cast<std::size_t>(i);
    morceaux[s]->SetActive(true);
    morceaux[s]->transform.SetPosition(Vec3{position.x, position.y + kMorceaux[i].dy, 0.0f});
    bc2d[s]->SetOffset(kMorceaux[i].offset);
    Velocity(i, velocity);
    sr[s]->sprite = images_[static_cast<std::size_t>(quelStage)][s];
    sr[s]->SetEnabled(true);
  }
}

// Stands the piece upright, then adds a random kick to the inherited speed: with the character
// falling at -20, the head leaves at between 2 and 26.
void PersoMortScript::Velocity(int quel, Vec2 velocity) {
  const auto s = static_cast<std::size_t>(quel);
  morceaux[s]->transform.localEuler = Vec3{};
  Random& random = Engine::Get().random;
  vecTemp.x = random.Range(kVxMin, kVxMax);
  vecTemp.y = random.Range(kMorceaux[quel].vyMin, kMorceaux[quel].vyMax);
  rb2d[s]->SetVelocity({vecTemp.x + velocity.x, vecTemp.y + velocity.y});
}
