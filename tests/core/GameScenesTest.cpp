/*
 * Checks how the launch scene and the game scene follow each other, and how the sprite sheets are
 * filled from the atlas. A test opens an engine, registers the scenes and writes an accepted save,
 * then loads a scene and steps frames, because the change from one scene to the next happens
 * inside a frame. The results are read through the static instance pointers, which the engine's
 * current scene sets. The root objects are compared by name and in order, so adding or moving a
 * root in the game scene means changing the expected list too.
 */
#include "CoreFixture.h"
#include "GameScenesSupport.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include "core/ObjectPooler.h"
#include "core/SpritesScript.h"
#include "platform/Sprite.h"
#include "scenes/SceneList.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using coretest::CoreTest;
using coretest::fs::path;

// The game scene's own roots; the long-lived objects made by the launch scene come before them.
const std::vector<std::string> kGameRoots = {
    "GameController", "ObjectPooler", "Sprites", "Ennemis",      "Perso",       "Pouf",     "Screens",
    "Rainbows",       "Eclats",       "Impacts", "GestionBlood", "Projectiles", "Interface"};

class GameScenesTest : public CoreTest {
 protected:
  // The world's art is looked up as the scene starts, so the scene needs the cooked atlas.
  void Start(const std::string& assetsDir = DB_ASSETS_DIR) {
    // The engine must be open before its scenes can be registered, and the save must be in place
    // before the first scene load reads it.
    Open(1280, 720, assetsDir);
    RegisterScenes(engine());
    testsupport::WriteAcceptedSave(root_);
  }
  static std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    // Objects that survive loads are left out, so the list holds what the current scene itself
    // made and can be compared with kGameRoots after each reload.
    for (const GameObject* g : Engine::Get().Roots())
      if (!g->survivesLoads()) names.push_back(g->name);
    return names;
  }
};

TEST_F(GameScenesTest, TheLaunchSceneMakesTheGlobalStateThenHandsOverToTheGameScene) {
  Start();
  // The overrides go in before the load, since the values are checked on Variables as soon as the
  // launch scene has made it.
  engine().settings.Override("testStage=7");
  engine().settings.Override("timeSpeed=0.5");
  engine().LoadSceneNow(kFirstScene);
  EXPECT_EQ(engine().sceneName(), "LaunchScene");
  ASSERT_NE(Variables::instance, nullptr);
  ASSERT_NE(Stages::instance, nullptr);
  EXPECT_EQ(Variables::instance->testStage, 7);
  EXPECT_FLOAT_EQ(Variables::instance->timeSpeed, 0.5f);
  EXPECT_FALSE(Variables::instance->development);
  // The launch scene is still current after LoadSceneNow; one frame is enough for it to hand over
  // to the game scene.
  Frames(1);
  EXPECT_EQ(engine().sceneName(), "GameScene");
  EXPECT_EQ(RootNames(), kGameRoots);
  EXPECT_NE(GameController::instance, nullptr);
  EXPECT_NE(ObjectPooler::instance, nullptr);
  EXPECT_NE(SpritesScript::instance, nullptr);
  // The 0.5 given as a setting has travelled through Variables to the engine's clock.
  EXPECT_FLOAT_EQ(engine().time.timeScale, 0.5f);
}

TEST_F(GameScenesTest, EveryRunReloadsTheGameSceneAroundTheSameGlobalState) {
  Start();
  engine().LoadSceneNow("LaunchScene");
  Frames(2);
  const Variables* variables = Variables::instance;
  const Stages* stages = Stages::instance;
  // Each choice stands for a way of leaving a run. All three must rebuild the scene and keep
  // Variables and Stages, which carry the state from run to run.
  for (const char* choice : {"Restart", "Continue", "Quit"}) {
    Variables::instance->ChangeEcran(choice);
    const GameController* before = GameController::instance;
    // The sequence number is copied before the reload because the old controller is then gone.
    // Comparing addresses would prove nothing, as the allocator may give the new controller the
    // old one's memory.
    const std::uint64_t beforeSequence = before->gameObject()->sequence();
    // LoadScene asks for the change and the next frame carries it out, unlike LoadSceneNow.
    engine().LoadScene("GameScene");
    Frames(1);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_NE(GameController::instance->gameObject()->sequence(), beforeSequence) << choice;
    EXPECT_EQ(Variables::instance, variables);
    EXPECT_EQ(Stages::instance, stages);
    EXPECT_EQ(RootNames(), kGameRoots);
  }
}

TEST_F(GameScenesTest, OpeningTheGameSceneDirectlyGoesThroughTheLaunchSceneFirst) {
  Start();
  engine().LoadSceneNow("GameScene");
  // No controller yet: the game scene is not built until the launch scene has made the global
  // state, which takes the frames below.
  EXPECT_EQ(GameController::instance, nullptr);
  Frames(2);
  EXPECT_EQ(engine().sceneName(), "GameScene");
  EXPECT_NE(Variables::instance, nullptr);
  EXPECT_NE(GameController::instance, nullptr);
}

// Sorted, so that sheets are compared by content and not by the order in which the atlas lists
// them.
std::vector<std::string> Names(const std::vector<const Sprite*>& sheet) {
  std::vector<std::string> out;
  for (const Sprite* s : sheet) out.push_back(s->name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(GameScenesTest, TheGameSceneFillsEachSheetFromItsAtlasFolder) {
  const path assets = root_ / "assets";
  std::vector<std::string> names = gamescenes::CookedNames();
  // Names outside the eleven folders, or in a folder of another case, go to no sheet.
  for (const char* odd : {"sandbox-box", "Persos/woods-perso-0", "ui/buttonJump", "fondsX/intro-fond-0"})
    names.push_back(odd);
  gamescenes::WriteAtlas(assets, names);
  Start(assets.string());
  engine().LoadSceneNow("LaunchScene");
  Frames(1);
  ASSERT_NE(SpritesScript::instance, nullptr);
  const SpritesScript& c = *SpritesScript::instance;
  // The folders end with a slash, so "fonds/" does not match "fondsX/intro-fond-0".
  const struct {
    const char* folder;
    const std::vector<const Sprite*>& sheet;
  } sheets[] = {{"fonds/", c.spritesFonds},     {"milieux/", c.spritesMilieux},
                {"sols/", c.spritesSols},       {"speciaux/", c.spritesSpeciaux},
                {"persos/", c.spritesPersos},   {"pouf/", c.spritesPouf},
                {"weapons/", c.spritesWeapons}, {"projectiles/", c.spritesProjectiles},
                {"impacts/", c.spritesImpacts}, {"ennemis/", c.spritesEnnemis},
                {"blood/", c.spritesBlood}};
  std::size_t filed = 0;
  for (const auto& s : sheets) {
    std::vector<std::string> expected;
    for (const std::string& n : names)
      if (n.starts_with(s.folder)) expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    // Without this check, a folder with no names would agree with an empty sheet and prove
    // nothing.
    EXPECT_FALSE(expected.empty()) << s.folder;
    EXPECT_EQ(Names(s.sheet), expected) << s.folder;
    filed += s.sheet.size();
  }
  // Counts the names that belong to no sheet. Together with the filed ones they must make up the
  // whole atlas, so a sprite lost or filed twice upsets the sum.
  std::size_t outside = 0;
  for (const std::string& n : names)
    if (n.starts_with("scene/") || n.starts_with("ui/") || n.starts_with("UI/") ||
        n.find('/') == std::string::npos || n.starts_with("Persos/") || n.starts_with("fondsX/"))
      ++outside;
  EXPECT_EQ(filed + outside, names.size());
  // The game asks by the name after the folder; folders tell apart the names two sheets share.
  EXPECT_EQ(c.GetSpriteImpact("bullet-0").name, "impacts/bullet-0");
  EXPECT_EQ(c.GetSpriteProjectile("bullet-0").name, "projectiles/bullet-0");
  EXPECT_EQ(c.GetSpritePerso("woods-tete").name, "persos/woods-tete");
  EXPECT_EQ(c.GetSpriteEnnemi("woods-tete").name, "ennemis/woods-tete");
}

}  // namespace
