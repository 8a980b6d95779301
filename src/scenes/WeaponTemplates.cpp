/*
 * Gives an object one sprite for each of the four world screens and uses that to assemble the
 * projectile: a tagged root with body and box, whose script receives the four sprites.
 */
#include "scenes/WeaponTemplates.h"

#include "core/Tags.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "weapons/ProjectileScript.h"
#include "world/GestionScreensScript.h"

#include <string>

std::array<SpriteRenderer*, 4> AddScreenSprites(GameObject& parent, std::string_view name,
                                                const Sprite* image) {
  // The returned array has four fixed slots, so a change in the number of layers must stop the
  // build here rather than overrun it.
  static_assert(GestionScreensScript::layers.size() == 4);
  std::array<SpriteRenderer*, 4> sprites{};
  for (std::size_t n = 0; n < GestionScreensScript::layers.size(); ++n) {
    const std::string_view layer = GestionScreensScript::layers[n];
    GameObject* child = GameObject::Create(std::string(name) + std::to_string(n), &parent);
    child->SetLayer(layer);
    sprites[n] = child->AddComponent<SpriteRenderer>(image);
    sprites[n]->SetSortingLayer(layer);
  }
  return sprites;
}

Template ProjectileTemplate() {
  return {"Projectile", [](GameObject& root) {
            root.tag = Tags::kProjectile;
            root.AddComponent<Body2D>(Body2D::Type::Kinematic);
            root.AddComponent<BoxTrigger>(Vec2{3.0f, 1.0f});
            const auto sprites =
                AddScreenSprites(root, "Projectile", &Engine::Get().atlas.Get("projectiles/bullet-0"));
            // The sprites are made before the script, so it can be handed all four at once,
            // indexed by screen.
            root.AddComponent<ProjectileScript>()->sr = sprites;
          }};
}
