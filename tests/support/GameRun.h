#pragma once

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/SceneDump.h"
#include "app/ScriptedInput.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

/// The game as the executable plays it, inside the test: the same session, headless, with the
/// cooked assets and (unless the command line names one) a data folder of its own. A test steps
/// it until what it waits for holds, and reads the objects or the report at that moment.
class GameRun {
 public:
  explicit GameRun(CommandLine cl = {}) : session_(Prepared(std::move(cl), folder_), DB_ASSETS_DIR) {
    EXPECT_TRUE(session_.LoadFirstScene()) << "no scene " << session_.commandLine().scene;
  }

  Engine& engine() { return session_.engine(); }
  GameSession& session() { return session_; }
  const TempFolder& folder() const { return folder_; }
  int frame() const { return session_.engine().time.frameCount; }

  /// Presses in the --input form, from frames still to come; a bad script fails the test.
  void Script(std::string_view text) {
    ScriptedInput script;
    std::string error;
    if (script.Parse(text, "script", error))
      session_.AddScript(std::move(script));
    else
      ADD_FAILURE() << error;
  }

  /// Plays until done() holds after a frame, at most limit frames (or until the game quits);
  /// whether it held.
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !session_.finished(); ++i) {
      session_.Step();
      if (done()) return true;
    }
    return false;
  }
  /// Plays on to the end of this frame.
  void StepTo(int frame) {
    while (this->frame() < frame && !session_.finished()) session_.Step();
  }

  /// The report and the dump as a reader of their files sees them.
  nlohmann::json Report() const { return nlohmann::json::parse(session_.Report().dump()); }
  nlohmann::json Dump() const { return nlohmann::json::parse(DumpScene(session_.engine()).dump()); }

 private:
  static CommandLine Prepared(CommandLine cl, const TempFolder& folder) {
    cl.headless = true;
    cl.seedGiven = true;
    // A folder of its own holds a player who has answered the launch scene's questions before.
    if (cl.dataDir.empty()) {
      cl.dataDir = folder / "data";
      WriteAcceptedSave(cl.dataDir);
    }
    return cl;
  }

  TempFolder folder_;
  GameSession session_;
};

}  // namespace testsupport
