/*
 * Starts the game directly in the gallery scene and checks its layout and its ways out. Sprites,
 * active flags and rainbow positions are read from a JSON dump, the cameras from the live objects.
 * The last case feeds scripted input and waits for the scene to change.
 */
#include "support/GameRun.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// The default size is 16:9, on which both the strip widths and the scripted pixel below depend.
CommandLine Gallery(int width = 1280, int height = 720) {
  CommandLine cl;
  cl.scene = "GalleryScene";
  cl.width = width;
  cl.height = height;
  return cl;
}

// The result points into the dump, which must outlive it; null when no object has this path.
const json* Object(const json& dump, const std::string& path) {
  for (const json& o : dump.at("objects"))
    if (o.at("path") == path) return &o;
  return nullptr;
}

TEST(Gallery, OnSixteenNinthsStagesTwoToFiveStandInTheirStripsCutAtTheMiddleRainbows) {
  testsupport::GameRun game(Gallery());
  game.StepTo(5);
  ASSERT_EQ(game.engine().sceneName(), "GalleryScene");
  const json dump = game.Dump();
  // The view runs from -68 to 68 and the middle rainbows stand at -34 and 34, so the first cut is
  // at 34 / 136 = 0.25. Each strip's camera sits at its centre: (-68 - 34) / 2 = -51.
  const struct {
    const char* stage;
    Rect viewport;
    float camX;
  } screens[] = {{"collines0", {0.0f, 0.0f, 1.0f, 1.0f}, 0.0f},
                 {"ville0", {0.0f, 0.0f, 0.25f, 1.0f}, -51.0f},
                 {"eglise0", {0.25f, 0.0f, 0.5f, 1.0f}, 0.0f},
                 {"surf0", {0.75f, 0.0f, 0.25f, 1.0f}, 51.0f}};
  GameObject* root = game.engine().Find("Screens");
  ASSERT_NE(root, nullptr);
  for (int n = 0; n < 4; ++n) {
    const auto& c = screens[n];
    const std::string screen = "Screens/Screen" + std::to_string(n);
    const json* tile = Object(dump, screen + "/Fond/Tuile0");
    ASSERT_NE(tile, nullptr) << screen;
    EXPECT_TRUE(tile->at("active").get<bool>()) << screen;
    EXPECT_NE(tile->at("sprite").get<std::string>().find(c.stage), std::string::npos)
        << screen << " " << *tile;
    // Relies on child order: screen n is the n-th child, its camera the first child of that.
    const GameObject* camera = root->GetChild(n)->GetChild(0);
    const Camera& cam = *camera->GetComponent<Camera>();
    EXPECT_NEAR(cam.viewport.x, c.viewport.x, 1e-5f) << screen;
    EXPECT_NEAR(cam.viewport.w, c.viewport.w, 1e-5f) << screen;
    EXPECT_NEAR(cam.viewport.h, 1.0f, 1e-5f) << screen;
    EXPECT_NEAR(camera->transform.position().x, c.camX, 1e-4f) << screen;
    EXPECT_FLOAT_EQ(camera->transform.position().y, 0.0f) << screen << ": no shake";
    // The full-width camera of screen 0 lies under the three strips.
    EXPECT_EQ(cam.depth, n);
  }
  const float rainbowXs[] = {-102.0f, -34.0f, 34.0f, 102.0f};
  for (int r = 0; r < 4; ++r) {
    const json* rainbow = Object(dump, "Rainbows/Rainbow" + std::to_string(r));
    ASSERT_NE(rainbow, nullptr);
    EXPECT_NEAR(rainbow->at("x").get<float>(), rainbowXs[r], 1e-4f);
  }
  // Standing still: the strips are the same a second later.
  game.StepTo(65);
  EXPECT_NEAR(root->GetChild(2)->GetChild(0)->GetComponent<Camera>()->viewport.w, 0.5f, 1e-5f);
  EXPECT_EQ(Object(game.Dump(), "Rainbows/Rainbow1")->at("x"), Object(dump, "Rainbows/Rainbow1")->at("x"));
}

TEST(Gallery, TheQuitButtonAndTheBackKeyLeadToTheGameScene) {
  // The quit button at the menu's options place, (-52.5, 24.25) on the canvas.
  for (const char* script : {"5 press back\n6 release back\n", "5 press 146 132\n6 release 146 132\n"}) {
    testsupport::GameRun game(Gallery());
    // Pixel 146 is (-52.5 + 68) / 136 x 1280, and 132 is (38.25 - 24.25) / 76.5 x 720, counted
    // from the top.
    game.Script(script);
    EXPECT_TRUE(game.StepUntil([&] { return game.engine().sceneName() == "GameScene"; }, 20)) << script;
    EXPECT_EQ(game.frame(), 5) << script << ": loaded at the end of the frame that asked";
  }
}

}  // namespace
