#include <cstdio>
#include <string_view>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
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
}
