#include "WeaponsFixture.h"

#include "world/CameraScreenScript.h"

#include <string>

namespace {

struct ShakeCase {
  const char* setting;
  float share;  // of the weapon's recoil that the cameras show
};

class CameraShakeChoice : public worldtest::WorldTest, public ::testing::WithParamInterface<ShakeCase> {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StartGame({"timeSpeed=1", std::string("cameraShake=") + GetParam().setting});
  }
  WeaponScript& weapon() { return *WeaponScript::instance; }
};

// The recoil itself is the same whatever the choice; only what the cameras show of it changes.
TEST_P(CameraShakeChoice, TheCamerasShowTheChosenShareOfTheRecoil) {
  weapon().ChargeStage(0, weaponstest::kCollines);
  weapon().SetStage(weaponstest::kCollines, 0);
  Frames(30);
  weapon().ClickButtonFire();
  weapon().ReleaseButtonFire();
  Frames(1);
  EXPECT_FLOAT_EQ(CamScript(0).transform().position().y, -1.4f * GetParam().share);
  EXPECT_FLOAT_EQ(weapon().posCamsY, -1.4f * 0.4f) << "the weapon eases its own offset as before";
  // An intro's jolt goes through the same offset.
  weapon().ShakeScreens(-4.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(CamScript(0).transform().position().y, 4.0f * GetParam().share);
}

INSTANTIATE_TEST_SUITE_P(Choices, CameraShakeChoice,
                         ::testing::Values(ShakeCase{"full", 1.0f}, ShakeCase{"reduced", 0.5f},
                                           ShakeCase{"off", 0.0f}),
                         [](const auto& info) { return std::string(info.param.setting); });

}  // namespace
