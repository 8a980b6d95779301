/*
 * Carries a player's state from one scene to the next. OnCreate measures the screen, builds the
 * stage deck and then loads the save, but only for the object that wins the shared instance.
 * During play GetStage empties the deck within a limit set by difficulte, and ChangeEcran decides
 * what of the run survives into the next launch. Changes to settings are saved at once, while a
 * new best score or rate count waits in memory for the next SaveGame.
 */
#include "core/Variables.h"

#include "core/DataSaver.h"
#include "core/GameController.h"
#include "core/GameInfos.h"
#include "core/Singleton.h"
#include "core/Stages.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"

#include <algorithm>

namespace {
constexpr int kScoreMax = 999999;
constexpr int kScoreRate = 50;
constexpr float kRainbowSpeedDepart = 1.5f;
constexpr float kRainbowSpeedPas = 0.05f;
constexpr float kRainbowSpeedMax = 2.0f;
}  // namespace

// Constructor and destructor are defined here because the header only forward declares GameInfos,
// and the unique_ptr member needs the full type to destroy it.
Variables::Variables() = default;

Variables::~Variables() {
  // A refused duplicate may die while the real instance lives on, so only the owner clears the
  // pointer.
  if (instance == this) instance = nullptr;
}

void Variables::OnCreate() {
  if (!ClaimInstance(instance, this)) return;
  gameObject()->SurviveSceneLoads();
  const Engine& engine = Engine::Get();
  CalculeEcran(engine.screenWidth(), engine.screenHeight());
  ChargeStages();
  ChargeStagesDispos();
  ChargeAchievementsScore();
  LoadGame();
}

void Variables::CalculeEcran(int largeurPixels, int hauteurPixels) {
  const float w = static_cast<float>(largeurPixels);
  const float h = static_cast<float>(hauteurPixels);
  // Integer division on purpose: only screens at least twice as wide as high keep the
  // reference height; a 16:9 screen keeps the reference width instead.
  if (largeurPixels / hauteurPixels > 1) {
    // 2400 by 1080 pixels divides to 2: height 76.5, width 170, and a centre of -17, half the
    // extra width to the left.
    hauteurEcran = hauteurScreen;
    largeurEcran = (hauteurScreen * w) / h;
    centreEcran = (hauteurScreen * w / h - largeurScreen) * -0.5f;
  } else {
    hauteurEcran = (largeurScreen * h) / w;
    largeurEcran = largeurScreen;
  }
  const int largeurEntiere = static_cast<int>(largeurEcran);
  // A width of 136 gives 136 / 40 + 2 = 5, a width of 170 gives 6, and wider views stay at 6.
  combienSols = largeurEntiere < 200 ? largeurEntiere / 40 + 2 : 6;
  largeurEcranMax = largeurEcran / hauteurEcran > 2.4444444f ? hauteurEcran * 22.0f / 9.0f : largeurEcran;
  hauteurEcranMax = largeurEcran / hauteurEcran < 1.3333334f ? largeurEcran * 3.0f * 0.25f : hauteurEcran;
}

void Variables::ChargeStages() {
  const int combien = Stages::instance->GetCombien();
  stages.reserve(static_cast<std::size_t>(std::max(combien - Stages::kPremierJouable, 0)));
  for (int i = Stages::kPremierJouable; i < combien; ++i) stages.push_back(i);
  // A refill during play then reuses this room instead of allocating.
  stagesDispos.reserve(stages.size());
}

void Variables::ChargeStagesDispos() {
  // Appends without clearing, so RefillDeck has to empty the deck first or leftover stages would
  // be in it twice.
  for (int s : stages) stagesDispos.push_back(s);
}

void Variables::ChargeAchievementsScore() { achievementsScore.fill(false); }

void Variables::RefillDeck() {
  stagesDispos.clear();
  ChargeStagesDispos();
}

// Draws at random until accept agrees, so at least one entry in the deck must pass or the loop
// never ends. The result is an index into stagesDispos, not a stage.
template <class Accept>
int Variables::DrawIndex(Accept accept) {
  Random& random = Engine::Get().random;
  const int taille = static_cast<int>(stagesDispos.size());
  int i = 0;
  do {
    i = random.Range(0, taille);
  } while (!accept(stagesDispos[static_cast<std::size_t>(i)]));
  return i;
}

int Variables::CountDispos(int maxDifficulte) {
  const Stages& table = *Stages::instance;
  combienStagesCalcul = static_cast<int>(std::count_if(stagesDispos.begin(), stagesDispos.end(), [&](int s) {
    return table.GetDifficulte(s) <= maxDifficulte;
  }));
  return combienStagesCalcul;
}

int Variables::GetCombienStagesFacileDispos() { return CountDispos(0); }

int Variables::GetCombienStagesMoyenDispos() { return CountDispos(1); }

int Variables::GetStage() {
  if (testStage != -1) return testStage;
  const Stages& table = *Stages::instance;
  const int d = difficulte;
  auto withinDifficulty = [&](int maxDifficulte) {
    return [&table, maxDifficulte](int s) { return table.GetDifficulte(s) <= maxDifficulte; };
  };
  // When no fitting stage is left, the whole deck is rebuilt, harder leftovers included, and the
  // stage just played is barred from the first draw. The table therefore needs a fitting stage
  // other than previousStage.
  auto drawCapped = [&](int maxDifficulte, int combienDispos) {
    const auto fits = withinDifficulty(maxDifficulte);
    if (combienDispos > 0) return DrawIndex(fits);
    RefillDeck();
    return DrawIndex([&](int s) { return fits(s) && s != previousStage; });
  };
  int i = 0;
  // From difficulty 4 every stage is allowed, so only an empty deck forces a refill. Below that, 0
  // and 1 draw grade 0 only, and 2 and 3 draw up to grade 1.
  if (stagesDispos.empty() && d >= 4) {
    RefillDeck();
    i = DrawIndex([&](int s) { return s != previousStage; });
  } else if (d <= 1) {
    i = drawCapped(0, GetCombienStagesFacileDispos());
  } else if (d <= 3) {
    i = drawCapped(1, GetCombienStagesMoyenDispos());
  } else {
    i = DrawIndex([](int) { return true; });
  }
  const int tire = stagesDispos[static_cast<std::size_t>(i)];
  stagesDispos.erase(stagesDispos.begin() + i);
  previousStage = tire;
  return tire;
}

void Variables::AugmenteDifficulte() {
  if (GameController::instance && GameController::instance->gameOver) return;
  ++difficulte;
  // Ten steps of 0.05 lead from 1.5 to the cap of 2.0; difficulte itself goes on rising.
  rainbowSpeed = std::min(rainbowSpeed + kRainbowSpeedPas, kRainbowSpeedMax);
}

void Variables::ChangeEcran(std::string_view quelEcran) {
  if (quelEcran == "Quit") {
    ecranUILancement = "Play";
    ResetGame();
  } else if (quelEcran == "Restart") {
    ecranUILancement = "Restart";
    ResetGame();
  } else if (quelEcran == "Gallery") {
    ecranUILancement = "GameOver";
  } else if (quelEcran == "Continue") {
    ecranUILancement = "Continue";
    ContinueGame();
  }
}

void Variables::ResetGame() {
  score = 0;
  difficulte = 0;
  rainbowSpeed = kRainbowSpeedDepart;
}

// Takes back one step of AugmenteDifficulte: difficulty 6 at speed 1.8 resumes as 5 at 1.75.
void Variables::ContinueGame() {
  --difficulte;
  rainbowSpeed -= kRainbowSpeedPas;
}

void Variables::AugmenteScore() {
  const int c = score + scorePoints;
  // A gain that would pass the limit is dropped whole: at 999990 with 10 points the score stays,
  // and neither the text nor the hook is called.
  if (c > kScoreMax) return;
  score = c;
  if (bestScore < c) bestScore = c;
  if (GameController::instance) GameController::instance->ChangeTextScore(score);
  // Needs an exact hit: steps of 10 reach 50 on the fifth call, while a scorePoints that jumps
  // over 50 would not count.
  if (score == kScoreRate) GereRate();
  if (gereAchievementsScore) gereAchievementsScore(score);
}

void Variables::GereRate() {
  // ResetGame leaves this flag set, so later runs do not count again.
  if (rateUpdated) return;
  rateUpdated = true;
  ++rateCount;
}

void Variables::ChangePlayMusic(bool etat) {
  playMusic = etat;
  SaveGame();
}

void Variables::ChangePlaySounds(bool etat) {
  playSounds = etat;
  SaveGame();
}

void Variables::AcceptPrivacyPolicy() {
  privacyPolicyAccepted = true;
  SaveGame();
}

void Variables::ResetRate() {
  rateCount = 0;
  SaveGame();
}

void Variables::FinRateMessage() {
  rateCount = 10;
  SaveGame();
}

void Variables::SetOnlineScore(int combien) {
  if (combien <= bestScore) return;
  bestScore = combien;
  SaveGame();
}

void Variables::SetAchievementDone(int quel) {
  achievementsScore.at(static_cast<std::size_t>(quel)) = true;
  SaveGame();
}

void Variables::SaveGame() {
  // Made at load and kept, so a save at a game over makes neither it nor its list of flags.
  if (!saved_) saved_ = std::make_unique<GameInfos>();
  GameInfos& infos = *saved_;
  infos.bestScore = bestScore;
  infos.playMusic = playMusic;
  infos.playSounds = playSounds;
  infos.privacyPolicyAccepted = privacyPolicyAccepted;
  infos.rateCount = rateCount;
  infos.achievementsScore.assign(achievementsScore.begin(), achievementsScore.end());
  DataSaver::saveData(infos, savesName);
}

void Variables::LoadGame() {
  saved_ = std::make_unique<GameInfos>();
  saved_->achievementsScore.assign(achievementsScore.size(), false);
  // Must come before the load, so that an erased save is not read back.
  if (effaceMemoire) DataSaver::deleteData(savesName);
  const std::optional<GameInfos> infos = DataSaver::loadData<GameInfos>(savesName);
  if (!infos) return;
  bestScore = infos->bestScore;
  playMusic = infos->playMusic;
  playSounds = infos->playSounds;
  rateCount = infos->rateCount;
  privacyPolicyAccepted = infos->privacyPolicyAccepted;
  // Only three flags exist; a longer list from another build keeps its first three.
  const std::size_t n = std::min(infos->achievementsScore.size(), achievementsScore.size());
  for (std::size_t k = 0; k < n; ++k) achievementsScore[k] = infos->achievementsScore[k];
}
