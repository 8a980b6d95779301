/*
 * Checks the stage table row by row through its getters, against literal rows written out here.
 * The fixture opens the engine and makes the global state before each test, and the tests then
 * read the single table through its static instance. Some tests walk all ten rows, while others
 * pin single cells or the limits of the table: indices outside it, and a second table made beside
 * the first. The enum words are also tested without the fixture, since turning a kind into its
 * word and back needs no table.
 */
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
  // Dereferences the singleton without a check, so the instance must be set by the time a test
  // body runs; SetUp opens the engine and makes the global state for that reason.
  const Stages& table() const { return *Stages::instance; }
};

TEST_F(StagesTest, TenStagesInIndexOrderWithTheirDifficultyClasses) {
  const std::vector<std::string> names{"intro", "continue", "collines0", "ville0", "eglise0",
                                       "surf0", "cave0",    "circus",    "woods",  "squid"};
  const std::vector<int> classes{0, 0, 0, 0, 0, 1, 2, 1, 1, 1};
  // This has to be an ASSERT: the loop below indexes both literal lists up to 9, and the test must
  // stop here if the table has another size.
  ASSERT_EQ(table().GetCombien(), 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table().GetNom(i), names[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(table().GetDifficulte(i), classes[static_cast<std::size_t>(i)])
        << names[static_cast<std::size_t>(i)];
  }
}

// Pins single cells whose values differ from those of most rows. Stage 8, for example, moves on
// wings while its enemies surf, so a row shifted by one place would show up here.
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
  // The unaccented spelling must differ, which would fail if the accents were stripped from the
  // table and from the expected words alike.
  EXPECT_NE(ToString(table().GetSolType(2)), "aleatoireColle");
}

TEST_F(StagesTest, EveryRowShowsItsKindsInTheGamesOwnWords) {
  // The words sprite keys, dumps and reports carry, read back through the enums and the weapon
  // definitions: a name table out of step with its enum, or a weapon fact moved wrongly, shows here.
  const struct {
    const char* anim;
    const char* weapon;
    const char* categorie;
    // Nonzero just for the two rows whose category is "projectile": 3 for stage 6 and 2 for stage
    // 8.
    int tailleAnimProjectile;
    const char* impact;
    const char* deco;
    const char* bas;
    const char* ennemis;
  } rows[] = {
      {"classique", "gun", "bullet", 0, "bullet", "solNormal", "trou", "classique"},
      {"classique", "gun", "bullet", 0, "bullet", "solNormalFront", "trou", "classique"},
      {"classique", "pompe", "pompe", 0, "aucun", "solNormal", "trou", "classique"},
      {"classique", "laser", "laser", 0, "laser", "solNormal", "trou", "classique"},
      {"classique", "mitrailleuse", "bullet", 0, "bullet", "solNormalFront", "trou", "classique"},
      {"surf", "gun", "bullet", 0, "bullet", "pasDeSol", "eauSurf", "surf"},
      {"classique", "os", "projectile", 3, "fumee", "solLimite", "lave", "classique"},
      {"classique", "gun", "bullet", 0, "bullet", "solNormal", "trou", "classique"},
      {"ailes", "bouleFeu", "projectile", 2, "fumee", "solNormal", "trou", "surf"},
      {"classique", "laser", "laser", 0, "laserSquid", "solLimiteFront", "trou", "classique"},
  };
  // The loop below is bounded by the table's count, not by the size of rows, so the two must agree
  // before rows[i] is read.
  ASSERT_EQ(table().GetCombien(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < table().GetCombien(); ++i) {
    const auto& r = rows[i];
    EXPECT_EQ(ToString(table().GetAnimType(i)), r.anim) << i;
    EXPECT_EQ(ToString(table().GetWeaponType(i)), r.weapon) << i;
    EXPECT_EQ(ToString(table().GetWeaponCategorie(i)), r.categorie) << i;
    EXPECT_EQ(table().GetTailleAnimProjectile(i), r.tailleAnimProjectile) << i;
    EXPECT_EQ(ToString(table().GetImpactType(i)), r.impact) << i;
    EXPECT_EQ(ToString(table().GetSolDeco(i)), r.deco) << i;
    EXPECT_EQ(ToString(table().GetBasType(i)), r.bas) << i;
    EXPECT_EQ(ToString(table().GetEnnemiDeplacement(i)), r.ennemis) << i;
  }
}

TEST(StageKindsTest, AWordNamesItsKindExactlyOrNone) {
  // Casting the index to the enum relies on enumerators numbered from 0 without gaps. The round
  // trip also catches a word listed twice, because one lookup cannot return two different kinds.
  for (std::size_t i = 0; i < NomsDe<SolType>::noms.size(); ++i) {
    const auto t = static_cast<SolType>(i);
    EXPECT_EQ(FromString<SolType>(ToString(t)), t) << i;
  }
  for (std::size_t i = 0; i < NomsDe<MortType>::noms.size(); ++i) {
    const auto t = static_cast<MortType>(i);
    EXPECT_EQ(FromString<MortType>(ToString(t)), t) << i;
  }
  EXPECT_EQ(FromString<SolType>("aleatoireColle"), std::nullopt) << "the accents count";
  EXPECT_EQ(FromString<MortType>("persoEcrase"), std::nullopt) << "and so does the case";
  EXPECT_EQ(FromString<ArmeType>(""), std::nullopt);
  EXPECT_EQ(FromString<MortType>("pompe"), MortType::Pompe) << "the blast's object name is its death type";
}

TEST_F(StagesTest, AnIndexOutsideTheTableThrowsInsteadOfReadingAStrayRow) {
  // 10 is the first index past the last row, 9, and -1 the first one below the table, so both ends
  // of the range check are tried.
  EXPECT_THROW(table().GetNom(10), std::out_of_range);
  EXPECT_THROW(table().GetNom(-1), std::out_of_range);
}

TEST_F(StagesTest, ASecondTableRemovesItsObjectAndLeavesTheFirstAlone) {
  const Stages* first = Stages::instance;
  GameObject* second = nullptr;
  // The second table is added inside Build, and the checks run after it returns. By then the new
  // object must already be marked destroyed, with the instance still pointing at the first table
  // and its ten rows.
  engine().Build([&] {
    second = GameObject::Create("Second");
    second->AddComponent<Stages>();
  });
  EXPECT_EQ(Stages::instance, first);
  EXPECT_TRUE(second->destroyed());
  EXPECT_EQ(first->GetCombien(), 10);
}

}  // namespace
