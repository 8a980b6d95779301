/*
 * Checks the interface layer at two depths: text capacity and canvas coordinates through plain
 * objects, then whole pictures read back pixel by pixel. The drawing tests set up a camera, build
 * a Canvas object with image or text children inside one Build call, and compare what Draw returns
 * with known colours. Where a canvas is 16 units high, one unit is 4 pixels, and the sampled
 * offsets from the picture's centre follow from that. The last two tests follow when glyph sheets
 * are made, which depends on whether a text is shown or hidden during the frames after the build.
 */
#include "EngineFixture.h"

#include "platform/Canvas.h"
#include "platform/Renderer.h"
#include "platform/Settings.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"

#include <string>

namespace {

using namespace enginetest;

// At most kCapacity - 1 characters are kept. The 200 characters have to exceed that limit: with a
// larger capacity substr would return the whole line and the cut would go untested.
TEST(EngineInterface, TextStartsEmptyAndIsCutToItsFixedCapacity) {
  UiText blank;
  EXPECT_EQ(blank.text(), "");
  UiText score("0", 3.0f);
  const std::string longLine(200, 'x');
  score.SetText(longLine);
  EXPECT_EQ(score.text(), longLine.substr(0, UiText::kCapacity - 1));
  // A short text after a long one shows that no tail of the old characters stays behind.
  score.SetText("1234");
  EXPECT_EQ(score.text(), "1234");
  score.SetText({});
  EXPECT_EQ(score.text(), "");
}

TEST(EngineInterface, CanvasMapsScreenPixelsToUnitsAroundTheCentre) {
  Canvas canvas;
  canvas.viewHeight = 72.0f;  // 10 px a unit on a 720 px screen
  const struct {
    Vec2 pixel;
    Vec2 units;
  } points[] = {{{640, 360}, {0, 0}}, {{0, 0}, {-64, 36}}, {{1280, 720}, {64, -36}}, {{650, 340}, {1, 2}}};
  // Worked through for pixel (650, 340): it lies 10 px right of the centre (640, 360) and 20 px
  // above it, so at 10 px a unit it maps to (1, 2). The y axis flips, since pixel rows count
  // downwards and units count upwards.
  for (const auto& p : points) {
    const Vec2 u = canvas.ScreenToCanvas(p.pixel, 1280, 720);
    EXPECT_NEAR(u.x, p.units.x, 1e-4f);
    EXPECT_NEAR(u.y, p.units.y, 1e-4f);
    // The way back has to undo the mapping. Its tolerance is ten times wider because 1e-4 of a
    // unit is 1e-3 of a pixel here.
    const Vec2 back = canvas.CanvasToScreen(u, 1280, 720);
    EXPECT_NEAR(back.x, p.pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, p.pixel.y, 1e-3f);
  }
}

class EngineInterfaceDrawingTest : public DrawingTest {};

TEST_F(EngineInterfaceDrawingTest, CanvasDrawsOverEveryCameraWithLaterChildrenOnTop) {
  engine().renderer.SetFonts(engine().settings.GetString("fontPath"),
                             engine().settings.GetString("fontPathBold"));
  MakeCamera({}, 8.0f, {"Default"});
  // Larger than the view, so a pixel that the canvas leaves alone comes out blue.
  MakeBlock("Default", 1000, kBlue, {}, {100.0f, 100.0f});
  GameObject* hidden = nullptr;
  engine().Build([&] {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>()->viewHeight = 16.0f;  // 4 px a unit
    GameObject* back = GameObject::Create("Back", root);
    // Back spans x from -4 to 0, which is 16 to 0 px left of the centre, while Front spans 8 px to
    // either side. The sample 14 px to the left therefore hits Back alone.
    back->transform.localPosition = {-2.0f, 0.0f, 0.0f};
    back->AddComponent<UiImage>()->color = kRed;
    back->GetComponent<UiImage>()->size = {4.0f, 4.0f};
    GameObject* front = GameObject::Create("Front", root);
    front->AddComponent<UiImage>()->color = kGreen;
    front->GetComponent<UiImage>()->size = {4.0f, 4.0f};
    hidden = GameObject::Create("Hidden", root);
    // Spans 18 to 14 px left of the centre. The sample at 17 px lies outside Back, so it would
    // turn red if this image were drawn.
    hidden->transform.localPosition = {-4.0f, 0.0f, 0.0f};
    hidden->AddComponent<UiImage>()->color = kRed;
    hidden->GetComponent<UiImage>()->size = {1.0f, 1.0f};
    GameObject* label = GameObject::Create("Label", root);
    label->transform.localPosition = {0.0f, 5.0f, 0.0f};
    label->AddComponent<UiText>("W", 4.0f)->color = kRed;
  });
  hidden->SetActive(false);

  const Picture p = Draw();
  EXPECT_EQ(p.At(kWidth / 2 - 14, kHeight / 2), kRedPx);
  EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), kGreenPx) << "the later sibling lies on top";
  EXPECT_EQ(p.At(kWidth / 2 - 17, kHeight / 2), kBluePx) << "the inactive image is not drawn";
  int inked = 0;
  // The label sits 5 units up, 20 px above the centre, so rows 28 to 12 above it frame a glyph 4
  // units (16 px) high. Neither the blue block nor the green image has red in it, which makes a
  // strong red channel a sign of the label's ink.
  for (int y = kHeight / 2 - 28; y < kHeight / 2 - 12; ++y)
    for (int x = kWidth / 2 - 8; x < kWidth / 2 + 8; ++x) inked += p.At(x, y).r > 128 ? 1 : 0;
  EXPECT_GT(inked, 10) << "the label's glyph";
}

TEST_F(EngineInterfaceDrawingTest, AnOpaqueImageOverTheWholePictureHidesWhatIsUnderItButNotWhatFollows) {
  MakeCamera({}, 8.0f, {"Default"});
  MakeBlock("Default", 0, kBlue, {}, {100.0f, 100.0f});
  UiImage* cover = nullptr;
  GameObject* mark = nullptr;
  engine().Build([&] {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>()->viewHeight = 16.0f;  // 4 px a unit
    GameObject* under = GameObject::Create("Under", root);
    under->AddComponent<UiImage>()->color = kGreen;
    under->GetComponent<UiImage>()->size = {2.0f, 2.0f};
    cover = GameObject::Create("Cover", root)->AddComponent<UiImage>(&engine().atlas.Get("white"));
    cover->color = kRed;
    mark = GameObject::Create("Mark", root);
    mark->transform.localPosition = {4.0f, 0.0f, 0.0f};
    mark->AddComponent<UiImage>()->color = kGreen;
    mark->GetComponent<UiImage>()->size = {2.0f, 2.0f};
  });
  // The picture is 16 units high, so a 16 by 16 cover reaches its corners. At 15.5 units the cover
  // is 62 px wide, one pixel short on either side, and the corner must still show the blue world.
  // At half alpha red gives 255 / 2, rounded to 128, and the colour below keeps 127.
  struct Case {
    const char* name;
    Vec2 size;
    float alpha;
    Rgb centre, corner;
  };
  // A blend of red at half over the blue world and the green image under it.
  for (const Case& c : {Case{"covering", {16.0f, 16.0f}, 1.0f, kRedPx, kRedPx},
                        Case{"one pixel short", {15.5f, 16.0f}, 1.0f, kRedPx, kBluePx},
                        Case{"translucent", {16.0f, 16.0f}, 0.5f, {128, 127, 0}, {128, 0, 127}}}) {
    SCOPED_TRACE(c.name);
    // The same cover is changed between draws, so a decision taken for one picture must not carry
    // over to the next.
    cover->size = c.size;
    cover->color.a = c.alpha;
    const Picture p = Draw();
    EXPECT_EQ(p.At(kWidth / 2, kHeight / 2), c.centre);
    EXPECT_EQ(p.At(kWidth - 1, 0), c.corner);
    // Mark sits 4 units, or 16 px, to the right and comes after the cover among the children.
    EXPECT_EQ(p.At(kWidth / 2 + 16, kHeight / 2), kGreenPx) << "what comes after the cover is drawn";
  }
}

TEST_F(EngineInterfaceDrawingTest, AHiddenTextShownWhileItsFontIsStillBeingMadeDrawsAsIfMadeAtOnce) {
  // The same label, shown from the start or shown after 0, 1, 2 or 6 frames of its font being
  // made a few glyphs a frame, gives the same picture.
  std::vector<Uint32> first;
  // With -1 the label is not hidden at all and no extra frame runs; that first picture is the
  // reference for the others. With 0 it is hidden in the build and shown again before a frame has
  // passed.
  for (const int framesHidden : {-1, 0, 1, 2, 6}) {
    SCOPED_TRACE(framesHidden);
    // Destroys the old engine before the new one is constructed. Assigning straight away would
    // have both alive at once.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Config());
    engine().renderer.SetFonts(engine().settings.GetString("fontPath"),
                               engine().settings.GetString("fontPathBold"));
    MakeCamera({}, 8.0f, {"Default"});
    GameObject* label = nullptr;
    engine().Build([&] {
      GameObject* root = GameObject::Create("Canvas");
      root->AddComponent<Canvas>()->viewHeight = 16.0f;
      label = GameObject::Create("Label", root);
      label->AddComponent<UiText>("Wg?", 5.0f)->bold = true;
      if (framesHidden >= 0) label->SetActive(false);
    });
    // Built while hidden, its font is made over the frames that follow.
    for (int i = 0; i < framesHidden; ++i) engine().Frame();
    label->SetActive(true);
    const Picture p = Draw();
    std::vector<Uint32> pixels;
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = p.At(x, y);
        // Packs the three channels into one number so that whole pictures compare as plain
        // vectors.
        pixels.push_back(static_cast<Uint32>(c.r << 16 | c.g << 8 | c.b));
        inked += c.r > 128 ? 1 : 0;
      }
    // Without this, pictures that are all blank would count as equal.
    EXPECT_GT(inked, 20);
    if (first.empty())
      first = pixels;
    else
      EXPECT_EQ(pixels, first);
  }
}

// A scene's build makes no glyph sheet (the first frame is not kept waiting), and the sheets a
// shown text needs come before a hidden one's: by the time one sheet is made it is the shown
// text's, which then draws without making another.
TEST_F(EngineInterfaceDrawingTest, FontsAreMadeAfterTheBuildTheShownTextsFirst) {
  engine().renderer.SetFonts(engine().settings.GetString("fontPath"),
                             engine().settings.GetString("fontPathBold"));
  MakeCamera({}, 8.0f, {"Default"});
  engine().Build([&] {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>()->viewHeight = 16.0f;
    GameObject* shown = GameObject::Create("Shown", root);
    shown->AddComponent<UiText>("now", 5.0f)->bold = true;
    GameObject* hidden = GameObject::Create("Hidden", root);
    hidden->AddComponent<UiText>("later", 3.0f)->bold = true;
    hidden->SetActive(false);
  });
  EXPECT_EQ(engine().renderer.fontsMade(), 0u);
  // Frames that draw nothing: a drawn text would have its sheet finished at once.
  int frames = 0;
  // The cap of 60 frames turns a sheet that is not finished into a failed assertion instead of an
  // endless loop.
  while (engine().renderer.fontsMade() == 0 && frames < 60) {
    engine().Frame(false);
    ++frames;
  }
  ASSERT_EQ(engine().renderer.fontsMade(), 1u) << "after " << frames << " frames";
  Draw();
  EXPECT_EQ(engine().renderer.fontsMade(), 1u) << "the shown text drew from the sheet made first";
}

}  // namespace
