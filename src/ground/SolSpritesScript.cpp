/*
 * Draws one platform: its back and front images, their animation, and the character's shadow on
 * top. Prepare looks up every stage's images once, into tables indexed by height level and frame.
 * ChangeStage records the stage and position, then sets draw order, images and flip from them.
 * Each frame fits the shadow to the character and the platform's edges, then advances the images
 * if the stage is animated.
 */
#include "ground/SolSpritesScript.h"

#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <string>

namespace {
constexpr int kNiveaux = 3;
constexpr int kOrdreBack = 15;
constexpr float kDessus = 4.0f;

// Index of a height level in the art tables: high, middle, low; -1 for any other height.
int Niveau(float y) {
  // The comparison is exact, so platform heights must be given as precisely these values; a height
  // of -9.5 belongs to no level.
  if (y == -1.0f) return 0;
  if (y == -9.0f) return 1;
  if (y == -17.0f) return 2;
  return -1;
}
}  // namespace

void SolSpritesScript::OnCreate() { Prepare(); }

// Runs its body once, whether OnCreate or Initialisation comes first. The stage table and the
// sprite catalogue must exist by then.
void SolSpritesScript::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  srSolBack->sortingOrder = kOrdreBack;
  srSolFront->sortingOrder = 50;
  srOmbrePerso->sortingOrder = 25;
  srOmbrePerso->gameObject()->transform.localPosition = {0.0f, kDessus, 0.0f};

  const Stages& stages = *Stages::instance;
  largeurSol = stages.GetTailleSol(0).x;
  vecOmbreTaille = stages.GetOmbreTaille(0);
  ombrePosX = stages.GetOmbrePosX(0);

  const SpritesScript& catalogue = *SpritesScript::instance;
  static constexpr const char* kHauteurs[kNiveaux] = {"-Haut", "-Milieu", "-Bas"};
  art_.assign(static_cast<std::size_t>(stages.GetCombien()), StageArt{});
  for (int s = 0; s < stages.GetCombien(); ++s) {
    StageArt& a = art_[static_cast<std::size_t>(s)];
    const std::string& nom = stages.GetNom(s);
    a.deco = stages.GetSolDeco(s);
    const int anims = stages.GetTailleAnimSol(s);
    // A still stage counts as one image, so the table size and index formulas hold for it too.
    a.images = anims > 0 ? anims : 1;
    std::string back, front;
    switch (a.deco) {
      case SolDeco::SolNormal:
        back = "-solBack";
        break;
      case SolDeco::SolNormalFront:
        back = "-solBack";
        front = "-solFront";
        break;
      case SolDeco::SolLimite:
        a.parHauteur = true;
        back = "-solBack-Limite";
        break;
      case SolDeco::SolLimiteFront:
        // The squid's front strip is one image for every height.
        a.parHauteur = stages.GetSpecial(s) != Special::Squid;
        back = "-solBack-Limite";
        front = "-solFront-Limite";
        break;
      case SolDeco::PasDeSol:
        break;
    }
    // A stage without ground keeps empty tables; GestionSprites must not call Art for it.
    if (back.empty()) continue;
    const auto cells = static_cast<std::size_t>(kNiveaux * a.images);
    a.back.assign(cells, nullptr);
    a.front.assign(cells, nullptr);
    for (int h = 0; h < kNiveaux; ++h) {
      for (int f = 0; f < a.images; ++f) {
        const std::string hauteur = a.parHauteur ? kHauteurs[h] : "";
        // Only animated stages carry a frame number in the name: frame 1 at the low level ends in
        // "-Bas-1" when the art varies by height.
        const std::string anim = anims > 0 ? "-" + std::to_string(f) : "";
        const auto cell = static_cast<std::size_t>(h * a.images + f);
        a.back[cell] = &catalogue.GetSpriteSol(nom + back + hauteur + anim);
        // Without front art the cells stay null, and GestionSprites hides the front renderer for
        // those kinds.
        if (!front.empty()) a.front[cell] = &catalogue.GetSpriteSol(nom + front + hauteur + anim);
      }
    }
  }
}

void SolSpritesScript::Initialisation(int quelScreen, PersoScript* persoScri) {
  Prepare();
  persoScript = persoScri;
  const std::string layer = "Screen" + std::to_string(quelScreen);
  for (SpriteRenderer* sr : {srSolBack, srSolFront, srOmbrePerso}) {
    sr->gameObject()->SetLayer(layer);
    sr->SetSortingLayer(layer);
  }
  // Height 0 is on none of the three levels, so this first setup leaves the draw orders alone, and
  // art that varies by height waits for a real position.
  ChangeStage(0, Vec3{});
}

void SolSpritesScript::ChangeStage(int stage, Vec3 vecPosi) {
  const Stages& stages = *Stages::instance;
  quelStage = stage;
  // Stage and position must be stored before the calls below, which read them to find the level
  // and the images.
  vecPosition = vecPosi;
  largeurSol = stages.GetTailleSol(stage).x;
  vecOmbreTaille = stages.GetOmbreTaille(stage);
  ombrePosX = stages.GetOmbrePosX(stage);
  GestionLayerOrder();
  const int anims = stages.GetTailleAnimSol(stage);
  if (anims > 0) tailleAnim = anims;
  GestionSprites(0);
  // The flip is drawn once per stage change, so it stays the same through the whole animation.
  SetFlipp();
}

const Sprite* SolSpritesScript::Art(const std::vector<const Sprite*>& table, int niveau, int anim) const {
  const StageArt& a = art_[static_cast<std::size_t>(quelStage)];
  const int f = anim >= 0 && anim < a.images ? anim : 0;
  // Levels are stored one after another: with 3 images, the low level (2) and frame 1 give cell 7.
  // A height off the levels reads the first level, which is harmless where all levels share the
  // same art, and a frame out of range reads frame 0.
  return table[static_cast<std::size_t>((niveau < 0 ? 0 : niveau) * a.images + f)];
}

void SolSpritesScript::SetActiveIfNeeded(SpriteRenderer* sr, bool on) {
  GameObject* g = sr->gameObject();
  if (g->activeSelf() != on) g->SetActive(on);
}

void SolSpritesScript::GestionSprites(int anim) {
  const StageArt& a = art_[static_cast<std::size_t>(quelStage)];
  const int niveau = Niveau(vecPosition.y);
  // A platform off the three levels keeps the images it had.
  const bool garde = a.parHauteur && niveau < 0;
  switch (a.deco) {
    case SolDeco::PasDeSol:
      if (srSolBack->gameObject()->activeSelf()) {
        SetActiveIfNeeded(srSolBack, false);
        SetActiveIfNeeded(srSolFront, false);
      }
      break;
    case SolDeco::SolNormal:
    case SolDeco::SolLimite: {
      SetActiveIfNeeded(srSolBack, true);
      SetActiveIfNeeded(srSolFront, false);
      if (garde) break;
      const Sprite* back = Art(a.back, niveau, anim);
      if (srSolBack->sprite != back) srSolBack->sprite = back;
      break;
    }
    case SolDeco::SolNormalFront:
    case SolDeco::SolLimiteFront: {
      SetActiveIfNeeded(srSolBack, true);
      SetActiveIfNeeded(srSolFront, true);
      if (garde) break;
      const Sprite* back = Art(a.back, niveau, anim);
      // Back and front change together, so an unchanged back image is taken to mean the front is
      // current too.
      if (srSolBack->sprite == back) break;
      srSolBack->sprite = back;
      srSolFront->sprite = Art(a.front, niveau, anim);
      break;
    }
  }
}

void SolSpritesScript::GestionLayerOrder() {
  static constexpr int kOmbre[kNiveaux] = {25, 75, 125};
  static constexpr int kFront[kNiveaux] = {50, 100, 150};
  const int niveau = Niveau(vecPosition.y);
  // Both orders are set as a pair, so the front's value alone tells whether the level changed.
  // Prepare's 25 and 50 already match the high level.
  if (niveau < 0 || srSolFront->sortingOrder == kFront[niveau]) return;
  srOmbrePerso->sortingOrder = kOmbre[niveau];
  srSolFront->sortingOrder = kFront[niveau];
}

void SolSpritesScript::SetFlipp() {
  // Reset first so that a flip from the previous stage does not carry over.
  quat = Vec3{};
  if (Stages::instance->IsSolPeutFlip(quelStage) && Engine::Get().random.Range(0, 2) == 0) quat.y = 180.0f;
  srSolBack->gameObject()->transform.localEuler = quat;
  srSolFront->gameObject()->transform.localEuler = quat;
}

void SolSpritesScript::OnFrame() {
  const GameController* controller = GameController::instance;
  // A shadow width of zero marks a stage without shadows; the shadow also goes once the game is
  // over.
  if (persoScript && vecOmbreTaille.x > 0.0f && !(controller && controller->gameOver)) {
    const Vec3 p = persoScript->GetPosition();
    GestionOmbre({p.x, p.y});
  } else {
    GestionPasOmbre();
  }
  if (Stages::instance->GetTailleAnimSol(quelStage) > 0) Animation();
}

// Works in three steps: size the shadow by the character's height above the platform, cut it at
// the platform's ends, then place it on the top surface.
void SolSpritesScript::GestionOmbre(Vec2 positionPerso) {
  positionSolXCalcul = gameObject()->parent()->transform.position().x;
  const float d = largeurSol * 0.5f;
  const float hauteur = vecPosition.y;
  GameObject* ombre = srOmbrePerso->gameObject();
  // A platform centred at x 0 or further right never shows the shadow.
  if (positionSolXCalcul >= 0.0f) {
    GestionPasOmbre();
    return;
  }
  // Both heights shifted by 1000 so the difference is taken between positive numbers.
  distancePersoSolCalcul = (positionPerso.y - kDessus + 1000.0f) - (hauteur + kDessus + 1000.0f);
  // Gap between the character, taken 4 below its position, and the platform's top, 4 above its
  // own. At platform height -9, a character at y -1 gives 0.
  const float b = distancePersoSolCalcul;
  tailleScaleXCalcul = 0.0f;
  tailleScaleYCalcul = 0.0f;
  // The shadow shrinks linearly with height: at a quarter of hauteurPourOmbre it keeps 0.75 of its
  // size.
  if (b > 0.0f && b < hauteurPourOmbre) {
    const float k = (hauteurPourOmbre - b) / hauteurPourOmbre;
    tailleScaleXCalcul = vecOmbreTaille.x * k;
    tailleScaleYCalcul = vecOmbreTaille.y * k;
  } else if (b > -2.0f && b <= 0.0f) {
    // Full size at contact and down to less than 2 below it. Outside both bands the size stays
    // zero, which makes the shadow invisible even if its object is active.
    tailleScaleXCalcul = vecOmbreTaille.x;
    tailleScaleYCalcul = vecOmbreTaille.y;
  }
  const float centre = positionPerso.x + ombrePosX;
  const float gauche = centre - tailleScaleXCalcul * 0.5f;
  const float droite = centre + tailleScaleXCalcul * 0.5f;
  const float bordGauche = positionSolXCalcul - d;
  const float bordDroit = positionSolXCalcul + d;
  float cx = centre;
  nouveauScaleXCalcul = tailleScaleXCalcul;
  const bool dessus = gauche >= bordGauche && droite <= bordDroit;
  if (!dessus) {
    // The shadow lies wholly beyond one end, so there is no part left to cut.
    if (droite < bordGauche || gauche > bordDroit) {
      GestionPasOmbre();
      return;
    }
    // Overhanging an end: keep the part over this platform, cut at the end nearer the character.
    if (positionSolXCalcul > positionPerso.x) {
      // With edges at -50 and -30 and a shadow from -52 to -46, the width becomes 4 and the centre
      // -48, so it starts exactly at the edge.
      nouveauScaleXCalcul = droite - bordGauche;
      cx = bordGauche + nouveauScaleXCalcul * 0.5f;
    } else {
      nouveauScaleXCalcul = bordDroit - gauche;
      cx = bordDroit - nouveauScaleXCalcul * 0.5f;
    }
  }
  if (!ombre->activeSelf()) ombre->SetActive(true);
  vec2Leger = {cx, hauteur + kDessus};
  ombre->transform.SetPosition(Vec3{vec2Leger.x, vec2Leger.y, 0.0f});
  ombre->transform.localScale = {nouveauScaleXCalcul, tailleScaleYCalcul, 1.0f};
}

void SolSpritesScript::GestionPasOmbre() {
  GameObject* ombre = srOmbrePerso->gameObject();
  if (ombre->activeSelf()) ombre->SetActive(false);
}

void SolSpritesScript::Animation() {
  const Engine& e = Engine::Get();
  // A stopped clock freezes the animation and would make the division below invalid.
  if (e.time.timeScale <= 0.0f) return;
  // The delay is measured in real time, so it is stretched by the time scale: 0.1 at half speed
  // waits 0.2.
  if (e.time.realtime - tempsPasseeAnim < tempsAnim / e.time.timeScale) return;
  tempsPasseeAnim = e.time.realtime;
  ++quelleImageJoue;
  // Wraps after the last frame: with tailleAnim 3 the images go 0, 1, 2, 0.
  if (quelleImageJoue >= tailleAnim) quelleImageJoue = 0;
  GestionSprites(quelleImageJoue);
}
