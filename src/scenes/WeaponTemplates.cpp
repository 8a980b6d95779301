#include "scenes/WeaponTemplates.h"

#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "weapons/ProjectileScript.h"
#include "world/GestionScreensScript.h"

#include <string>

void AddScreenSprites(GameObject& parent, std::string_view name, const Sprite* image) {
  for (std::size_t n = 0; n < GestionScreensScript::layers.size(); ++n) {
    const std::string_view layer = GestionScreensScript::layers[n];
    GameObject* child = GameObject::Create(std::string(name) + std::to_string(n), &parent);
    child->SetLayer(layer);
    child->AddComponent<SpriteRenderer>(image)->SetSortingLayer(layer);
  }
}

Template ProjectileTemplate() {
  return {"Projectile", [](GameObject& root) {
            root.tag = "Projectile";
            root.AddComponent<Body2D>(Body2D::Type::Kinematic);
            root.AddComponent<BoxTrigger>(Vec2{3.0f, 1.0f});
            AddScreenSprites(root, "Projectile", &Engine::Get().atlas.Get("projectiles/bullet-0"));
            root.AddComponent<ProjectileScript>();
          }};
}
