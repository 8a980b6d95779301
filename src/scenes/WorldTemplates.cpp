/*
 * Builds the pieces of a stage: pooled platforms, enemies and decorations as templates, the fixed
 * parts as plain functions. Each template pairs a name with a lambda that adds children and
 * components to the root it receives; where the root has a script, pointers to those parts are
 * stored in it. For the fixed parts, a world screen's number picks the layer and the camera depth
 * and is passed on to both backgrounds.
 */
#include "scenes/WorldTemplates.h"

#include "core/SpritesScript.h"
#include "core/Tags.h"
#include "enemies/EnnemiContactMortScript.h"
#include "enemies/EnnemiScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "ground/SolContactScript.h"
#include "ground/SolSpritesScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiImage.h"
#include "world/BandesNoiresScript.h"
#include "world/CameraScreenScript.h"
#include "world/GestionScreensScript.h"

#include <string>
#include <vector>

// Two triggers on separate objects carry different tags, so a contact can tell the 40 by 8
// platform from the thin strip above it.
Template SolTemplate() {
  return {"Sol", [](GameObject& root) {
            root.tag = Tags::kPasSol;
            root.AddComponent<BoxTrigger>(Vec2{40.0f, 8.0f});
            auto* script = root.AddComponent<SolContactScript>();
            // Tall enough to be crossed by a character running, riding or flying over the platform.
            GameObject* contact = GameObject::Create("ContactSol", &root);
            contact->tag = Tags::kContactSol;
            // The strip spans y 4 to 80 (42 minus and plus half of 76), starting at the box's top
            // edge, half of 8.
            contact->transform.localPosition = {0.0f, 42.0f, 0.0f};
            contact->AddComponent<BoxTrigger>(Vec2{1.0f, 76.0f});
            script->contactSol = contact;
            GameObject* sprites = GameObject::Create("Sprites", &root);
            auto* back = GameObject::Create("SolBack", sprites)->AddComponent<SpriteRenderer>();
            auto* front = GameObject::Create("SolFront", sprites)->AddComponent<SpriteRenderer>();
            auto* solSprites = sprites->AddComponent<SolSpritesScript>();
            solSprites->srSolBack = back;
            solSprites->srSolFront = front;
            script->solSpritesScript = solSprites;
            GameObject* ombre = GameObject::Create("Ombre", &root);
            solSprites->srOmbrePerso =
                ombre->AddComponent<SpriteRenderer>(&Engine::Get().atlas.Get("scene/ombre"));
            ombre->SetActive(false);
          }};
}

// Body, trigger and sprite hang under Vivant rather than the root, so the living part can be
// switched off while the root and Mort stay usable.
Template EnnemiTemplate() {
  return {"Ennemi", [](GameObject& root) {
            auto* script = root.AddComponent<EnnemiScript>();
            GameObject* vivant = GameObject::Create("Vivant", &root);
            vivant->tag = Tags::kPasEnnemi;
            vivant->AddComponent<Body2D>(Body2D::Type::Kinematic)->SetConstraints(Body2D::FreezeRotation);
            // From the feet, 4 below the reference point, to the top of the head.
            vivant->AddComponent<BoxTrigger>(Vec2{5.0f, 10.0f})->SetOffset({0.0f, 1.0f});
            vivant->AddComponent<EnnemiContactMortScript>();
            script->vivant = vivant;
            script->sr = GameObject::Create("Sprite", vivant)->AddComponent<SpriteRenderer>();
            script->mort = GameObject::Create("Mort", &root);
            script->mort->SetActive(false);
          }};
}

Template SpecialTemplate() {
  return {"Special", [](GameObject& root) { root.AddComponent<SpriteRenderer>(); }};
}

// Appends without clearing, so a second call on the same catalogue would list each sprite twice.
// The catalogue stores bare pointers and owns no sprite.
void FillSpriteSheets(SpritesScript& sprites, const SpriteAtlas& atlas) {
  // The closing slash in each prefix keeps out a folder whose name merely begins alike.
  auto sheet = [&](std::vector<const Sprite*>& into, const char* folder) {
    for (const Sprite* s : atlas.WithPrefix(folder)) into.push_back(s);
  };
  sheet(sprites.spritesFonds, "fonds/");
  sheet(sprites.spritesMilieux, "milieux/");
  sheet(sprites.spritesSols, "sols/");
  sheet(sprites.spritesSpeciaux, "speciaux/");
  sheet(sprites.spritesPersos, "persos/");
  sheet(sprites.spritesPouf, "pouf/");
  sheet(sprites.spritesWeapons, "weapons/");
  sheet(sprites.spritesProjectiles, "projectiles/");
  sheet(sprites.spritesImpacts, "impacts/");
  sheet(sprites.spritesEnnemis, "ennemis/");
  sheet(sprites.spritesBlood, "blood/");
}

// Overwrites all four entries of tiles, which AddCouche then copies into the layer's behaviour.
// The tiles get no image or position here.
GameObject* CoucheObject(GameObject* screen, const char* name, std::string_view layer, int order,
                         std::array<SpriteRenderer*, 4>& tiles) {
  GameObject* g = GameObject::Create(name, screen);
  g->SetLayer(layer);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    GameObject* tile = GameObject::Create("Tuile" + std::to_string(i), g);
    tile->SetLayer(layer);
    auto* sr = tile->AddComponent<SpriteRenderer>();
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
    tiles[i] = sr;
  }
  return g;
}

void BuildBandesNoires(GameObject* ui) {
  const Engine& engine = Engine::Get();
  GameObject* bandes = GameObject::Create("BandesNoires", ui);
  std::array<GameObject*, 2> barres{};
  for (std::size_t i = 0; i < barres.size(); ++i) {
    GameObject* bande = GameObject::Create("BandeNoire" + std::to_string(i), bandes);
    auto* image = bande->AddComponent<UiImage>(&engine.atlas.Get("ui/bandeNoire"));
    image->size = {1.0f, 1.0f};
    image->color = Color{0.0f, 0.0f, 0.0f, 1.0f};
    // The bars start hidden; the behaviour goes on their holder, which stays active, so switching
    // the bars off does not switch it off too.
    bande->SetActive(false);
    barres[i] = bande;
  }
  bandes->AddComponent<BandesNoiresScript>()->bandes = barres;
}

// n must lie from 0 to 3, as it indexes the four layer names. Number 2, say, gets the third layer,
// depth 2 and quelScreen 2 on both backgrounds.
ScreenBase BuildScreenBase(GameObject* screens, int n) {
  Engine& engine = Engine::Get();
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(n)];
  ScreenBase base;
  base.screen = GameObject::Create(std::string(layer), screens);
  base.screen->SetLayer(layer);
  GameObject* camera = GameObject::Create("Camera", base.screen);
  auto* cam = camera->AddComponent<Camera>();
  cam->cullingMask = engine.layers.Mask({layer, "ScreenAll"});
  // Screen 0's full-width camera lies under the strips of the others.
  cam->depth = n;
  base.camera = camera->AddComponent<CameraScreenScript>();
  // Far at order 0 and middle at 5, so on their common sorting layer the middle one covers the far
  // one.
  base.fond = AddCouche<FondScript>(base.screen, "Fond", layer, n, kOrdreFond);
  base.milieu = AddCouche<MilieuScript>(base.screen, "Milieu", layer, n, kOrdreMilieu);
  return base;
}
