#include "CoreFixture.h"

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

class GameScenesTest : public CoreTest {
 protected:
  void Start(const std::string& assetsDir = "") {
    Open(1280, 720, assetsDir);
    RegisterScenes(engine());
  }
  static std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (const GameObject* g : Engine::Get().Roots()) names.push_back(g->name);
    return names;
  }
};

TEST_F(GameScenesTest, TheLaunchSceneMakesTheGlobalStateThenHandsOverToTheGameScene) {
  Start();
  engine().settings.Override("testStage=7");
  engine().settings.Override("timeSpeed=0.5");
  engine().LoadSceneNow(kFirstScene);
  EXPECT_EQ(engine().sceneName(), "LaunchScene");
  ASSERT_NE(Variables::instance, nullptr);
  ASSERT_NE(Stages::instance, nullptr);
  EXPECT_EQ(Variables::instance->testStage, 7);
  EXPECT_FLOAT_EQ(Variables::instance->timeSpeed, 0.5f);
  EXPECT_FALSE(Variables::instance->development);
  Frames(1);
  EXPECT_EQ(engine().sceneName(), "GameScene");
  EXPECT_EQ(RootNames(),
            (std::vector<std::string>{"Variables", "GameController", "ObjectPooler", "Sprites"}));
  EXPECT_NE(GameController::instance, nullptr);
  EXPECT_NE(ObjectPooler::instance, nullptr);
  EXPECT_NE(SpritesScript::instance, nullptr);
  EXPECT_FLOAT_EQ(engine().time.timeScale, 0.5f);
}

TEST_F(GameScenesTest, EveryRunReloadsTheGameSceneAroundTheSameGlobalState) {
  Start();
  engine().LoadSceneNow("LaunchScene");
  Frames(2);
  const Variables* variables = Variables::instance;
  const Stages* stages = Stages::instance;
  for (const char* choice : {"Restart", "Continue", "Quit"}) {
    Variables::instance->ChangeEcran(choice);
    const GameController* before = GameController::instance;
    const std::uint64_t beforeSequence = before->gameObject()->sequence();
    engine().LoadScene("GameScene");
    Frames(1);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_NE(GameController::instance->gameObject()->sequence(), beforeSequence) << choice;
    EXPECT_EQ(Variables::instance, variables);
    EXPECT_EQ(Stages::instance, stages);
    EXPECT_EQ(RootNames(),
              (std::vector<std::string>{"Variables", "GameController", "ObjectPooler", "Sprites"}));
  }
}

TEST_F(GameScenesTest, OpeningTheGameSceneDirectlyGoesThroughTheLaunchSceneFirst) {
  Start();
  engine().LoadSceneNow("GameScene");
  EXPECT_EQ(GameController::instance, nullptr);
  Frames(2);
  EXPECT_EQ(engine().sceneName(), "GameScene");
  EXPECT_NE(Variables::instance, nullptr);
  EXPECT_NE(GameController::instance, nullptr);
}

// An atlas of one page in which every sprite is the same pixel: only the names matter here.
void WriteAtlas(const path& folder, const std::vector<std::string>& names) {
  coretest::fs::create_directories(folder);
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(IMG_SavePNG(page, (folder / "page0.png").c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(page);
  nlohmann::json index = {
      {"pages", {"page0.png"}}, {"pixelsPerUnit", 16}, {"sprites", nlohmann::json::object()}};
  for (const std::string& n : names)
    index["sprites"][n] = {{"page", 0},           {"x", 0},       {"y", 0},       {"w", 1}, {"h", 1},
                           {"pivot", {0.5, 0.5}}, {"width", 1.0}, {"height", 1.0}};
  coretest::Spit(folder / "atlas.json", index.dump());
}

std::vector<std::string> Names(const std::vector<const Sprite*>& sheet) {
  std::vector<std::string> out;
  for (const Sprite* s : sheet) out.push_back(s->name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(GameScenesTest, TheGameSceneFillsEachSheetFromItsAtlasFolder) {
  const path assets = root_ / "assets";
  WriteAtlas(assets, {"fonds/intro-fond-0",
                      "fonds/woods-fond-1",
                      "milieux/squid-milieu-0",
                      "sols/eglise0-solBack-1",
                      "speciaux/ambulance",
                      "persos/woods-perso-13",
                      "persos/woods-tete",
                      "ennemis/woods-tete",
                      "pouf/pouf-2",
                      "weapons/ville0-laser-4",
                      "projectiles/bullet-0",
                      "impacts/bullet-0",
                      "impacts/grosPlouf-6",
                      "blood/blood-sol-1",
                      "sandbox-box",
                      "Persos/woods-perso-0",
                      "ui/buttonJump"});
  Start(assets.string());
  engine().LoadSceneNow("LaunchScene");
  Frames(1);
  ASSERT_NE(SpritesScript::instance, nullptr);
  const SpritesScript& c = *SpritesScript::instance;
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(c.spritesFonds), (V{"fonds/intro-fond-0", "fonds/woods-fond-1"}));
  EXPECT_EQ(Names(c.spritesMilieux), (V{"milieux/squid-milieu-0"}));
  EXPECT_EQ(Names(c.spritesSols), (V{"sols/eglise0-solBack-1"}));
  EXPECT_EQ(Names(c.spritesSpeciaux), (V{"speciaux/ambulance"}));
  // Folders tell apart the names two sheets share, and are matched with their case.
  EXPECT_EQ(Names(c.spritesPersos), (V{"persos/woods-perso-13", "persos/woods-tete"}));
  EXPECT_EQ(Names(c.spritesEnnemis), (V{"ennemis/woods-tete"}));
  EXPECT_EQ(Names(c.spritesPouf), (V{"pouf/pouf-2"}));
  EXPECT_EQ(Names(c.spritesWeapons), (V{"weapons/ville0-laser-4"}));
  EXPECT_EQ(Names(c.spritesProjectiles), (V{"projectiles/bullet-0"}));
  EXPECT_EQ(Names(c.spritesImpacts), (V{"impacts/bullet-0", "impacts/grosPlouf-6"}));
  EXPECT_EQ(Names(c.spritesBlood), (V{"blood/blood-sol-1"}));
  // The game asks by the name after the folder.
  EXPECT_EQ(c.GetSpriteImpact("bullet-0").name, "impacts/bullet-0");
  EXPECT_EQ(c.GetSpriteProjectile("bullet-0").name, "projectiles/bullet-0");
  EXPECT_EQ(c.GetSpritePerso("woods-tete").name, "persos/woods-tete");
  EXPECT_EQ(c.GetSpriteEnnemi("woods-tete").name, "ennemis/woods-tete");
}

}  // namespace
