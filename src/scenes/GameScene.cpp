#include "scenes/GameScene.h"

#include "audio/MusicScript.h"
#include "audio/SoundsScript.h"
#include "character/PersoMortScript.h"
#include "character/PersoScript.h"
#include "character/PoufScript.h"
#include "core/Accessibilite.h"
#include "core/GameController.h"
#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Tags.h"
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
#include "platform/Input.h"
#include "platform/Layers.h"
#include "platform/Routine.h"
#include "platform/Settings.h"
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
#include "panels/OptionsScript.h"
#include "platform/UiText.h"
#include "scenes/EcranGameOverBuilder.h"
#include "scenes/EffectTemplates.h"
#include "scenes/InterfacePanels.h"
#include "scenes/WeaponTemplates.h"
#include "scenes/WorldTemplates.h"
#include "services/AdsScript.h"
#include "services/GameCenterScript.h"
#include "world/CameraScreenScript.h"
#include "world/GestionScreensScript.h"
#include "world/RainbowScript.h"
#include "world/RainbowsScript.h"
#include "weapons/LaserScript.h"
#include "weapons/PompeScript.h"
#include "weapons/ProjectilesScript.h"
#include "weapons/WeaponScript.h"

#include <array>
#include <string>
#include <vector>

namespace {

using ScreenCameras = std::array<CameraScreenScript*, GestionScreensScript::combienScreens>;

// One world screen: its camera, its two background layers and its ring of platforms.
CameraScreenScript* BuildScreen(GameObject* screens, int n, GestionScreensScript& gestion) {
  const auto s = static_cast<std::size_t>(n);
  const ScreenBase base = BuildScreenBase(screens, n);
  GameObject* screen = base.screen;
  gestion.screens[s] = screen;
  gestion.fondScript[s] = base.fond;
  gestion.milieuScript[s] = base.milieu;
  auto* sols = GameObject::Create("Sols", screen)->AddComponent<SolsScript>();
  sols->ennemisScript = gestion.ennemisScript;
  sols->persoScript = gestion.persoScript;
  gestion.solsScript[s] = sols;

  auto* speciaux = GameObject::Create("Speciaux", screen)->AddComponent<SpeciauxScript>();
  speciaux->quelScreen = n;
  speciaux->persoScript = gestion.persoScript;
  gestion.speciauxScript[s] = speciaux;
  return base.camera;
}

// In front of every platform row, so the pieces fly over the whole world.
constexpr int kOrdreMorceaux = 170;
constexpr int kOrdreRainbow = 200;

// The character: body and area on the object, one sprite per world screen, then its death pieces.
PersoScript* BuildPerso() {
  const Engine& engine = Engine::Get();
  GameObject* perso = GameObject::Create("Perso");
  perso->tag = Tags::kPerso;
  perso->AddComponent<Body2D>(Body2D::Type::Dynamic);
  // From the feet, 5 below the reference point, to the top of the head.
  perso->AddComponent<BoxTrigger>(Vec2{3.0f, 10.5f})->SetOffset({0.0f, 0.25f});
  // The sprites stay on the body's reference point: the art puts the feet 4 below it, on the
  // platform's top when the character stands 8 above the platform.
  std::array<SpriteRenderer*, PersoScript::combienScreens> srPersos{};
  for (std::size_t n = 0; n < GestionScreensScript::layers.size(); ++n) {
    const std::string_view layer = GestionScreensScript::layers[n];
    GameObject* child = GameObject::Create("Perso" + std::to_string(n), perso);
    child->SetLayer(layer);
    srPersos[n] = child->AddComponent<SpriteRenderer>();
    srPersos[n]->SetSortingLayer(layer);
  }
  GameObject* mort = GameObject::Create("PersoMort", perso);
  mort->SetLayer("ScreenAll");
  std::array<GameObject*, PersoMortScript::combienMorceaux> morceaux{};
  std::size_t m = 0;
  for (const char* nom : {"Tete", "Torse", "Jambes"}) {
    GameObject* morceau = GameObject::Create(nom, mort);
    morceaux[m++] = morceau;
    morceau->SetLayer("ScreenAll");
    morceau->AddComponent<Body2D>(Body2D::Type::Dynamic);
    morceau->AddComponent<BoxTrigger>(Vec2{3.0f, 2.0f});
    auto* sr = morceau->AddComponent<SpriteRenderer>();
    sr->SetSortingLayer("ScreenAll");
    sr->sortingOrder = kOrdreMorceaux;
    morceau->SetActive(false);
  }
  auto* mortScript = mort->AddComponent<PersoMortScript>();
  mortScript->morceaux = morceaux;
  auto* script = perso->AddComponent<PersoScript>();
  script->srPersos = srPersos;
  script->persoMort = mort;
  script->persoMortScript = mortScript;
  GameObject* pouf = GameObject::Create("Pouf");
  pouf->AddComponent<SpriteRenderer>(&engine.atlas.Get("pouf/pouf-0"));
  pouf->AddComponent<PoufScript>();
  script->pouf = pouf;
  return script;
}

RainbowsScript* BuildRainbows(GestionScreensScript& gestion, const ScreenCameras& cams) {
  const Engine& engine = Engine::Get();
  GameObject* root = GameObject::Create("Rainbows");
  root->SetLayer("ScreenAll");
  std::array<GameObject*, RainbowsScript::combienRainbows> arcs{};
  for (int r = 0; r < RainbowsScript::combienRainbows; ++r) {
    GameObject* rainbow = GameObject::Create("Rainbow" + std::to_string(r), root);
    rainbow->tag = Tags::kRainbow;
    rainbow->SetLayer("ScreenAll");
    // A thin line at the boundary: the character crosses it where the two stages meet.
    rainbow->AddComponent<BoxTrigger>(Vec2{1.0f, 200.0f});
    auto* sr = rainbow->AddComponent<SpriteRenderer>(&engine.atlas.Get("scene/rainbow"));
    sr->SetSortingLayer("ScreenAll");
    sr->sortingOrder = kOrdreRainbow;
    rainbow->AddComponent<RainbowScript>()->quelRainbow = r;
    arcs[static_cast<std::size_t>(r)] = rainbow;
  }
  auto* rainbows = root->AddComponent<RainbowsScript>();
  rainbows->rainbows = arcs;
  rainbows->gestionScreensScript = &gestion;
  rainbows->cam = cams;
  return rainbows;
}

// The interface canvas: the panels in drawing order (the in-game panel under the game-over
// panel, the menu on top), their switcher, then the letterbox bars over everything.
void BuildInterface(GameController& controller, PersoScript* perso, WeaponScript* weapon) {
  GameObject* ui = GameObject::Create("Interface");
  ui->AddComponent<Canvas>()->viewHeight = Variables::instance->hauteurEcran;
  EcranJeuScript* jeu = BuildEcranJeu(ui, perso, weapon);
  EcranGameOverScript* gameOver = BuildEcranGameOver(ui);
  // Indexed while loading: these panels first show in play, which must not reach the heap.
  jeu->LoadSpriteSheet();
  gameOver->LoadSpriteSheet();
  EcranPauseScript* pause = BuildEcranPause(ui, jeu);
  jeu->ecranPause = pause->gameObject();
  EcranIntroPersoScript* intro = BuildEcranIntroPerso(ui, jeu->gameObject(), perso, weapon);
  EcranPrincipalScript* menu = BuildEcranPrincipal(ui, intro->gameObject());
  menu->options = BuildOptions(ui, menu->buttonOptions)->gameObject();
  BuildGestionEcransUI(ui, menu, intro->gameObject(), jeu->gameObject(), gameOver->gameObject());
  controller.ecranJeu = jeu->gameObject();
  controller.routes.gameOverPanneau = [jeu] { jeu->GameOver(); };
  controller.routes.scoreChange = [jeu] { jeu->ScoreChange(); };
  controller.routes.pause = [jeu] { jeu->ClickButtonPause(); };
  controller.routes.suiteContinue = [intro] { intro->SuiteContinue(); };
  controller.ecranGameOver = gameOver->gameObject();
  controller.ecranPricipal = menu->gameObject();
  // The score number lives in the in-game panel's score display.
  controller.scoreText = jeu->textScore;

  BuildBandesNoires(ui);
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
  engine.input.vibrationAllowed = Accessibilite::FromSettings(engine.settings).vibration;

  // Every blood drop, death piece and impact may wait in a routine at the same moment: their
  // frames are set aside now, so a big splash never reaches the heap during play.
  ReserveRoutineFrames(128, 512);
  ReserveRoutineFrames(256, 64);

  // A window resized since the last load: this run lays out for its new shape, from the first
  // builder that reads the screen metrics on.
  Variables::instance->CalculeEcran(engine.screenWidth(), engine.screenHeight());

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
  ScreenCameras cams{};
  for (int n = 0; n < GestionScreensScript::combienScreens; ++n)
    cams[static_cast<std::size_t>(n)] = BuildScreen(screens, n, *gestion);
  RainbowsScript* rainbows = BuildRainbows(*gestion, cams);
  GameController::Routes& routes = controller->routes;
  routes.recale = [rainbows] { rainbows->Recale(); };
  routes.surQuelScreen = [rainbows](float ouX) { return rainbows->GetSurQuelScreen(ouX); };
  routes.quelStageDeScreen = [gestion](int quelScreen) { return gestion->GetQuelStageDeScreen(quelScreen); };
  routes.chargeNextStage = [gestion](int stage, int quelScreen, int quelRainbow) {
    gestion->ChargeNextStage(stage, quelScreen, quelRainbow);
  };
  routes.changePlayableStage = [gestion](int quelRainbow) {
    gestion->ChangePlayableStage(quelRainbow);
    return gestion->GetQuelStage();
  };
  routes.resetContinue = [] {
    if (AdsScript::instance) AdsScript::instance->ResetRewardedViewed();
  };
  routes.changeMusic = [] {
    if (MusicScript::instance) MusicScript::instance->ChangeMusic();
  };
  routes.hurt = [] {
    if (SoundsScript::instance) SoundsScript::instance->PlayHurt();
  };
  routes.submitHighScore = [] {
    if (GameCenterScript::instance) GameCenterScript::instance->SubmitHighScore();
  };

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
  const auto srWeapons = AddScreenSprites(*weapon, "Weapon");
  GameObject* speciales = GameObject::Create("ArmesSpeciales", weapon);
  // The enemies take a blast's object name as its death type.
  GameObject* pompe = GameObject::Create("pompe", speciales);
  pompe->tag = Tags::kBoom;
  pompe->AddComponent<PolygonTrigger>();
  const auto srPompe = AddScreenSprites(*pompe, "Pompe");
  pompe->AddComponent<PompeScript>()->sr = srPompe;
  GameObject* laser = GameObject::Create("laser", speciales);
  laser->tag = Tags::kBoom;
  laser->AddComponent<PolygonTrigger>();
  const auto srLaser = AddScreenSprites(*laser, "Laser");
  auto* laserScript = laser->AddComponent<LaserScript>();
  laserScript->sr = srLaser;
  laserScript->rainbowsScript = rainbows;
  laserScript->gestionScreensScript = gestion;
  laserScript->impactsScript = impacts;
  auto* weaponScript = weapon->AddComponent<WeaponScript>();
  weaponScript->srWeapons = srWeapons;
  weaponScript->pompe = pompe;
  weaponScript->laser = laser;
  weaponScript->projectilesScript = projectiles;
  perso->weaponScript = weaponScript;
  routes.setStageJoueur = [perso, weaponScript](int stage, int quelScreen) {
    perso->SetStage(stage, quelScreen);
    weaponScript->SetStage(stage, quelScreen);
  };
  gestion->weaponScript = weaponScript;
  ennemis->weaponScript = weaponScript;
  ennemis->projectilesScript = projectiles;
  for (std::size_t i = 0; i < cams.size(); ++i) {
    cams[i]->weaponScript = weaponScript;
    weaponScript->cameras[i] = cams[i];
  }
  // --- end of weapon ---

  BuildInterface(*controller, perso, weaponScript);
}
