#pragma once

#include "app/CommandLine.h"

/// Opens the engine as the command line says, registers the scenes, plays the frames and
/// writes the screenshots, dumps and report. Returns the process exit code.
int RunGame(const CommandLine& cl);

/// The folder of cooked assets: $DB_ASSETS_DIR, else "assets" beside the executable.
std::string FindAssetsDir();
