/*
 * Describes pooled objects as templates: a name plus a function that adds components and children
 * to the root it is given. The effect templates stand alone, while EnnemiAvecMortTemplate wraps an
 * existing template, running its build first and then extending the result. Sprites are looked up
 * in the engine's atlas when a build runs, not when the template is made.
 */
#include "scenes/EffectTemplates.h"

#include "core/Tags.h"
#include "effects/EnnemiMortScript.h"
#include "effects/ImpactScript.h"
#include "enemies/EnnemiScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "world/GestionScreensScript.h"

#include <array>
#include <string>
#include <utility>

namespace {
// In front of every platform row, so the pieces fly over the whole world.
constexpr int kOrdreMorceaux = 170;
// Must not be 0, which means no group and would let the drops of one burst meet each other.
constexpr int kBloodGroup = 1;
}  // namespace

Template ImpactTemplate() {
  return {"Impact", [](GameObject& root) {
            const Sprite* image = &Engine::Get().atlas.Get("impacts/bullet-0");
            // Room for four: layers must not hold more entries, since n indexes both.
            std::array<SpriteRenderer*, 4> sprites{};
            for (std::size_t n = 0; n < GestionScreensScript::layers.size(); ++n) {
              const std::string_view layer = GestionScreensScript::layers[n];
              GameObject* child = GameObject::Create("Impact" + std::to_string(n), &root);
              child->SetLayer(layer);
              sprites[n] = child->AddComponent<SpriteRenderer>(image);
              sprites[n]->SetSortingLayer(layer);
            }
            root.AddComponent<ImpactScript>()->sr = sprites;
          }};
}

Template EclatTemplate() {
  return {"Eclat", [](GameObject& root) {
            root.AddComponent<Body2D>(Body2D::Type::Dynamic)->SetConstraints(Body2D::FreezeRotation);
            root.AddComponent<SpriteRenderer>(&Engine::Get().atlas.Get("scene/eclat"));
          }};
}

Template BloodTemplate() {
  return {"Blood", [](GameObject& root) {
            root.tag = Tags::kBlood;
            root.AddComponent<Body2D>(Body2D::Type::Dynamic)->SetConstraints(Body2D::FreezeRotation);
            // Small: drops of one burst that overlap are contacts the physics has to track.
            // Drops only ever need to meet platforms, never each other.
            root.AddComponent<BoxTrigger>(Vec2{0.2f, 0.2f})->group = kBloodGroup;
            root.AddComponent<SpriteRenderer>(&Engine::Get().atlas.Get("blood/blood-0"));
          }};
}

Template EnnemiAvecMortTemplate(Template ennemi) {
  // The old build is moved into the new closure before the field is overwritten, so the wrapper
  // owns the function it calls.
  auto build = std::move(ennemi.build);
  ennemi.build = [build = std::move(build)](GameObject& root) {
    build(root);
    // Valid only after the wrapped build, which must have added an EnnemiScript and set its mort.
    GameObject* mort = root.GetComponent<EnnemiScript>()->mort;
    std::array<GameObject*, EnnemiMortScript::combienPieces> morceaux{};
    std::size_t n = 0;
    // combienPieces must be at least three, since each name fills the next slot of morceaux.
    for (const char* nom : {"Tete", "Torse", "Jambes"}) {
      GameObject* morceau = GameObject::Create(nom, mort);
      morceau->AddComponent<Body2D>(Body2D::Type::Dynamic);
      morceau->AddComponent<BoxTrigger>(Vec2{3.0f, 2.0f});
      morceau->AddComponent<SpriteRenderer>()->sortingOrder = kOrdreMorceaux;
      morceau->SetActive(false);
      morceaux[n++] = morceau;
    }
    mort->AddComponent<EnnemiMortScript>()->morceaux = morceaux;
    // Comes last, so the pieces are already handed over when this switches the object on.
    mort->SetActive(true);
  };
  return ennemi;
}
