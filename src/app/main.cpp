#include <cstdio>

#include "app/CommandLine.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(argc, argv, cl, error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), Usage());
    return 2;
  }
  return RunGame(cl);
}
