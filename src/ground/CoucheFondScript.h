#pragma once

#include "platform/Behaviour.h"
#include "platform/MathUtil.h"

#include <array>
#include <string_view>
#include <vector>

class SpriteRenderer;
class SpritesScript;
struct Sprite;

/// One scrolling background layer of a world screen: a ring of four tiles that wrap as they
/// leave the view and show the stage's two images in turn. Where one image holds a landmark (a
/// sun, a moon), the ring shows it once: the other image takes its second place, mirrored, so
/// every join still meets its own edge. The far and middle layers differ only in speed, in the
/// sheet their images come from and in having landmarks.
class CoucheFondScript : public Behaviour {
 public:
  using Lookup = const Sprite& (SpritesScript::*)(std::string_view) const;
  /// Which of a stage's two images holds its landmark, or -1.
  using Repere = int (*)(std::string_view nom);

  int quelScreen = 0;
  std::array<SpriteRenderer*, 4> tileSprites{};
  // Only ever decreases, for the whole run.
  double posXreference = -101.0;
  float posXchangement = -154.0f;
  std::array<double, 4> ouX{};
  std::array<Vec3, 4> vecPosition{};

  CoucheFondScript(float facteur, const char* suffixe, Lookup lookup, Repere repere = nullptr)
      : facteur_(facteur), suffixe_(suffixe), lookup_(lookup), repere_(repere) {}

  void OnCreate() override;
  void OnFrame() override;

  void ChangeStage(int quelStage);
  void TropLoin(int quel);

 private:
  float facteur_;
  const char* suffixe_;
  Lookup lookup_;
  Repere repere_;
  // Both images of every stage, found once so that a stage change forms no name.
  std::vector<std::array<const Sprite*, 2>> images_;
  std::vector<int> reperes_;
};
