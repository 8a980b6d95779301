#include "PanelsFixture.h"

#include "platform/Input.h"
#include "platform/Settings.h"

#include <string>

namespace {

// Left-handed play swaps the sides of jump and fire: the touch areas, the ready prompt's
// buttons and arrows, and the arrow keys. Each case runs both ways.
class SidesChoice : public panelstest::PanelsTest, public ::testing::WithParamInterface<bool> {
 protected:
  void StartSided() {
    Open(1280, 720, DB_ASSETS_DIR);
    engine().settings.Override(std::string("sidesSwapped=") + (GetParam() ? "true" : "false"));
    RegisterScenes(engine());
    testsupport::WriteAcceptedSave(root_);
    engine().LoadSceneNow(kFirstScene);
    Variables::instance->ecranUILancement = "Restart";
    Frames(1);
    ASSERT_EQ(engine().sceneName(), "GameScene");
    ToReadyPrompt();
  }
  bool swapped() const { return GetParam(); }
  /// Whether a thing stands right of the middle of the panel.
  bool OnRight(const GameObject* g) { return Centre(g).x > Frame().O.x; }
};

TEST_P(SidesChoice, TheReadyPromptShowsJumpAndFireOnTheirSides) {
  StartSided();
  EcranJeuScript& jeu = Jeu();
  const PanelFrame f = Frame();
  EXPECT_EQ(OnRight(Area(kJump)), swapped()) << "jump touch area";
  EXPECT_EQ(OnRight(Area(kFire)), !swapped()) << "fire touch area";
  EXPECT_FLOAT_EQ(Centre(jeu.imageButton[0]).x, swapped() ? f.R - 18.5f : f.L + 18.5f);
  EXPECT_FLOAT_EQ(Centre(jeu.imageButton[1]).x, swapped() ? f.L + 18.5f : f.R - 18.5f);
  EXPECT_EQ(jeu.imageButton[0]->GetComponent<UiImage>()->sprite->name, "ui/buttonJump");
  // Each arrow points out to its own button: the one on the right is the mirrored one.
  EXPECT_EQ(jeu.fleche[0]->GetComponent<UiImage>()->flipX, swapped());
  EXPECT_EQ(jeu.fleche[1]->GetComponent<UiImage>()->flipX, !swapped());
  // The arrows swing in from their own edges.
  float jumpIn = 0.0f;
  ASSERT_GE(Until([&] {
              const float x = Centre(jeu.fleche[0]).x;
              jumpIn = std::max(jumpIn, swapped() ? f.R - x : x - f.L);
              return jeu.state == 3;
            }),
            0);
  EXPECT_NEAR(jumpIn, 46.5f, 0.05f);
  ASSERT_GE(Until([&] { return jeu.state == 2; }), 0);
  EXPECT_NEAR(swapped() ? Centre(jeu.fleche[1]).x - f.L : f.R - Centre(jeu.fleche[1]).x, 38.5f, 0.05f);
}

TEST_P(SidesChoice, TheRightHalfAndTheArrowKeysPressTheirSidesButton) {
  StartSided();
  EcranJeuScript& jeu = Jeu();
  const int right = swapped() ? 0 : 1;  // the button whose area is on the right: 0 jump, 1 fire
  Tap(kFingerA, {Frame().O.x + 0.3f * Frame().W, Frame().O.y});
  EXPECT_TRUE(jeu.clicked[static_cast<std::size_t>(right)]) << "a tap on the right half";
  EXPECT_FALSE(jeu.clicked[static_cast<std::size_t>(1 - right)]);
  Key(Input::Key::Left, true);
  Key(Input::Key::Left, false);
  EXPECT_TRUE(jeu.clicked[static_cast<std::size_t>(1 - right)]) << "the left arrow key";
}

TEST_P(SidesChoice, TheUpKeyJumpsEitherWay) {
  StartSided();
  Key(Input::Key::Up, true);
  Key(Input::Key::Up, false);
  EXPECT_TRUE(Jeu().clicked[0]);
  EXPECT_FALSE(Jeu().clicked[1]);
}

INSTANTIATE_TEST_SUITE_P(Sides, SidesChoice, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Swapped" : "AsUsual"); });

}  // namespace
