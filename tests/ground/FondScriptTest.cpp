#include "world/WorldFixture.h"

#include "core/Stages.h"
#include "core/Variables.h"
#include "ground/FondScript.h"
#include "ground/MilieuScript.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <string>

namespace {

using worldtest::WorldTest;

class FondScriptTest : public WorldTest {
 protected:
  FondScript& Fond() { return *gestion().fondScript[0]; }
  MilieuScript& Milieu() { return *gestion().milieuScript[0]; }
  static float X(const CoucheFondScript& c, int i) {
    return c.tileSprites[static_cast<std::size_t>(i)]->gameObject()->transform.position().x;
  }
};

TEST_F(FondScriptTest, TheFarLayerMovesAtAQuarterAndTheMiddleAtHalfThePlatformSpeed) {
  const struct {
    const char* name;
    const char* timeSpeed;
    float fond, milieu;
  } cases[] = {{"normal", "timeSpeed=1", 12, 24}, {"paused", "timeSpeed=0", 0, 0}};
  for (const auto& c : cases) {
    StartGame({c.timeSpeed});
    const double fond = Fond().posXreference, milieu = Milieu().posXreference;
    Frames(60);
    EXPECT_NEAR(fond - Fond().posXreference, c.fond, 1e-3) << c.name;
    EXPECT_NEAR(milieu - Milieu().posXreference, c.milieu, 1e-3) << c.name;
  }
}

TEST_F(FondScriptTest, TilesWrapARingLengthAndAreDrawnOnlyNearTheView) {
  StartGame({"timeSpeed=0"});
  FondScript& f = Fond();
  Frames(1);
  EXPECT_EQ(X(f, 0), -101.0f);
  EXPECT_EQ(X(f, 3), 103.0f);
  EXPECT_TRUE(f.tileSprites[0]->enabled()) << "-101 is within half a tile of the left edge";
  EXPECT_FALSE(f.tileSprites[3]->enabled()) << "103 is past 68 + 34";
  EXPECT_TRUE(f.tileSprites[1]->enabled());
  // Tile 0 reaches the wrap line and jumps in the same frame.
  f.posXreference = -154.0;
  Frames(1);
  EXPECT_EQ(X(f, 0), 118.0f);
  EXPECT_DOUBLE_EQ(f.ouX[0], 272.0);
  EXPECT_FALSE(f.tileSprites[0]->enabled());
  EXPECT_EQ(X(f, 1), -86.0f);
}

TEST_F(FondScriptTest, AStageChangeSwapsBothImagesInPlace) {
  StartGame({"timeSpeed=0"});
  const std::vector<float> avant = {X(Fond(), 0), X(Fond(), 1), X(Fond(), 2), X(Fond(), 3)};
  gestion().ChargeNextStage(8, 0, 0);
  // The woods' moon is in image 0: its second place shows image 1 mirrored.
  const char* fonds[] = {"fonds/woods-fond-0", "fonds/woods-fond-1", "fonds/woods-fond-1",
                         "fonds/woods-fond-1"};
  const bool miroirs[] = {false, false, true, false};
  const char* milieux[] = {"milieux/woods-milieu-0", "milieux/woods-milieu-1"};
  for (int i = 0; i < 4; ++i) {
    const auto t = static_cast<std::size_t>(i);
    EXPECT_EQ(Fond().tileSprites[t]->sprite->name, fonds[i]);
    EXPECT_EQ(Fond().tileSprites[t]->flipX, miroirs[i]);
    EXPECT_EQ(Milieu().tileSprites[t]->sprite->name, milieux[i % 2]);
    EXPECT_FALSE(Milieu().tileSprites[t]->flipX);
    EXPECT_EQ(X(Fond(), i), avant[t]);
  }
  EXPECT_LT(Fond().tileSprites[0]->sortingOrder, Milieu().tileSprites[0]->sortingOrder);
  EXPECT_LT(Milieu().tileSprites[0]->sortingOrder, 13) << "behind every platform, shadow and enemy";
}

// A far tile's landmark (sun, moon) is never in view twice: over a whole turn of the ring, at every
// supported shape from 4:3 to the widest, at most one tile showing the stage's landmark image
// overlaps the view, and one does at some point. Each join of the ring meets an edge of the same
// image side (a tile's own edge or its mirror), so the strip stays seamless.
TEST_F(FondScriptTest, ALandmarkIsNeverInViewTwice) {
  const struct {
    int w, h;
  } shapes[] = {{800, 480}, {1024, 768}, {1280, 720}, {2340, 1080}, {2960, 1440}, {2200, 900}};
  for (const auto& shape : shapes) {
    StartGame({"timeSpeed=0"}, shape.w, shape.h);
    const Variables& v = variables();
    const float gauche = v.centreEcran - v.largeurEcran * 0.5f,
                droite = v.centreEcran + v.largeurEcran * 0.5f;
    const Stages& stages = *Stages::instance;
    for (int s = 0; s < stages.GetCombien(); ++s) {
      const int repere = FondScript::ImageAvecRepere(stages.GetNom(s));
      if (repere < 0) continue;
      SCOPED_TRACE(stages.GetNom(s) + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
      gestion().ChargeNextStage(s, 0, 0);
      const std::string image = "fonds/" + stages.GetNom(s) + "-fond-" + std::to_string(repere);
      // Each tile's image and side: the left edge it shows is the right edge of its left neighbour.
      for (int i = 0; i < 4; ++i) {
        const SpriteRenderer& a = *Fond().tileSprites[static_cast<std::size_t>(i)];
        const SpriteRenderer& b = *Fond().tileSprites[static_cast<std::size_t>((i + 1) % 4)];
        const bool aImage0 = a.sprite->name.back() == '0', bImage0 = b.sprite->name.back() == '0';
        // A mirrored tile shows its image's left side on its right.
        const int aDroite = a.flipX ? (aImage0 ? 0 : 2) : (aImage0 ? 1 : 3);
        const int bGauche = b.flipX ? (bImage0 ? 1 : 3) : (bImage0 ? 0 : 2);
        // 0: image 0 left, 1: image 0 right, 2: image 1 left, 3: image 1 right. Art joins 1|2 and 3|0;
        // a mirror joins a side with itself.
        const bool joint =
            (aDroite == 1 && bGauche == 2) || (aDroite == 3 && bGauche == 0) || aDroite == bGauche;
        EXPECT_TRUE(joint) << "tiles " << i << " and " << (i + 1) % 4;
      }
      int vuAuMoinsUne = 0;
      for (double x = -101.0; x > -101.0 - 272.0; x -= 2.0) {
        Fond().posXreference = x;
        Frames(1);
        int enVue = 0;
        for (const SpriteRenderer* t : Fond().tileSprites) {
          const float cx = t->gameObject()->transform.position().x;
          if (t->sprite->name == image && cx + 34.0f > gauche && cx - 34.0f < droite) ++enVue;
        }
        ASSERT_LE(enVue, 1) << "at " << x;
        vuAuMoinsUne = std::max(vuAuMoinsUne, enVue);
      }
      EXPECT_EQ(vuAuMoinsUne, 1);
    }
  }
}

}  // namespace
