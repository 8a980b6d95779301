#pragma once

#include "ground/InfoSol.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <cstdint>
#include <vector>

class BoxTrigger;
class EnnemisScript;
class GameObject;
class GestionBloodScript;
class PersoScript;
class SolSpritesScript;

/// The ground of one world screen: a ring of platforms that scroll left, come back on the right
/// as they leave the view, and are laid out again by the stage's pattern at every stage load.
class SolsScript final : public Behaviour {
 public:
  bool ready = false;
  bool actif = false;
  bool visible = false;
  int quelStage = 0;
  int quelScreen = 0;
  std::vector<GameObject*> sol;
  std::vector<Vec3> vecPosition;
  // Grows by a ring length at every recycle for the whole run, like the reference shrinks.
  std::vector<double> ouX;
  float ouY = -9.0f;
  float oldSolY = -9.0f;
  int difficulte = 0;
  int solsCount = 0;
  double posXreference = 0.0;
  float posXchangement = 0.0f;
  std::vector<GameObject*> contactSol;
  std::vector<BoxTrigger*> bc2d;
  PersoScript* persoScript = nullptr;
  std::vector<InfoSol> infosSols;
  std::vector<InfoSol> infoSol;
  std::vector<SolSpritesScript*> solSpritesScripts;
  float calculOffsetY = 0.0f;
  int combienSolsMiniAvantBase = 0;
  float x = 0.0f;
  Vec2 vec2Leger;
  float posX = 0.0f;
  float posY = 0.0f;
  EnnemisScript* ennemisScript = nullptr;
  GestionBloodScript* gestionBloodScript = nullptr;

  void OnFrame() override;

  void Creation(int quelScree);
  void ChargeNextStage(int stage, Vec2 solDeBase);
  void Activation();
  void Desactivation();
  /// Releases the raised platform under the character; true when there was one.
  bool DesactiveAncienSolPourSurf();
  void ActivationSolPourSurf();
  void RendVisible();
  void RendInvisible();

  /// The nearest platform far enough right that a rainbow placed from it starts beyond the view;
  /// (1000, 1000) when none is.
  Vec2 GetPositionSolJusteDevantPerso();
  /// The platforms overlapping [xDebut, xFin]; the list is reused by the next call.
  const std::vector<InfoSol>& GetInfosSolsDevant(float xDebut, float xFin);
  Vec2 GetSolPosition(const GameObject* gameObj);
  Vec2 GetSolPhyPosition(int quel);
  int GetQuelStageArrive() const { return quelStage; }

  void CalibreBox(int quelSol);
  void SolTropLoin(int quelSol);
  void GestionSolsTropLoin(int quelSol);
  void AddEnnemi(int quel, Vec2 vecPos);

  void CreationPlatColle(Vec2 solDeBase);
  void CreationAleatoireColle(Vec2 solDeBase);
  void CreationBasColleSurf(Vec2 solDeBase);
  void CreationAleatoireSaut(Vec2 solDeBase);
  void GestionPlatColle(int quelSol);
  void GestionAleatoireColle(int quelSol);
  void GestionBasColleSurf(int quelSol);
  void GestionAleatoireSaut(int quelSol);

 private:
  /// How a layout lays a stage's platforms at its load, and moves one that left the view.
  struct Motif {
    void (SolsScript::*creation)(Vec2 solDeBase);
    void (SolsScript::*gestion)(int quelSol);
  };
  /// A random pattern's own way of drawing a new height.
  using Tirage = float (SolsScript::*)() const;

  static const Motif& MotifOf(int stage);
  float ColonnePerso() const;
  void Anchor(Vec2 solDeBase, float spacing);
  void Place(int quelSol, float px, float py);
  void RecycleMove(int quelSol, float spacing);
  bool RepeteHauteur() const;
  float HauteurAleatoire() const;
  float HauteurSaut() const;
  void OffreSiApresBase(int quelSol, Vec2 solDeBase);
  // The two random patterns differ only in spacing and in their draw.
  void CreationAleatoire(Vec2 solDeBase, float spacing, Tirage tirage);
  void GestionAleatoire(int quelSol, float spacing, Tirage tirage);
  void SetTag(int quelSol, const char* tag);
  void SetContact(int quelSol, bool on);
  bool GameStarted() const;
};
