#include "scenes/GameScene.h"

#include "character/PersoMortScript.h"
#include "character/PersoScript.h"
#include "character/PoufScript.h"
#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "effects/EclatsScript.h"
#include "effects/GestionBloodScript.h"
#include "effects/ImpactsScript.h"
#include "enemies/EnnemisScript.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "ground/SolsScript.h"
#include "ground/DecorsScript.h"
#include "platform/Body2D.h"
#include "platform/BoxTrigger.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Routine.h"
#include "platform/PolygonTrigger.h"
#include "platform/Sprite.h"
#include "platform/SpriteAtlas.h"
#include "platform/SpriteRenderer.h"
#include "platform/UiImage.h"
#include "panels/EcranGameOverScript.h"
#include "panels/EcranIntroPersoScript.h"
#include "panels/EcranJeuScript.h"
#include "panels/EcranPauseScript.h"
#include "panels/EcranPrincipalScript.h"
#include "platform/UiText.h"
#include "scenes/EcranGameOverBuilder.h"
#include "scenes/EffectTemplates.h"
#include "scenes/InterfacePanels.h"
#include "scenes/WeaponTemplates.h"
#include "scenes/WorldTemplates.h"
#include "world/BandesNoiresScript.h"
#include "world/CameraScreenScript.h"
#include "world/GestionScreensScript.h"
#include "world/RainbowsScript.h"
#include "weapons/LaserScript.h"
#include "weapons/PompeScript.h"
#include "weapons/ProjectilesScript.h"
#include "weapons/WeaponScript.h"

#include <string>
#include <vector>

namespace {

// Each sheet of the catalogue is one folder of the atlas.
void FillSpriteSheets(SpritesScript& sprites, const SpriteAtlas& atlas) {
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

constexpr int kOrdreFond = 0;
constexpr int kOrdreMilieu = 5;

// Four tiles under the layer's object, drawn behind everything else of the screen.
template <class Couche>
Couche* AddCouche(GameObject* screen, const char* name, std::string_view layer, int quelScreen, int order) {
  GameObject* g = GameObject::Create(name, screen);
  g->SetLayer(layer);
  for (int i = 0; i < 4; ++i) {
    GameObject* tile = GameObject::Create("Tuile" + std::to_string(i), g);
    tile->SetLayer(layer);
    auto* sr = tile->AddComponent<SpriteRenderer>();
    sr->SetSortingLayer(layer);
    sr->sortingOrder = order;
  }
  auto* couche = g->AddComponent<Couche>();
  couche->quelScreen = quelScreen;
  return couche;
}

// One world screen: its camera, its two background layers and its ring of platforms.
void BuildScreen(GameObject* screens, int n, GestionScreensScript& gestion) {
  Engine& engine = Engine::Get();
  const std::string_view layer = GestionScreensScript::layers[static_cast<std::size_t>(n)];
  const auto s = static_cast<std::size_t>(n);
  GameObject* screen = GameObject::Create(std::string(layer), screens);
  screen->SetLayer(layer);
  gestion.screens[s] = screen;

  GameObject* camera = GameObject::Create("Camera", screen);
  auto* cam = camera->AddComponent<Camera>();
  cam->cullingMask = engine.layers.Mask({layer, "ScreenAll"});
  cam->depth = n;
  camera->AddComponent<CameraScreenScript>();

  gestion.fondScript[s] = AddCouche<FondScript>(screen, "Fond", layer, n, kOrdreFond);
  gestion.milieuScript[s] = AddCouche<MilieuScript>(screen, "Milieu", layer, n, kOrdreMilieu);
  auto* sols = GameObject::Create("Sols", screen)->AddComponent<SolsScript>();
  sols->ennemisScript = gestion.ennemisScript;
  sols->persoScript = gestion.persoScript;
  gestion.solsScript[s] = sols;

  auto* speciaux = GameObject::Create("Speciaux", screen)->AddComponent<SpeciauxScript>();
  speciaux->quelScreen = n;
  speciaux->persoScript = gestion.persoScript;
  gestion.speciauxScript[s] = speciaux;
}

// In front of every platform row, so the pieces fly over the whole world.
constexpr int kOrdreMorceaux = 170;
constexpr int kOrdreRainbow = 200;

// The character: body and area on the object, one sprite per world screen, then its death pieces.
PersoScript* BuildPerso() {
  const Engine& engine = Engine::Get();
  GameObject* perso = GameObject::Create("Perso");
  perso->tag = "Perso";
  perso->AddComponent<Body2D>(Body2D::Type::Dynamic);
  // From the feet, 5 below the reference point, to the top of the head.
  perso->AddComponent<BoxTrigger>(Vec2{3.0f, 10.5f})->SetOffset({0.0f, 0.25f});
  for (std::size_t n = 0; n < GestionScreensScript::layers.size(); ++n) {
    const std::string_view layer = GestionScreensScript::layers[n];
    GameObject* child = GameObject::Create("Perso" + std::to_string(n), perso);
    child->SetLayer(layer);
    child->AddComponent<SpriteRenderer>()->SetSortingLayer(layer);
  }
  GameObject* mort = GameObject::Create("PersoMort", perso);
  mort->SetLayer("ScreenAll");
  for (const char* nom : {"Tete", "Torse", "Jambes"}) {
    GameObject* morceau = GameObject::Create(nom, mort);
    morceau->SetLayer("ScreenAll");
    morceau->AddComponent<Body2D>(Body2D::Type::Dynamic);
    morceau->AddComponent<BoxTrigger>(Vec2{3.0f, 2.0f});
    auto* sr = morceau->AddComponent<SpriteRenderer>();
    sr->SetSortingLayer("ScreenAll");
    sr->sortingOrder = kOrdreMorceaux;
    morceau->SetActive(false);
  }
  mort->AddComponent<PersoMortScript>();
  auto* script = perso->AddComponent<PersoScript>();
  GameObject* pouf = GameObject::Create("Pouf");
  pouf->AddComponent<SpriteRenderer>(&engine.atlas.Get("pouf/pouf-0"));
  pouf->AddComponent<PoufScript>();
  script->pouf = pouf;
  return script;
}

RainbowsScript* BuildRainbows(GestionScreensScript& gestion) {
  const Engine& engine = Engine::Get();
  GameObject* root = GameObject::Create("Rainbows");
  root->SetLayer("ScreenAll");
  for (int r = 0; r < RainbowsScript::combienRainbows; ++r) {
    GameObject* rainbow = GameObject::Create("Rainbow" + std::to_string(r), root);
    rainbow->tag = "Rainbow";
    rainbow->SetLayer("ScreenAll");
    // A thin line at the boundary: the character crosses it where the two stages meet.
    rainbow->AddComponent<BoxTrigger>(Vec2{1.0f, 200.0f});
    auto* sr = rainbow->AddComponent<SpriteRenderer>(&engine.atlas.Get("scene/rainbow"));
    sr->SetSortingLayer("ScreenAll");
    sr->sortingOrder = kOrdreRainbow;
  }
  auto* rainbows = root->AddComponent<RainbowsScript>();
  rainbows->gestionScreensScript = &gestion;
  for (std::size_t n = 0; n < gestion.screens.size(); ++n)
    rainbows->cam[n] = gestion.screens[n]->GetChild(0)->GetComponent<CameraScreenScript>();
  return rainbows;
}

// The interface canvas: the panels in drawing order (the in-game panel under the game-over
// panel, the menu on top), their switcher, then the letterbox bars over everything.
void BuildInterface(GameController& controller) {
  const Engine& engine = Engine::Get();
  GameObject* ui = GameObject::Create("Interface");
  ui->AddComponent<Canvas>()->viewHeight = Variables::instance->hauteurEcran;
  EcranJeuScript* jeu = BuildEcranJeu(ui, controller.persoScript, controller.weaponScript);
  EcranGameOverScript* gameOver = BuildEcranGameOver(ui);
  EcranPauseScript* pause = BuildEcranPause(ui, jeu);
  jeu->ecranPause = pause->gameObject();
  EcranIntroPersoScript* intro =
      BuildEcranIntroPerso(ui, jeu->gameObject(), controller.persoScript, controller.weaponScript);
  EcranPrincipalScript* menu = BuildEcranPrincipal(ui, intro->gameObject());
  BuildGestionEcransUI(ui, menu, intro->gameObject(), jeu->gameObject(), gameOver->gameObject());
  controller.ecranJeuScript = jeu;
  controller.ecranGameOver = gameOver->gameObject();
  controller.ecranIntroPersoScript = intro;
  controller.ecranPricipal = menu->gameObject();
  // The score number lives in the in-game panel's score display.
  controller.scoreText = jeu->gameObject()->GetChild(7)->GetChild(0)->GetComponent<UiText>();

  GameObject* bandes = GameObject::Create("BandesNoires", ui);
  for (int i = 0; i < 2; ++i) {
    GameObject* bande = GameObject::Create("BandeNoire" + std::to_string(i), bandes);
    auto* image = bande->AddComponent<UiImage>(&engine.atlas.Get("ui/bandeNoire"));
    image->size = {1.0f, 1.0f};
    image->color = Color{0.0f, 0.0f, 0.0f, 1.0f};
    bande->SetActive(false);
  }
  bandes->AddComponent<BandesNoiresScript>();
}

}  // namespace

void BuildGameScene() {
  // Opened directly (--scene GameScene): the long-lived objects that everything here reads are
  // made by the launch scene, which comes back here at the end of the frame.
  if (!Variables::instance) {
    Engine::Get().LoadScene("LaunchScene");
    return;
  }

  // Creation order is start-up order. The controller starts first; the pool and the catalogue
  // come before every object that takes pooled copies or looks up sprites at its first enable;
  // the enemy squad and the stage specials come before the screen manager.
  Engine& engine = Engine::Get();
  // One rank for the world screens and the shared layer, so their orders interleave by height.
  for (std::string_view layer : GestionScreensScript::layers) engine.layers.SetSortingRank(layer, 1);
  engine.layers.SetSortingRank("ScreenAll", 1);

  // Every blood drop, death piece and impact may wait in a routine at the same moment: their
  // frames are set aside now, so a big splash never reaches the heap during play.
  ReserveRoutineFrames(128, 512);
  ReserveRoutineFrames(256, 64);

  auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
  auto* pooler = GameObject::Create("ObjectPooler")->AddComponent<ObjectPooler>();
  const int parScreen = Variables::instance->combienSols;
  const int copies = GestionScreensScript::combienScreens * parScreen;
  pooler->itemsToPool.push_back(ObjectPoolItem{SolTemplate(), copies, true});
  pooler->itemsToPool.push_back(ObjectPoolItem{EnnemiTemplate(), copies, true});
  pooler->itemsToPool.push_back(ObjectPoolItem{
      SpecialTemplate(), GestionScreensScript::combienScreens * SpeciauxScript::combienDecors, true});
  FillSpriteSheets(*GameObject::Create("Sprites")->AddComponent<SpritesScript>(), engine.atlas);

  auto* ennemis = GameObject::Create("Ennemis")->AddComponent<EnnemisScript>();
  // Before the screen manager, which shows and hides the character's copies at its start-up.
  PersoScript* perso = BuildPerso();
  ennemis->persoScript = perso;
  GameObject* screens = GameObject::Create("Screens");
  auto* gestion = screens->AddComponent<GestionScreensScript>();
  gestion->ennemisScript = ennemis;
  gestion->persoScript = perso;
  for (int n = 0; n < GestionScreensScript::combienScreens; ++n) BuildScreen(screens, n, *gestion);
  controller->gestionScreensScript = gestion;
  controller->persoScript = perso;
  controller->rainbows = BuildRainbows(*gestion);

  // --- Hit effects: impacts, shards, blood and the enemies' death pieces ---
  for (ObjectPoolItem& item : pooler->itemsToPool)
    if (item.objectToPool.name == "Ennemi")
      item.objectToPool = EnnemiAvecMortTemplate(std::move(item.objectToPool));
  pooler->itemsToPool.push_back(ObjectPoolItem{ImpactTemplate(), ImpactsScript::combienImpacts, true});
  pooler->itemsToPool.push_back(ObjectPoolItem{EclatTemplate(), EclatsScript::combienEclats, true});
  pooler->itemsToPool.push_back(ObjectPoolItem{BloodTemplate(), GestionBloodScript::combienBlood, true});
  auto* eclats = GameObject::Create("Eclats")->AddComponent<EclatsScript>();
  auto* impacts = GameObject::Create("Impacts")->AddComponent<ImpactsScript>();
  impacts->eclatsScript = eclats;
  auto* blood = GameObject::Create("GestionBlood")->AddComponent<GestionBloodScript>();
  blood->gestionScreensScript = gestion;
  ennemis->gestionBloodScript = blood;
  for (SolsScript* sols : gestion->solsScript) sols->gestionBloodScript = blood;
  // --- end of hit effects ---

  // --- Weapon: the carried weapon under the character, its projectiles, blast and beam ---
  pooler->itemsToPool.push_back(
      ObjectPoolItem{ProjectileTemplate(), ProjectilesScript::combienProjectiles, true});
  auto* projectiles = GameObject::Create("Projectiles")->AddComponent<ProjectilesScript>();
  projectiles->impactsScript = impacts;
  projectiles->eclatsScript = eclats;
  GameObject* weapon = GameObject::Create("Weapon", perso->gameObject());
  AddScreenSprites(*weapon, "Weapon");
  GameObject* speciales = GameObject::Create("ArmesSpeciales", weapon);
  // The enemies take a blast's object name as its death type.
  GameObject* pompe = GameObject::Create("pompe", speciales);
  pompe->tag = "Boom";
  pompe->AddComponent<PolygonTrigger>();
  AddScreenSprites(*pompe, "Pompe");
  pompe->AddComponent<PompeScript>();
  GameObject* laser = GameObject::Create("laser", speciales);
  laser->tag = "Boom";
  laser->AddComponent<PolygonTrigger>();
  AddScreenSprites(*laser, "Laser");
  auto* laserScript = laser->AddComponent<LaserScript>();
  laserScript->rainbowsScript = controller->rainbows;
  laserScript->gestionScreensScript = gestion;
  laserScript->impactsScript = impacts;
  auto* weaponScript = weapon->AddComponent<WeaponScript>();
  weaponScript->projectilesScript = projectiles;
  perso->weaponScript = weaponScript;
  controller->weaponScript = weaponScript;
  gestion->weaponScript = weaponScript;
  ennemis->weaponScript = weaponScript;
  ennemis->projectilesScript = projectiles;
  for (GameObject* screen : gestion->screens)
    screen->GetChild(0)->GetComponent<CameraScreenScript>()->weaponScript = weaponScript;
  // --- end of weapon ---

  BuildInterface(*controller);
}
