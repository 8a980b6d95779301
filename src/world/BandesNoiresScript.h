#pragma once

#include "platform/Behaviour.h"

#include <array>

class GameObject;

/// Letterbox bars over what lies outside the playable area on very wide or squarish screens;
/// a screen wider than 28:9 is not supported and closes the game.
class BandesNoiresScript final : public Behaviour {
 public:
  static constexpr float largeurScreen = 136.0f;
  static constexpr float hauteurScreen = 76.5f;

  /// Left or top bar first, then the bottom one.
  std::array<GameObject*, 2> bandes{};

  void OnStart() override;
};
