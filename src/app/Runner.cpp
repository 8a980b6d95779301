#include "app/Runner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

#include "app/GameSession.h"
#include "app/SceneDump.h"
#include "app/ScriptedInput.h"
#include "app/UsageError.h"
#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

std::string FindAssetsDir() {
  if (const char* env = std::getenv("DB_ASSETS_DIR"); env && *env) return env;
  std::string base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  return base + "assets";
}

int RunGame(const CommandLine& cl) {
  if (cl.headless) {
    // Headless runs need no display server and must not make a sound.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  for (const auto* shots : {&cl.screenshots, &cl.dumps})
    for (const auto& [f, path] : *shots)
      if (cl.frames > 0 && f > cl.frames)
        std::fprintf(stderr, "warning: %s at frame %d is past --frames %d and will not be written\n",
                     shots == &cl.dumps ? "--dump" : "--screenshot", f, cl.frames);
  try {
    // Read before anything opens, so a bad script stops the run at once.
    ScriptedInput script;
    if (!cl.inputPath.empty()) {
      std::string error;
      if (!script.Load(cl.inputPath, error)) {
        std::fprintf(stderr, "--input %s\n", error.c_str());
        return 2;
      }
    }
    GameSession session(cl, FindAssetsDir());
    if (!session.LoadFirstScene()) {
      std::fprintf(stderr, "unknown scene %s\n%s", cl.scene.c_str(), Usage());
      return 2;
    }
    session.AddScript(std::move(script));
    Engine& engine = session.engine();
    while (!session.finished()) {
      session.Step();
      const int frame = engine.time.frameCount;
      for (const auto& [f, path] : cl.screenshots) {
        if (f != frame) continue;
        std::string error;
        if (!engine.renderer.SaveScreenshot(path, error)) {
          std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), error.c_str());
          return 1;
        }
      }
      for (const auto& [f, path] : cl.dumps) {
        if (f != frame) continue;
        std::string error;
        if (!WriteJsonFile(path, DumpScene(engine), error)) {
          std::fprintf(stderr, "%s\n", error.c_str());
          return 1;
        }
      }
      engine.Pace();
    }
    if (!cl.reportPath.empty()) {
      std::string error;
      if (!WriteJsonFile(cl.reportPath, session.Report(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const AssetError& e) {
    std::fprintf(stderr, "asset error: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: out of memory\n");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "error: an unknown failure stopped the game\n");
    return 1;
  }
  return 0;
}
