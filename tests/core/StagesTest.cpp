#include "CoreFixture.h"

#include <string>
#include <vector>

namespace {

using coretest::CoreTest;

class StagesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
    MakeGlobalState();
  }
  const Stages& table() const { return *Stages::instance; }
};

TEST_F(StagesTest, TenStagesInIndexOrderWithTheirDifficultyClasses) {
  const std::vector<std::string> names{"intro", "continue", "collines0", "ville0", "eglise0",
                                       "surf0", "cave0",    "circus",    "woods",  "squid"};
  const std::vector<int> classes{0, 0, 0, 0, 0, 1, 2, 1, 1, 1};
  ASSERT_EQ(table().GetCombien(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table().GetNom(i), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(table().GetDifficulte(i), classes[static_cast<std::size_t>(i)])
        << names[static_cast<std::size_t>(i)];
  }
}

TEST_F(StagesTest, RowsThatStandApartFromTheirNeighbours) {
  EXPECT_EQ(table().GetAnimType(8), Mouvement::Ailes);
  EXPECT_EQ(table().GetEnnemiDeplacement(8), Mouvement::Surf);
  EXPECT_EQ(table().GetOmbreTaille(5), (Vec2{0.0f, 2.0f}));
  EXPECT_EQ(table().GetWeaponCategorie(9), ArmeCategorie::Laser);
  EXPECT_EQ(table().GetImpactType(9), ImpactType::LaserSquid);
  EXPECT_EQ(table().GetPosWeapon(2), (Vec2{4.0f, -0.5f}));
  EXPECT_EQ(table().GetTailleSol(4), (Vec2{40.0f, 24.0f}));
  EXPECT_EQ(table().GetTailleAnimSol(4), 2);
  EXPECT_TRUE(table().IsSolPeutFlip(6));
  EXPECT_EQ(table().GetTailleAnimProjectile(6), 3);
  EXPECT_EQ(table().GetBasType(6), BasType::Lave);
  EXPECT_EQ(table().GetSolDeco(9), SolDeco::SolLimiteFront);
}

TEST_F(StagesTest, LayoutNamesKeepTheirAccents) {
  const char* expected[] = {"platCollé",      "platCollé",    "aléatoireCollé", "aléatoireCollé",
                            "aléatoireCollé", "basColléSurf", "aléatoireSaut",  "aléatoireSaut",
                            "queBasCollé",    "aléatoireSaut"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ToString(table().GetSolType(i)), expected[i]) << i;
  EXPECT_NE(ToString(table().GetSolType(2)), "aleatoireColle");
}

TEST_F(StagesTest, AnIndexOutsideTheTableThrowsInsteadOfReadingAStrayRow) {
  EXPECT_THROW(table().GetNom(10), std::out_of_range);
  EXPECT_THROW(table().GetNom(-1), std::out_of_range);
}

TEST_F(StagesTest, ASecondTableRemovesItsObjectAndLeavesTheFirstAlone) {
  const Stages* first = Stages::instance;
  GameObject* second = nullptr;
  engine().Build([&] {
    second = GameObject::Create("Second");
    second->AddComponent<Stages>();
  });
  EXPECT_EQ(Stages::instance, first);
  EXPECT_TRUE(second->destroyed());
  EXPECT_EQ(first->GetCombien(), 10);
}

}  // namespace
