#pragma once

#include "support/Files.h"

#include <filesystem>

namespace testsupport {

/// The save of a player who has accepted the privacy policy and has nothing else saved yet, in
/// the persistent data folder dataDir: the launch scene goes straight on to the game scene.
inline void WriteAcceptedSave(const std::filesystem::path& dataDir) {
  WriteText(dataDir / "data" / "com.morvel.dashbrawlers.txt",
            R"({"bestScore": 0, "playMusic": true, "playSounds": true, "privacyPolicyAccepted": true,)"
            R"( "rateCount": 0, "achievementsScore": [false, false, false]})");
}

}  // namespace testsupport
