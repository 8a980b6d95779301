/*
 * Checks how the player's shake, swapped-side and vibration choices travel between the stored
 * file, the engine's settings and the running game. Save writes the choices through a Storage, the
 * next GameRun on the same data folder picks them up in its settings, and FromSettings turns those
 * back into an Accessibilite. Load reads the file alone, so comparing it with FromSettings
 * separates the lasting choice from a value set for one run. The other tests feed in missing,
 * broken or unknown values and expect the defaults in their place.
 */
#include "core/Accessibilite.h"
#include "platform/Engine.h"
#include "platform/Settings.h"
#include "platform/Storage.h"
#include "support/Saves.h"
#include "support/GameRun.h"
#include "support/TempFolder.h"
#include "weapons/WeaponScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Secousse = Accessibilite::Secousse;

// A field added to Accessibilite goes unchecked by these tests until it is compared here too.
bool Same(const Accessibilite& a, const Accessibilite& b) {
  return a.secousse == b.secousse && a.cotesInverses == b.cotesInverses && a.vibration == b.vibration;
}

TEST(Accessibilite, ChoicesSurviveARestartAndASetChangesOnlyItsRun) {
  testsupport::TempFolder folder;
  CommandLine cl;
  cl.dataDir = folder / "data";
  testsupport::WriteAcceptedSave(cl.dataDir);
  Accessibilite chosen;
  chosen.secousse = Secousse::Aucune;
  chosen.cotesInverses = true;
  chosen.vibration = false;
  {
    // Each run lives in its own block, so it is destroyed before the next one opens the same data
    // folder.
    testsupport::GameRun first(cl);
    EXPECT_TRUE(Same(Accessibilite::FromSettings(first.engine().settings), Accessibilite{}))
        << "a first start has the defaults";
    ASSERT_TRUE(chosen.Save(first.engine().storage));
  }
  {
    testsupport::GameRun again(cl);
    again.StepTo(2);
    EXPECT_TRUE(Same(Accessibilite::FromSettings(again.engine().settings), chosen));
    // Stops the test here when there is no weapon, since the next line dereferences the instance.
    ASSERT_NE(WeaponScript::instance, nullptr);
    // Aucune has to arrive in the game as a shake factor of exactly 0, not just as a setting.
    EXPECT_EQ(WeaponScript::instance->facteurSecousse, 0.0f);
  }
  CommandLine withSet = cl;
  // The set value differs from the stored Aucune, so the two checks below can tell the run's
  // settings from the file.
  withSet.sets = {"cameraShake=reduced"};
  {
    testsupport::GameRun once(withSet);
    EXPECT_EQ(Accessibilite::FromSettings(once.engine().settings).secousse, Secousse::Reduite);
    EXPECT_TRUE(Same(Accessibilite::Load(once.engine().storage), chosen))
        << "the file keeps the player's choice";
  }
}

// One file content and the choices Load must make of it; an empty want stands for the defaults.
struct Corrupt {
  const char* name;
  std::string text;
  Accessibilite want;
};

Accessibilite With(Secousse s, bool inverses, bool vibration) {
  Accessibilite a;
  a.secousse = s;
  a.cotesInverses = inverses;
  a.vibration = vibration;
  return a;
}

TEST(Accessibilite, AMissingOrCorruptFileGivesTheDefaults) {
  // Text that does not parse gives nothing, even when a good value comes first, as in CutShort. In
  // a file that parses, each value stands alone: OneGoodValue keeps "reduced" while the number 0
  // for vibration is ignored and leaves true. TooLarge is well-formed JSON, so only its length of
  // over 5000 characters can be the reason for the defaults.
  const Corrupt cases[] = {
      {"Empty", "", {}},
      {"NotJson", "cameraShake=off", {}},
      {"NotAnObject", "[\"off\", true]", {}},
      {"WrongTypes", R"({"cameraShake": 3, "sidesSwapped": "yes", "vibration": null})", {}},
      {"UnknownShake", R"({"cameraShake": "sideways"})", {}},
      {"CutShort", R"({"cameraShake": "off", "sidesSw)", {}},
      {"TooLarge", R"({"cameraShake": "off", "pad": ")" + std::string(5000, 'x') + "\"}", {}},
      {"OneGoodValue", R"({"cameraShake": "reduced", "vibration": 0})", With(Secousse::Reduite, false, true)},
      {"AllGood", R"({"cameraShake": "off", "sidesSwapped": true, "vibration": false})",
       With(Secousse::Aucune, true, false)},
  };
  testsupport::TempFolder folder;
  Storage storage(folder.path().string());
  // Has to come before the loop, whose first write creates the file.
  EXPECT_TRUE(Same(Accessibilite::Load(storage), Accessibilite{})) << "no file";
  ASSERT_TRUE(storage.CreateFolder("data"));
  for (const Corrupt& c : cases) {
    ASSERT_TRUE(storage.WriteReplace(Accessibilite::kFichier, c.text));
    EXPECT_TRUE(Same(Accessibilite::Load(storage), c.want)) << c.name;
  }
}

TEST(Accessibilite, ACorruptFileStartsTheGameWithTheDefaults) {
  testsupport::TempFolder folder;
  // Shares its root with the dataDir of the run below, so the game finds this file when it starts.
  Storage storage(folder / "data");
  ASSERT_TRUE(storage.CreateFolder("data"));
  ASSERT_TRUE(storage.WriteReplace(Accessibilite::kFichier, "{\"cameraShake\": "));
  CommandLine cl;
  cl.dataDir = folder / "data";
  testsupport::GameRun game(cl);
  game.StepTo(30);
  EXPECT_TRUE(Same(Accessibilite::FromSettings(game.engine().settings), Accessibilite{}));
}

TEST(Accessibilite, BadSetValuesFallBackToTheDefaults) {
  Settings settings;
  settings.Override("cameraShake=wobbly");
  settings.Override("sidesSwapped=left");
  EXPECT_TRUE(Same(Accessibilite::FromSettings(settings), Accessibilite{}));
  // A later override of the same key replaces the earlier one, so "off" takes the place of
  // "wobbly".
  settings.Override("cameraShake=off");
  settings.Override("sidesSwapped=true");
  settings.Override("vibration=false");
  EXPECT_TRUE(Same(Accessibilite::FromSettings(settings), With(Secousse::Aucune, true, false)));
}

}  // namespace
