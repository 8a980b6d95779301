#include "ground/FondScript.h"

#include <array>
#include <utility>

int FondScript::ImageAvecRepere(std::string_view nom) {
  // Read from the art: the one image of each pair with a sun, a moon, the squid or the island.
  static constexpr std::array<std::pair<std::string_view, int>, 8> kReperes = {{{"intro", 1},
                                                                                {"collines0", 0},
                                                                                {"continue", 0},
                                                                                {"ville0", 1},
                                                                                {"eglise0", 1},
                                                                                {"woods", 0},
                                                                                {"surf0", 1},
                                                                                {"squid", 1}}};
  for (const auto& [stage, image] : kReperes)
    if (stage == nom) return image;
  return -1;
}
