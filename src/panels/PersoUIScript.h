#pragma once

#include "platform/Behaviour.h"

#include <functional>
#include <map>
#include <string>

class UiImage;
struct Sprite;

/// The little character walking on the spot in the main menu.
class PersoUIScript final : public Behaviour {
 public:
  std::map<std::string, const Sprite*, std::less<>> spriteSheet;
  UiImage* image = nullptr;
  int tailleAnimMarche = 4;
  float tempsAnimMarche = 0.07f;
  double tempsPasseeAnim = 0.0;
  int quelleImageJoue = 0;

  void OnCreate() override;
  void OnFrame() override;
};
