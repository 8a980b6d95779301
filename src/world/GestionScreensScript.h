#pragma once

#include "ground/InfoSol.h"
#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <string_view>
#include <vector>

class EnnemisScript;
class FondScript;
class GameObject;
class MilieuScript;
class PersoScript;
class SolsScript;
class SpeciauxScript;
class WeaponScript;

/// Owns the four world screens: loads a stage into one, shows and hides them, hands play over
/// to the screen past a rainbow, and answers questions about their platforms.
class GestionScreensScript final : public Behaviour {
 public:
  static constexpr int combienScreens = 4;
  /// Render and sorting layer of each world screen.
  static constexpr std::array<std::string_view, combienScreens> layers = {"Screen0", "Screen1", "Screen2",
                                                                          "Screen3"};

  static inline GestionScreensScript* instance = nullptr;
  std::array<GameObject*, combienScreens> screens{};
  std::array<FondScript*, combienScreens> fondScript{};
  std::array<MilieuScript*, combienScreens> milieuScript{};
  std::array<SolsScript*, combienScreens> solsScript{};
  std::array<SpeciauxScript*, combienScreens> speciauxScript{};
  PersoScript* persoScript = nullptr;
  WeaponScript* weaponScript = nullptr;
  EnnemisScript* ennemisScript = nullptr;
  int quelsSols = 0;
  int quelStage = 0;
  int quelsAnciensSols = 0;
  bool activeSolSurf = false;
  std::vector<InfoSol> infosSols;

  ~GestionScreensScript() override;
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void ChargeNextStage(int quelStage, int quelScreen, int quelRainbow);
  void ActiveScreen(int quelScreen);
  void DesactiveScreen(int quelScreen);
  /// Tells the atlas which stages the shown screens hold.
  void KeepShownStages();
  void ChangePlayableStage(int quelRainbow);
  int GetQuelStage() const { return quelStage; }
  int GetQuelStageDeScreen(int quelScreen) const;
  Vec2 GetPositionSolJusteDevantPerso(int quelRainbow);
  const std::vector<InfoSol>& GetInfosSolsDevant(int quelScreen, float xDebut, float xFin);
  Vec2 GetVecPositionDeSol(int quelScreen, const GameObject* gameObj);

 private:
  bool keptForRunOver_ = false;  ///< the stages that follow a run's end were asked for
};
