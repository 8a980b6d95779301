/*
 * Presses the rows of the options panel in a running game and checks that each choice shows on the
 * panel, takes effect in the current run and reaches the choices file. The main save file must
 * stay as it was. A test owns its data folder and may open a second game on it, which has to read
 * back what the first one wrote. Values are compared in two places, the live settings and the
 * file, because a value given for one run may differ between them.
 */
#include "core/Accessibilite.h"
#include "panels/OptionsScript.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "platform/UiText.h"
#include "support/Files.h"
#include "support/SettledFiles.h"
#include "support/GameRun.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::GameRun;

// The options scene played by the real session on a data folder the test keeps, so that a
// second game on the same folder reads what the first one saved.
class OptionsRows {
 public:
  explicit OptionsRows(const std::filesystem::path& data) : run_(Line(data)) {
    // A constructor cannot use ASSERT, so a panel that never appears is recorded as a failure
    // without stopping here.
    EXPECT_TRUE(run_.StepUntil([&] { return Panel() != nullptr; }, 10));
    run_.StepTo(run_.frame() + 2);
  }

  GameRun& run() { return run_; }
  // Looks the panel up afresh on each call and gives null while any link is missing, which lets
  // the constructor poll it as the scene loads.
  OptionsScript* Panel() {
    GameObject* ui = run_.engine().Find("Interface");
    GameObject* options = ui ? ui->FindChild("Options") : nullptr;
    return options ? options->GetComponent<OptionsScript>() : nullptr;
  }
  /// A scripted finger on the row's middle, then the frames for it to land.
  void Tap(const GameObject* row) {
    const Canvas* canvas = run_.engine().Find("Interface")->GetComponent<Canvas>();
    const Vec3 p = row->transform.position();
    const Vec2 px =
        canvas->CanvasToScreen({p.x, p.y}, run_.engine().screenWidth(), run_.engine().screenHeight());
    // From frame 12 the press is scripted for 13 and the release for 15, and the game is stepped
    // to 16, so both have been played on return.
    const int at = run_.frame() + 1;
    const std::string point =
        std::to_string(static_cast<int>(px.x)) + " " + std::to_string(static_cast<int>(px.y));
    run_.Script(std::to_string(at) + " press " + point + "\n" + std::to_string(at + 2) + " release " + point +
                "\n");
    run_.StepTo(at + 4);
  }
  void Key(Input::Key k) {
    // The key is held for one frame and released for another, so the game sees both changes and
    // the next press of the same key counts as new.
    run_.engine().input.KeyDown(k);
    run_.StepTo(run_.frame() + 1);
    run_.engine().input.KeyUp(k);
    run_.StepTo(run_.frame() + 1);
  }
  Accessibilite Playing() { return Accessibilite::FromSettings(run_.engine().settings); }

 private:
  static CommandLine Line(const std::filesystem::path& data) {
    CommandLine cl;
    cl.scene = "OptionsScene";
    cl.dataDir = data;
    return cl;
  }
  GameRun run_;
};

nlohmann::json SavedChoices(const std::filesystem::path& data) {
  // With exceptions turned off, text that is not JSON gives a discarded value instead of throwing.
  return nlohmann::json::parse(testsupport::ReadSettled(data / Accessibilite::kFichier), nullptr, false);
}

// A choice as this run's settings hold it, in the file's form.
nlohmann::json Playing(GameRun& run, const char* key) {
  // Parsing the raw setting gives it a JSON type, so false compares equal to the file's boolean
  // and not to a string.
  return nlohmann::json::parse(run.engine().settings.Raw(key), nullptr, false);
}

// The row and its text are reached through functions because each game builds its own panel. The
// two lists run in step, and their last entry is the default, since the presses cycle back to it.
struct RowCase {
  const char* name;
  std::function<GameObject*(OptionsScript&)> row;
  std::function<UiText*(OptionsScript&)> shown;
  const char* key;
  std::vector<std::string> texts;     ///< shown after each press, starting from the defaults
  std::vector<nlohmann::json> saved;  ///< the file's value after each press
};

TEST(OptionsRows, EachPressChangesItsChoiceShowsItSavesItBesideTheSaveAndAFreshGameReadsItBack) {
  const std::vector<RowCase> cases = {
      {"camera shake",
       [](OptionsScript& o) { return o.secousse; },
       [](OptionsScript& o) { return o.texteSecousse; },
       Accessibilite::kCleSecousse,
       {"Reduced", "Off", "Full"},
       {"reduced", "off", "full"}},
      {"swapped sides",
       [](OptionsScript& o) { return o.cotes; },
       [](OptionsScript& o) { return o.texteCotes; },
       Accessibilite::kCleCotes,
       {"On", "Off"},
       {true, false}},
      {"vibration",
       [](OptionsScript& o) { return o.vibration; },
       [](OptionsScript& o) { return o.texteVibration; },
       Accessibilite::kCleVibration,
       {"Off", "On"},
       {false, true}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps one row's saved choice from changing the defaults the
    // next case expects.
    testsupport::TempFolder temp;
    const std::filesystem::path data = temp / "data";
    testsupport::WriteAcceptedSave(data);
    const std::string save = testsupport::ReadSettled(data / "data" / "com.morvel.dashbrawlers.txt");
    {
      // The inner scope ends this game before another opens the same folder.
      OptionsRows game(data);
      OptionsScript& panel = *game.Panel();
      EXPECT_EQ(c.shown(panel)->text(), c.texts.back()) << "opens on the default";
      game.Tap(c.row(panel));
      EXPECT_EQ(c.shown(panel)->text(), c.texts[0]);
      EXPECT_EQ(Playing(game.run(), c.key), c.saved[0]) << "this run plays it at once";
      // A key absent from the file reads as null, which fails the comparison instead of throwing.
      EXPECT_EQ(SavedChoices(data).value(c.key, nlohmann::json()), c.saved[0]);
      EXPECT_EQ(game.run().engine().input.vibrationAllowed, game.Playing().vibration);
    }
    EXPECT_EQ(testsupport::ReadSettled(data / "data" / "com.morvel.dashbrawlers.txt"), save)
        << "the fixed save file is left alone";
    OptionsRows again(data);
    OptionsScript& panel = *again.Panel();
    EXPECT_EQ(c.shown(panel)->text(), c.texts[0]) << "a fresh game reads the choice back";
    EXPECT_EQ(Playing(again.run(), c.key), c.saved[0]);
    // Starts at 1 because the first game already made press 0. For camera shake the second game
    // opens on Reduced, then shows Off and Full.
    for (std::size_t i = 1; i < c.texts.size(); ++i) {
      again.Tap(c.row(panel));
      EXPECT_EQ(c.shown(panel)->text(), c.texts[i]) << "press " << i + 1;
      EXPECT_EQ(SavedChoices(data).value(c.key, nlohmann::json()), c.saved[i]) << "press " << i + 1;
    }
  }
}

TEST(OptionsRows, AChoiceGivenForOneRunStaysOutOfTheFileWhenAnotherRowIsPressed) {
  testsupport::TempFolder temp;
  const std::filesystem::path data = temp / "data";
  testsupport::WriteAcceptedSave(data);
  CommandLine cl;
  cl.scene = "OptionsScene";
  cl.dataDir = data;
  // Vibration is on by default, so a false found in the file later could only have come from this
  // override.
  cl.sets = {"vibration=false"};
  GameRun run(cl);
  OptionsScript* panel = nullptr;
  ASSERT_TRUE(run.StepUntil(
      [&] {
        GameObject* ui = run.engine().Find("Interface");
        GameObject* o = ui ? ui->FindChild("Options") : nullptr;
        panel = o ? o->GetComponent<OptionsScript>() : nullptr;
        return panel != nullptr;
      },
      10));
  run.StepTo(run.frame() + 2);
  EXPECT_EQ(panel->texteVibration->text(), "Off") << "the panel shows what this run plays";
  // Pressing a different row makes the panel write its file, the moment at which the override
  // could slip in.
  panel->ClickButtonCotes();
  const nlohmann::json saved = SavedChoices(data);
  EXPECT_EQ(saved.at(Accessibilite::kCleCotes), true);
  // The key must be present although its row was never pressed, as at() throws on a missing one.
  EXPECT_EQ(saved.at(Accessibilite::kCleVibration), true) << "the one-run value is not saved";
  // Saving must not undo the override either: the run goes on without vibration.
  EXPECT_FALSE(Accessibilite::FromSettings(run.engine().settings).vibration);
}

TEST(OptionsRows, TheUpAndDownKeysWalkThePanelsButtonsAndEnterPressesTheOneTheyRestOn) {
  testsupport::TempFolder temp;
  const std::filesystem::path data = temp / "data";
  testsupport::WriteAcceptedSave(data);
  OptionsRows game(data);
  OptionsScript& panel = *game.Panel();
  // The options scene has no close button of its own: sounds, music, then the three rows.
  for (int i = 0; i < 3; ++i) game.Key(Input::Key::Down);
  // The first Down lands on sounds, so three of them reach camera shake.
  EXPECT_GT(panel.secousse->transform.localScale.x, 1.0f) << "the row the keys rest on stands out";
  EXPECT_FLOAT_EQ(panel.sounds->transform.localScale.x, 1.0f);
  game.Key(Input::Key::Enter);
  EXPECT_EQ(panel.texteSecousse->text(), "Reduced");
  // Two more steps pass swapped sides and rest on vibration, which Enter turns off.
  game.Key(Input::Key::Down);
  game.Key(Input::Key::Down);
  game.Key(Input::Key::Enter);
  EXPECT_FALSE(game.Playing().vibration);
  game.Key(Input::Key::Down);  // wraps round to the first
  EXPECT_GT(panel.sounds->transform.localScale.x, 1.0f);
  // Going up from sounds wraps to vibration, and the second press reaches swapped sides.
  game.Key(Input::Key::Up);
  game.Key(Input::Key::Up);
  game.Key(Input::Key::Enter);
  EXPECT_TRUE(game.Playing().cotesInverses);
  EXPECT_EQ(SavedChoices(data).at(Accessibilite::kCleCotes), true);
}

}  // namespace
