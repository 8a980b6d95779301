#include "world/BandesNoiresScript.h"

#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <cstdio>

namespace {
// Just above 22:9, so a 22:9 screen computed in floats does not get a sliver of a bar.
constexpr float kRatioBandeCote = 2.4455557f;
constexpr float kRatioMax = 3.1111112f;
// Not 4/3: a 4:3 screen computed in floats must not get bars.
constexpr float kRatioBandesHautBas = 1.33f;
}  // namespace

void BandesNoiresScript::OnStart() {
  const Variables& v = *Variables::instance;
  const float r = v.largeurEcran / v.hauteurEcran;
  GameObject* self = gameObject();
  const Transform* parent = self->transform.parent();
  const Vec3 pp = parent ? parent->position() : Vec3{};
  const float s = parent ? parent->gameObject()->transform.localScale.x : 1.0f;
  if (r > kRatioBandeCote) {
    if (r > kRatioMax) {
      // The game cannot lay out a view this wide; say so rather than vanish.
      std::fprintf(stderr, "the screen is wider than 28:9 (%dx%d); the game quits\n",
                   Engine::Get().screenWidth(), Engine::Get().screenHeight());
      Engine::Get().Quit();
    }
    GameObject* bande = bandes[0];
    bande->SetActive(true);
    const float w = v.largeurEcran + hauteurScreen * -22.0f / 9.0f;
    bande->transform.localScale = {w, v.hauteurEcran, 1.0f};
    bande->transform.SetPosition(Vec3{pp.x - v.largeurEcran * 0.5f * s + w * 0.5f * s, pp.y, 0.0f});
  } else if (r < kRatioBandesHautBas) {
    const float b = v.hauteurEcran + largeurScreen * -3.0f * 0.25f;
    for (GameObject* bande : bandes) {
      bande->SetActive(true);
      bande->transform.localScale = {v.largeurEcran, b * 0.5f, 1.0f};
    }
    bandes[0]->transform.SetPosition(Vec3{pp.x, pp.y + v.hauteurEcran * s * 0.5f - b * s * 0.25f, 1.0f});
    bandes[1]->transform.SetPosition(Vec3{pp.x, pp.y - v.hauteurEcran * s * 0.5f + b * s * 0.25f, 1.0f});
  } else {
    self->SetActive(false);
    GameObject::Destroy(self);
  }
}
