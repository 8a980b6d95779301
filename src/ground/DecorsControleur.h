#pragma once

#include "platform/MathUtil.h"

#include <array>
#include <string_view>
#include <vector>

class GameObject;
class SpriteRenderer;
struct Sprite;

/// What every stage's decoration controller shares: the objects lent by the world screen, where
/// each stands against its scrolling reference, and the strips of four that wrap round.
class DecorsControleur {
 public:
  static constexpr int combienPrete = 12;
  using Objets = std::array<GameObject*, combienPrete>;
  using Sprites = std::array<SpriteRenderer*, combienPrete>;
  static constexpr float largeurBande = 68.0f;
  /// A strip's four images laid end to end: how far a wrapped image jumps.
  static constexpr float boucle = 4.0f * largeurBande;
  /// The strips start this far right of the reference the world screen hands over.
  static constexpr float decalage = 2.0f;
  /// A front strip runs faster than the platforms, in front of them and of the character.
  static constexpr float vitesseFront = 1.25f;
  static constexpr int ordreFront = 170;

  std::vector<GameObject*> decorObjects;
  std::vector<float> ouX;
  float x = 0.0f;
  std::vector<SpriteRenderer*> decorSprites;
  float posXreferenceLow = 0.0f;
  float posXreferenceMedium = 0.0f;
  float posXreferenceHigh = 0.0f;
  float posXchangement = -154.0f;
  Vec2 vec2Leger;

  DecorsControleur();
  virtual ~DecorsControleur() = default;
  DecorsControleur(const DecorsControleur&) = delete;
  DecorsControleur& operator=(const DecorsControleur&) = delete;

 protected:
  /// Forgets the last layout and sets all three references.
  void Recommence(float reference);
  /// Takes object `quel` (and its sprite) next in use order, at (px, py) on the layer.
  void Prend(int quel, float px, float py, std::string_view layerName, int ordre, const Sprite& image,
             const Objets& objects, const Sprites& sprites);
  /// Lays the four objects from `premier` as a strip on `reference`, the even ones showing
  /// `pair` and the odd ones `impair`.
  void PoseBande(int premier, float reference, std::string_view layerName, int ordre, const Sprite& pair,
                 const Sprite& impair, const Objets& objects, const Sprites& sprites);
  /// Moves the strip of four in use from `premier`; one past the change line comes back at the
  /// right on the next step.
  void DefileBande(std::size_t premier, float reference);
  /// A stage whose only decoration is one front strip, its images alternating pair and impair.
  void PoseFront(float reference, std::string_view layerName, const Sprite& pair, const Sprite& impair,
                 const Objets& objects, const Sprites& sprites);
  void DefileFront();
  /// How far the world scrolls this frame step, times factor.
  static float Pas(float facteur);
};
