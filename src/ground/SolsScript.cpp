/*
 * Runs a ring of platforms whose x is a shared reference plus an offset per platform, so scrolling
 * lowers the reference and recycling raises one offset. Creation fetches the objects and must run
 * first; ChargeNextStage then picks the stage's pair of layout methods, lays the whole ring around
 * a base platform and refreshes the art. OnFrame scrolls and hands platforms past the left limit
 * to SolTropLoin, which applies the other method of the pair. solsCount and oldSolY carry over
 * from one placed platform to the next and steer repeated heights and the thinning of enemies.
 */
#include "ground/SolsScript.h"

#include "character/PersoScript.h"
#include "core/GameController.h"
#include "core/Monde.h"
#include "core/ObjectPooler.h"
#include "core/Stages.h"
#include "core/Tags.h"
#include "core/Variables.h"
#include "enemies/EnnemisScript.h"
#include "ground/SolContactScript.h"
#include "ground/SolSpritesScript.h"
#include "platform/BoxTrigger.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

#include <string>

namespace {
// Joined layouts use 40, the jump layout 55. A layout must be created and recycled with the same
// spacing, or gaps or overlaps appear where the ring closes.
constexpr float kEcart = 40.0f;
constexpr float kEcartSaut = 55.0f;
constexpr float kHauteurDepart = -9.0f;
// Lowest platform height; one step is 8, so the random levels are -17, -9 and -1.
constexpr float kBas = -17.0f;
constexpr float kDessusPerso = 8.0f;
// Half the width of the band around the character's column that counts as "under its feet".
constexpr float kPieds = 5.0f;
constexpr float kAucun = 1000.0f;
}  // namespace

const SolsScript::Motif& SolsScript::MotifOf(int stage) {
  // In SolType order; the two surf layouts lay the same strip.
  static constexpr Motif kMotifs[] = {
      {&SolsScript::CreationPlatColle, &SolsScript::GestionPlatColle},
      {&SolsScript::CreationAleatoireColle, &SolsScript::GestionAleatoireColle},
      {&SolsScript::CreationBasColleSurf, &SolsScript::GestionBasColleSurf},
      {&SolsScript::CreationAleatoireSaut, &SolsScript::GestionAleatoireSaut},
      {&SolsScript::CreationBasColleSurf, &SolsScript::GestionBasColleSurf},
  };
  // Catches a layout added without a row, but not rows in the wrong order: the enum's value is the
  // index below.
  static_assert(std::size(kMotifs) == NomsDe<SolType>::noms.size(), "one pattern per layout");
  return kMotifs[static_cast<std::size_t>(Stages::instance->GetSolType(stage))];
}

// The column hangs from the view's right edge: with centre 0 and width 215 it lies at 107.5 -
// 107.5 = 0, and a wider view moves it right.
float SolsScript::ColonnePerso() const {
  const Variables& v = *Variables::instance;
  return v.centreEcran + v.largeurEcran * 0.5f - 107.5f;
}

bool SolsScript::GameStarted() const {
  return GameController::instance && GameController::instance->gameStarted;
}

// persoScript and gestionBloodScript are handed on to the platforms here, so they have to be set
// before the call.
void SolsScript::Creation(int quelScree) {
  const Variables& v = *Variables::instance;
  visible = true;
  quelScreen = quelScree;
  ready = true;
  const auto n = static_cast<std::size_t>(v.combienSols);
  sol.assign(n, nullptr);
  vecPosition.assign(n, Vec3{});
  ouX.assign(n, 0.0);
  contactSol.assign(n, nullptr);
  bc2d.assign(n, nullptr);
  infoSol.assign(n, InfoSol{});
  infosSols.clear();
  infosSols.reserve(n);
  solSpritesScripts.assign(n, nullptr);
  posXreference = v.largeurEcran * 0.5;
  // Recycle limit, measured back from the right edge: with centre 0, width 200 and largeurEcranMax
  // 240 it is 100 - 240 - 20 = -160.
  posXchangement = v.centreEcran + v.largeurEcran * 0.5f - v.largeurEcranMax - 20.0f;
  const std::string layer = "Screen" + std::to_string(quelScreen);
  for (std::size_t i = 0; i < n; ++i) {
    // Provisional line running leftwards from the reference; ChargeNextStage overwrites these
    // offsets.
    ouX[i] = -kEcart * static_cast<double>(i);
    ouY = kHauteurDepart;
    GameObject* g = ObjectPooler::instance->GetPooledObject("Sol");
    sol[i] = g;
    g->SetParent(gameObject());
    g->SetLayer(layer);
    g->tag = Tags::kPasSol;
    auto* parts = g->GetComponent<SolContactScript>();
    parts->Active(gestionBloodScript);
    g->SetActive(true);
    Place(static_cast<int>(i), static_cast<float>(posXreference + ouX[i]), kHauteurDepart);
    contactSol[i] = parts->contactSol;
    // A screen not yet in play must not count platforms: the character passes every screen's
    // strips at the same x, so the first stage after the intro would count each one twice.
    SetContact(static_cast<int>(i), false);
    bc2d[i] = g->GetComponent<BoxTrigger>();
    CalibreBox(static_cast<int>(i));
    solSpritesScripts[i] = parts->solSpritesScript;
    solSpritesScripts[i]->Initialisation(quelScreen, persoScript);
  }
}

void SolsScript::OnFrame() {
  // A hidden screen stops completely, its reference included, so it reappears where it stood.
  if (!visible) return;
  const Engine& e = Engine::Get();
  posXreference -= Monde::ScrollStep(static_cast<double>(Variables::instance->solsSpeed), e.time);
  if (!ready) return;
  // Frame rhythm, on purpose: the recycle test runs every second frame, enough at this speed.
  const bool pair = e.time.frameCount % 2 == 0;
  for (std::size_t i = 0; i < sol.size(); ++i) {
    // The sum is taken in double and narrowed last: the two terms grow apart during the run while
    // their sum stays small.
    const float px = static_cast<float>(posXreference + ouX[i]);
    Place(static_cast<int>(i), px, vecPosition[i].y);
    if (pair && px <= posXchangement) SolTropLoin(static_cast<int>(i));
  }
}

void SolsScript::Place(int quelSol, float px, float py) {
  const auto i = static_cast<std::size_t>(quelSol);
  vecPosition[i] = Vec3{px, py, 0.0f};
  sol[i]->transform.SetPosition(vecPosition[i]);
}

void SolsScript::SetTag(int quelSol, const char* tag) {
  GameObject* g = sol[static_cast<std::size_t>(quelSol)];
  if (g->tag != tag) g->tag = tag;
}

void SolsScript::SetContact(int quelSol, bool on) {
  GameObject* c = contactSol[static_cast<std::size_t>(quelSol)];
  if (c->activeSelf() != on) c->SetActive(on);
}

// Tag and contact follow the screen's state at the moment of recycling, so a platform that
// Activation or Desactivation spared under the character is brought into line here. The art comes
// last because it needs the new position.
void SolsScript::SolTropLoin(int quelSol) {
  if (actif) {
    SetTag(quelSol, Tags::kSol);
    if (GameStarted()) SetContact(quelSol, true);
  } else {
    SetTag(quelSol, Tags::kPasSol);
    SetContact(quelSol, false);
  }
  GestionSolsTropLoin(quelSol);
  solSpritesScripts[static_cast<std::size_t>(quelSol)]->ChangeStage(
      quelStage, vecPosition[static_cast<std::size_t>(quelSol)]);
}

void SolsScript::GestionSolsTropLoin(int quelSol) { (this->*MotifOf(quelStage).gestion)(quelSol); }

// Stage, difficulty and last height are set before the layout runs, because its draws, box sizes
// and enemy offers read them. Tags and contacts are left alone.
void SolsScript::ChargeNextStage(int stage, Vec2 solDeBase) {
  quelStage = stage;
  difficulte = Variables::instance->difficulte;
  oldSolY = kHauteurDepart;
  (this->*MotifOf(quelStage).creation)(solDeBase);
  for (std::size_t i = 0; i < sol.size(); ++i) solSpritesScripts[i]->ChangeStage(quelStage, vecPosition[i]);
}

void SolsScript::CalibreBox(int quelSol) {
  const Vec2 taille = Stages::instance->GetTailleSol(quelStage);
  BoxTrigger* box = bc2d[static_cast<std::size_t>(quelSol)];
  // Keeps the box's top 4 above the platform's origin whatever its height: a height of 24 gives an
  // offset of -8, so the box spans -20 to 4.
  calculOffsetY = -(taille.y * 0.5f - 4.0f);
  // Rebuilding the area costs a physics shape; most loads keep the size.
  if (box->size() != taille) box->SetSize(taille);
  if (box->offset() != Vec2{0.0f, calculOffsetY}) box->SetOffset({0.0f, calculOffsetY});
}

void SolsScript::AddEnnemi(int quel, Vec2 vecPos) {
  if (Stages::IsOuverture(quelStage) || Stages::instance->IsBoss(quelStage)) return;
  const bool gameOver = GameController::instance && GameController::instance->gameOver;
  // Up to difficulty 1 only even counts pass, one platform in two; from 2 to 4 multiples of 3 are
  // dropped, keeping 1, 2, 4, 5; from 5 up, or once the game is over, this filter drops nothing.
  if (!gameOver) {
    if (difficulte <= 1 && solsCount % 2 != 0) return;
    if (difficulte >= 2 && difficulte <= 4 && solsCount % 3 == 0) return;
  }
  // The number differs between screens: platform 3 of screen 1, with 10 platforms per screen,
  // becomes 13.
  if (ennemisScript)
    ennemisScript->Active(quelStage, quelScreen, quel + quelScreen * Variables::instance->combienSols,
                          vecPos);
}

// The platform in the character's column is a special case. Once the game has started it keeps the
// tag and contact it has until it is recycled. Before the start it becomes ground at once, but
// with its contact off.
void SolsScript::Activation() {
  const float c = ColonnePerso();
  const bool started = GameStarted();
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const float px = vecPosition[i].x;
    const int q = static_cast<int>(i);
    if (px < c - kPieds || px > c + kPieds) {
      SetTag(q, Tags::kSol);
      if (started) SetContact(q, true);
    } else if (!started) {
      SetTag(q, Tags::kSol);
      SetContact(q, false);
    }
  }
  actif = true;
}

// The platform in the character's column keeps its tag and contact, so the footing stays until
// that platform is recycled; with actif false the recycle then turns it off.
void SolsScript::Desactivation() {
  const float c = ColonnePerso();
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const float px = vecPosition[i].x;
    if (px >= c - kPieds && px <= c + kPieds) continue;
    SetTag(static_cast<int>(i), Tags::kPasSol);
    SetContact(static_cast<int>(i), false);
  }
  actif = false;
}

bool SolsScript::DesactiveAncienSolPourSurf() {
  const float c = ColonnePerso();
  bool libere = false;
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const Vec3 p = vecPosition[i];
    // Heights -9 and -1 are released, while a platform at -17 already lies at the surf layout's
    // level and stays.
    if (p.x <= c - kPieds || p.x >= c + kPieds || p.y <= -16.0f) continue;
    // The character loses this ground under its feet; whether it falls is its own decision.
    if (persoScript && persoScript->combienContactsSols > 0) persoScript->RemoveOneContactSol();
    SetTag(static_cast<int>(i), Tags::kPasSol);
    libere = true;
  }
  return libere;
}

// Gives the ground tag back to a platform in the column at any height; contacts and actif do not
// change.
void SolsScript::ActivationSolPourSurf() {
  const float c = ColonnePerso();
  for (std::size_t i = 0; i < sol.size(); ++i)
    if (vecPosition[i].x > c - kPieds && vecPosition[i].x < c + kPieds)
      SetTag(static_cast<int>(i), Tags::kSol);
}

void SolsScript::RendVisible() {
  visible = true;
  for (GameObject* g : sol) g->SetActive(true);
}

void SolsScript::RendInvisible() {
  visible = false;
  for (GameObject* g : sol) g->SetActive(false);
}

Vec2 SolsScript::GetPositionSolJusteDevantPerso() {
  posX = kAucun;
  posY = kAucun;
  // A faster rainbow lowers the threshold: at speed 2 the platform must lie more than 53.75 past
  // Monde::kColonnePerso, at speed 4 more than 26.875.
  const float seuil = 107.5f / Variables::instance->rainbowSpeed + Monde::kColonnePerso;
  for (const Vec3& p : vecPosition) {
    if (p.x > seuil && p.x < posX && p.x > 20.0f) {
      posX = p.x;
      posY = p.y;
    }
  }
  vec2Leger = {posX, posY};
  return vec2Leger;
}

const std::vector<InfoSol>& SolsScript::GetInfosSolsDevant(float xDebut, float xFin) {
  infosSols.clear();
  const float w = Stages::instance->GetTailleSol(quelStage).x;
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const Vec3 p = vecPosition[i];
    // Touching edges count as overlap: a platform 40 wide at x 100 spans 80 to 120, so a range
    // starting at 120 still includes it.
    if (p.x + w * 0.5f < xDebut || p.x - w * 0.5f > xFin) continue;
    infoSol[i].vecPosition = {p.x, p.y};
    infoSol[i].vecSize = bc2d[i]->size();
    infosSols.push_back(infoSol[i]);
  }
  return infosSols;
}

Vec2 SolsScript::GetSolPosition(const GameObject* gameObj) {
  for (std::size_t i = 0; i < sol.size(); ++i)
    if (sol[i] == gameObj) return {vecPosition[i].x, vecPosition[i].y};
  return {};
}

Vec2 SolsScript::GetSolPhyPosition(int quel) {
  if (quel < 0 || static_cast<std::size_t>(quel) >= sol.size()) return {};
  const Vec3 p = vecPosition[static_cast<std::size_t>(quel)];
  return {p.x, p.y};
}

// Layout patterns: each creation step lays the whole ring from the anchor, each recycle step
// sends one platform a ring length to the right.

void SolsScript::Anchor(Vec2 solDeBase, float spacing) {
  const Variables& v = *Variables::instance;
  // Counted in joined widths whatever the spacing, and shifted by 1000 so truncation never
  // meets a negative distance.
  combienSolsMiniAvantBase =
      static_cast<int>((solDeBase.x + 1000.0f) - (v.centreEcran - v.largeurEcranMax * 0.5f + 1000.0f)) / 40;
  // Steps back by whole slots so that one slot falls on the base itself: a base 130 right of the
  // left limit gives 130 / 40 = 3 slots, so laying starts 120 to its left, or 165 with the spacing
  // of 55.
  x = solDeBase.x - static_cast<float>(combienSolsMiniAvantBase) * spacing;
}

// Has to follow Place, since it reads the stored position. The margin of 1 leaves the base
// platform itself without an offer, except on a GameOver launch.
void SolsScript::OffreSiApresBase(int quelSol, Vec2 solDeBase) {
  const Vec3 p = vecPosition[static_cast<std::size_t>(quelSol)];
  if (p.x > solDeBase.x + 1.0f || Variables::instance->ecranUILancement == "GameOver")
    AddEnnemi(quelSol, {p.x, p.y + kDessusPerso});
}

// One ring length keeps the spacing even: with 10 platforms 40 apart, the one at -160 goes to 240,
// 40 past the one at 200.
void SolsScript::RecycleMove(int quelSol, float spacing) {
  const auto i = static_cast<std::size_t>(quelSol);
  ouX[i] += static_cast<double>(Variables::instance->combienSols) * spacing;
  Place(quelSol, static_cast<float>(posXreference + ouX[i]), vecPosition[i].y);
}

// Makes runs of equal height: up to difficulty 1 only counts divisible by 3 draw a new height, at
// 2 or 3 even counts do, and from 4 up each platform draws.
bool SolsScript::RepeteHauteur() const {
  if (difficulte <= 1) return solsCount % 3 != 0;
  if (difficulte <= 3) return solsCount % 2 != 0;
  return false;
}

float SolsScript::HauteurAleatoire() const {
  return kBas + 8.0f * static_cast<float>(Engine::Get().random.Range(0, 3));
}

// Limits a change to one step of 8: from -17 come -17 or -9, from -1 come -9 or -1, from -9 any of
// the three. The exact comparisons work because float holds these whole numbers exactly; another
// previous height falls back on ouY, the last height set.
float SolsScript::HauteurSaut() const {
  Random& r = Engine::Get().random;
  if (oldSolY == -1.0f) return -9.0f + 8.0f * static_cast<float>(r.Range(0, 2));
  if (oldSolY == -9.0f) return kBas + 8.0f * static_cast<float>(r.Range(0, 3));
  if (oldSolY == kBas) return kBas + 8.0f * static_cast<float>(r.Range(0, 2));
  return ouY;
}

void SolsScript::CreationPlatColle(Vec2 solDeBase) {
  Anchor(solDeBase, kEcart);
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const int q = static_cast<int>(i);
    // Chosen so that reference plus offset gives x again, and the next OnFrame continues without a
    // jump.
    ouX[i] = x - posXreference;
    Place(q, x, solDeBase.y);
    OffreSiApresBase(q, solDeBase);
    CalibreBox(q);
    x += kEcart;
  }
}

void SolsScript::CreationAleatoireColle(Vec2 solDeBase) {
  CreationAleatoire(solDeBase, kEcart, &SolsScript::HauteurAleatoire);
}

// Three zones, told apart with a margin of 1 for rounding: left of the base each platform draws,
// the base keeps the height it was given, and right of it the repeat rule applies.
void SolsScript::CreationAleatoire(Vec2 solDeBase, float spacing, Tirage tirage) {
  Anchor(solDeBase, spacing);
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const int q = static_cast<int>(i);
    float py = solDeBase.y;
    if (x < solDeBase.x - 1.0f) {
      ouY = (this->*tirage)();
      py = ouY;
    } else if (x > solDeBase.x + 1.0f) {
      ++solsCount;
      ouY = RepeteHauteur() ? oldSolY : (this->*tirage)();
      py = ouY;
    } else if (difficulte <= 3) {
      // Restarting the count lets the base's height run on: at difficulty 1 counts 1 and 2 repeat
      // it and count 3 draws; at difficulty 3 count 1 repeats and count 2 draws.
      solsCount = 0;
    }
    ouX[i] = x - posXreference;
    Place(q, x, py);
    // Stored for the base too, so the next platform repeats or steps from the base's height.
    oldSolY = py;
    CalibreBox(q);
    x += spacing;
    OffreSiApresBase(q, solDeBase);
  }
}

void SolsScript::CreationBasColleSurf(Vec2 solDeBase) {
  Anchor(solDeBase, kEcart);
  for (std::size_t i = 0; i < sol.size(); ++i) {
    const int q = static_cast<int>(i);
    ouX[i] = x - posXreference;
    ouY = kBas;
    Place(q, x, kBas);
    OffreSiApresBase(q, solDeBase);
    CalibreBox(q);
    x += kEcart;
  }
}

void SolsScript::CreationAleatoireSaut(Vec2 solDeBase) {
  CreationAleatoire(solDeBase, kEcartSaut, &SolsScript::HauteurSaut);
}

// The height stays as laid at the stage load, because RecycleMove keeps y; the count only serves
// the enemy filter.
void SolsScript::GestionPlatColle(int quelSol) {
  ++solsCount;
  RecycleMove(quelSol, kEcart);
  const Vec3 p = vecPosition[static_cast<std::size_t>(quelSol)];
  AddEnnemi(quelSol, {p.x, p.y + kDessusPerso});
}

void SolsScript::GestionAleatoireColle(int quelSol) {
  GestionAleatoire(quelSol, kEcart, &SolsScript::HauteurAleatoire);
}

// Platforms leave on the left in the order they were laid, so oldSolY is the height at the ring's
// right end, next to which this one lands.
void SolsScript::GestionAleatoire(int quelSol, float spacing, Tirage tirage) {
  ++solsCount;
  RecycleMove(quelSol, spacing);
  ouY = RepeteHauteur() ? oldSolY : (this->*tirage)();
  const float px = vecPosition[static_cast<std::size_t>(quelSol)].x;
  Place(quelSol, px, ouY);
  oldSolY = ouY;
  AddEnnemi(quelSol, {px, ouY + kDessusPerso});
}

void SolsScript::GestionBasColleSurf(int quelSol) {
  ++solsCount;
  RecycleMove(quelSol, kEcart);
  ouY = kBas;
  const float px = vecPosition[static_cast<std::size_t>(quelSol)].x;
  Place(quelSol, px, kBas);
  AddEnnemi(quelSol, {px, kBas + kDessusPerso});
}

void SolsScript::GestionAleatoireSaut(int quelSol) {
  GestionAleatoire(quelSol, kEcartSaut, &SolsScript::HauteurSaut);
}
