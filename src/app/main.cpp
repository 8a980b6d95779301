#include <cstdio>
#include <exception>
#include <string_view>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  // Whatever goes wrong ends in a message and an exit code, never in terminate.
  try {
    for (int i = 1; i < argc; ++i)
      if (std::string_view(argv[i]) == "--help") {
        std::fputs(Usage(), stdout);
        return 0;
      }
    CommandLine cl;
    std::string error;
    if (!ParseCommandLine(argc, argv, cl, error)) {
      std::fprintf(stderr, "%s\n%s", error.c_str(), Usage());
      return 2;
    }
    return RunGame(cl);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error: an unknown failure stopped the game\n");
  }
  return 1;
}
