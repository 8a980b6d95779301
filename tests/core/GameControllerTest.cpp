/*
 * Drives a GameController and the global Variables on a headless engine and checks the rules of a
 * run: its launch modes, pace, contact counter, difficulty, game over and back key. State has to
 * come before MakeController, because the controller takes the launch mode, difficulty, score and
 * time speed from the Variables as it starts. After that the tests call the controller directly,
 * or step frames where input is involved. Tests that loop over a table discard both objects after
 * each case, since they are reached through a static instance and a second controller would remove
 * itself.
 */
#include "CoreFixture.h"

#include "app/AllocCounter.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/Time.h"
#include "platform/UiText.h"

#include <string>

namespace {

using coretest::CoreTest;

class GameControllerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Open();
  }
  // The state a scene load finds: what the previous run and ChangeEcran left behind.
  Variables& State(const char* launchMode, int difficulte, int score = 0) {
    Variables& v = MakeGlobalState();
    v.ecranUILancement = launchMode;
    v.difficulte = difficulte;
    v.score = score;
    return v;
  }
  // Counted platform contacts until the counter is reset by arming a rainbow; 0 if it never is.
  static int ContactsUntilArmed(GameController& c, int limit) {
    // Arming shows only as solsCount going back to 0, so the result is the number of the call that
    // caused it.
    for (int n = 1; n <= limit; ++n) {
      c.AugmentSolsCount();
      if (c.solsCount == 0) return n;
    }
    return 0;
  }
};

TEST_F(GameControllerTest, StartUpSetsThePaceOfTheEngine) {
  State("Play", 0).timeSpeed = 0.75f;
  // Frame rate and time scale start at values the controller must replace, so the checks below
  // cannot pass on what was there before.
  engine().time.targetFrameRate = 30;
  engine().time.timeScale = 0.0f;
  MakeController();
  EXPECT_EQ(engine().time.targetFrameRate, 60);
  EXPECT_FLOAT_EQ(engine().time.fixedDeltaTime, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(engine().time.timeScale, 0.75f);
  EXPECT_FLOAT_EQ(engine().physics.gravity().x, 0.0f);
  EXPECT_FLOAT_EQ(engine().physics.gravity().y, -215.6f);
}

TEST_F(GameControllerTest, EachLaunchModeOpensTheRunItAsksFor) {
  // The last two fields are what start-up leaves behind: the contact counter and the difficulty,
  // which it may lower.
  struct Case {
    const char* mode;
    int difficulte;
    bool started, over;
    float timeScale;
    int solsCount, difficulteAfter;
  };
  // Only GameOver opens a run that is already started and over, at half speed. A Continue at 8
  // keeps the usual counter of 1, while at 11 the counter starts at 5. At 19 it also starts at 5,
  // and the difficulty comes down to 15.
  for (const Case c :
       {Case{"Play", 0, false, false, 1.0f, 1, 0}, Case{"Restart", 0, false, false, 1.0f, 1, 0},
        Case{"GameOver", 3, true, true, 0.5f, 1, 3}, Case{"Continue", 8, false, false, 1.0f, 1, 8},
        Case{"Continue", 11, false, false, 1.0f, 5, 11}, Case{"Continue", 19, false, false, 1.0f, 5, 15}}) {
    Variables& v = State(c.mode, c.difficulte);
    GameController& gc = MakeController();
    const std::string label = std::string(c.mode) + " at " + std::to_string(c.difficulte);
    EXPECT_EQ(gc.gameStarted, c.started) << label;
    EXPECT_EQ(gc.gameOver, c.over) << label;
    EXPECT_FLOAT_EQ(engine().time.timeScale, c.timeScale) << label;
    EXPECT_EQ(gc.solsCount, c.solsCount) << label;
    EXPECT_EQ(v.difficulte, c.difficulteAfter) << label;
    Discard({&gc, &v});
  }
}

TEST_F(GameControllerTest, AContinueShowsTheKeptScoreFromTheStart) {
  Variables& v = State("Play", 12, 340);
  // Continuing costs one level of difficulty, 12 to 11, and keeps the score of 340.
  v.ChangeEcran("Continue");
  UiText text;
  // The hook sets scoreText before start-up runs, so the controller can write the kept score into
  // it straight away.
  GameController& gc = MakeController([&](GameController& c) { c.scoreText = &text; });
  EXPECT_EQ(text.text(), "340");
  EXPECT_EQ(v.difficulte, 11);
  // The counter starts above the threshold of 3, so the next contact arms a rainbow, even
  // before the ready prompt has started the run.
  EXPECT_EQ(ContactsUntilArmed(gc, 1), 1);
}

TEST_F(GameControllerTest, TheSecondReadyClickStartsTheRun) {
  State("Play", 0);
  GameController& gc = MakeController();
  gc.SetGameStarted();
  EXPECT_FALSE(gc.IsGameStarted());
  gc.SetGameStarted();
  EXPECT_TRUE(gc.IsGameStarted());
  // A further click still counts, taking clickCounter to 3, but leaves the started run as it is.
  gc.SetGameStarted();
  EXPECT_EQ(gc.clickCounter, 3);
  EXPECT_TRUE(gc.IsGameStarted());
}

TEST_F(GameControllerTest, StagesGrowShorterWithTheDifficulty) {
  struct Case {
    int difficulte;
    int contacts;  // from the initial counter of 1; 0: the counter is never reset
  };
  // The table brackets the steps: one contact fewer per level up to 8, then a flat 2 up to 14, a
  // flat 1 from 15 to 19, and no reset from 20 on.
  for (const Case c : {Case{-1, 11}, Case{0, 10}, Case{1, 9}, Case{8, 2}, Case{9, 2}, Case{14, 2},
                       Case{15, 1}, Case{19, 1}, Case{20, 0}, Case{31, 0}}) {
    Variables& v = State("Play", 0);
    GameController& gc = MakeController();
    // Two clicks start the run; without them a counter that begins at 1 would not move.
    gc.SetGameStarted();
    gc.SetGameStarted();
    // Set only after start-up, so the counter still begins at 1 and values such as -1 or 31 reach
    // the contact rule unchanged.
    v.difficulte = c.difficulte;
    // The limit of 40 lies well above the longest expected round of 12, so a result of 0 means no
    // reset rather than too few tries.
    EXPECT_EQ(ContactsUntilArmed(gc, 40), c.contacts) << "difficulty " << c.difficulte;
    if (c.contacts > 0) {
      // The second round begins at 0 instead of 1 and so takes one contact more: at difficulty 0,
      // 10 contacts and then 11.
      EXPECT_EQ(ContactsUntilArmed(gc, 40), c.contacts + 1) << "difficulty " << c.difficulte;
    }
    Discard({&gc, &v});
  }
}

TEST_F(GameControllerTest, ContactsBeforeTheStartAreNotCounted) {
  State("Play", 0);
  GameController& gc = MakeController();
  // Twenty contacts are twice the ten that would reset the counter at difficulty 0 in a started
  // run.
  for (int i = 0; i < 20; ++i) gc.AugmentSolsCount();
  EXPECT_EQ(gc.solsCount, 1);
}

TEST_F(GameControllerTest, ChangingStageRaisesTheDifficultyUntilTheRunIsOver) {
  Variables& v = State("Play", 0);
  GameController& gc = MakeController();
  gc.ChangePlayableStage(0);
  gc.ChangePlayableStage(1);
  EXPECT_EQ(v.difficulte, 2);
  EXPECT_FLOAT_EQ(v.rainbowSpeed, 1.6f);
  gc.SetGameOver();
  // The same call that raised the difficulty twice now has to leave it at 2, because the run is
  // over.
  gc.ChangePlayableStage(2);
  EXPECT_EQ(v.difficulte, 2);
}

TEST_F(GameControllerTest, GameOverSlowsTheWorldShowsThePanelAndSaves) {
  Variables& v = State("Play", 0);
  v.bestScore = 410;
  GameObject* panel = nullptr;
  GameController* gc = nullptr;
  engine().Build([&] {
    panel = GameObject::Create("EcranGameOver");
    // Hidden at first, so the check for an active panel proves that SetGameOver showed it.
    panel->SetActive(false);
    gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->ecranGameOver = panel;
  });
  // No save may exist yet, or the one found below could come from start-up instead of SetGameOver.
  ASSERT_FALSE(coretest::fs::exists(SaveFile()));
  gc->SetGameOver();
  EXPECT_TRUE(gc->IsGameOver());
  EXPECT_FLOAT_EQ(engine().time.timeScale, 0.5f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NE(coretest::ReadText(SaveFile()).find("\"bestScore\": 410"), std::string::npos);
}

TEST_F(GameControllerTest, GameOverPostsTheBestScoreOnlyWhenTheRunSetOrEqualledIt) {
  struct Case {
    int score;
    int best;
    bool posted;
  };
  // Equalling the best score is enough to post it, as 410 against 410 shows; 400 against 410 is
  // not.
  for (const Case c : {Case{410, 410, true}, Case{500, 410, true}, Case{400, 410, false}}) {
    SCOPED_TRACE(c.score);
    Variables& v = State("Play", 0, c.score);
    v.bestScore = c.best;
    GameController& gc = MakeController();
    int posts = 0;
    // Counting the calls also catches a score posted twice, which a simple flag would miss.
    gc.routes.submitHighScore = [&] { ++posts; };
    gc.SetGameOver();
    EXPECT_EQ(posts, c.posted ? 1 : 0);
    Discard({&gc, &v});
  }
}

TEST_F(GameControllerTest, TheBackKeyQuitsFromTheMenuAndLeavesALostRunForTheMenu) {
  Variables& v = State("Restart", 5, 230);
  GameObject* menu = nullptr;
  GameController* gc = nullptr;
  // An empty scene under this name lets the controller load it without building the real game.
  engine().RegisterScene("GameScene", [] {});
  engine().Build([&] {
    menu = GameObject::Create("EcranPrincipal");
    gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->ecranPricipal = menu;
  });
  engine().input.KeyDown(Input::Key::Escape);
  Frames(1);
  EXPECT_TRUE(engine().quitRequested());

  // With no menu object set, the back key is judged by the state of the run instead.
  gc->ecranPricipal = nullptr;
  // The key is released for a whole frame, so the next KeyDown counts as a new press and not as
  // one still held.
  engine().input.KeyUp(Input::Key::Escape);
  Frames(1);
  engine().input.KeyDown(Input::Key::Escape);
  Frames(1);
  EXPECT_NE(engine().sceneName(), "GameScene") << "a run still going ignores the back key";

  gc->SetGameOver();
  engine().input.KeyUp(Input::Key::Escape);
  Frames(1);
  engine().input.KeyDown(Input::Key::Escape);
  Frames(1);
  EXPECT_EQ(engine().sceneName(), "GameScene");
  // Leaving a lost run resets the global state for a new one: the score goes from 230 to 0 and the
  // difficulty from 5 to 0.
  EXPECT_EQ(v.ecranUILancement, "Play");
  EXPECT_EQ(v.score, 0);
  EXPECT_EQ(v.difficulte, 0);
}

TEST_F(GameControllerTest, ASecondControllerRemovesItselfAndChangesNothing) {
  State("Play", 0);
  GameController& first = MakeController();
  // One click gives the first controller a state of its own, so the last check would notice if the
  // second had reset or advanced it.
  first.SetGameStarted();
  GameObject* second = nullptr;
  engine().Build([&] {
    second = GameObject::Create("Second");
    second->AddComponent<GameController>();
  });
  EXPECT_EQ(GameController::instance, &first);
  // No frame has run since Build, so the object is looked at before the end of a frame removes it.
  EXPECT_TRUE(second->destroyed());
  EXPECT_EQ(first.clickCounter, 1);
}

TEST_F(GameControllerTest, ScoreAndPacingCallsDuringPlayDoNotAllocate) {
  Variables& v = State("Play", 0);
  UiText text;
  GameController& gc = MakeController([&](GameController& c) { c.scoreText = &text; });
  // Taken after the objects are built, so only the calls made during play are measured.
  const std::size_t before = HeapAllocations();
  gc.SetGameStarted();
  gc.SetGameStarted();
  // At difficulty 0 the counter resets on the 10th and again on the 21st contact, so arming a
  // rainbow is measured along with plain counting.
  for (int i = 0; i < 30; ++i) gc.AugmentSolsCount();
  for (int i = 0; i < 30; ++i) v.AugmenteScore();
  gc.ChangePlayableStage(0);
  // The difference is taken before the assertions, so nothing they allocate is counted.
  const std::size_t allocations = HeapAllocations() - before;
  EXPECT_EQ(allocations, 0u);
  // Shows that the thirty score calls really updated the text, so the count of zero does not come
  // from work left undone.
  EXPECT_EQ(text.text(), "300");
}

}  // namespace
