/*
 * Gathers the walker's sprites from the atlas, then shows them in a loop paced by real time and
 * the game's time scale.
 */
#include "panels/PersoUIScript.h"

#include "platform/AssetError.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sprite.h"
#include "platform/SpriteAtlas.h"
#include "platform/Time.h"
#include "platform/UiImage.h"

#include <string_view>

namespace {
constexpr std::string_view kDossier = "UI/Perso/";
// Frames 1 and 3 of the cycle share the middle step.
constexpr std::string_view kPas[] = {"0", "1", "2", "1"};
}  // namespace

void PersoUIScript::OnCreate() {
  const Engine& engine = Engine::Get();
  image = gameObject()->GetComponent<UiImage>();
  // The folder is cut from each key, so UI/Perso/2 is found under 2, as kPas names it.
  for (const Sprite* s : engine.atlas.WithPrefix(kDossier))
    spriteSheet[std::string(std::string_view(s->name).substr(kDossier.size()))] = s;
  tempsPasseeAnim = engine.time.realtime;
}

void PersoUIScript::OnFrame() {
  const Time& time = Engine::Get().time;
  // At a timeScale of 0.5 a step lasts 0.14 instead of 0.07. Zero is tested first, before it could
  // become a divisor.
  if (time.timeScale <= 0.0f || time.realtime - tempsPasseeAnim < tempsAnimMarche / time.timeScale) return;
  tempsPasseeAnim = time.realtime;
  quelleImageJoue = (quelleImageJoue + 1) % tailleAnimMarche;
  // The remainder keeps the index inside kPas even if tailleAnimMarche is set above four.
  const std::string_view nom = kPas[quelleImageJoue % 4];
  const auto it = spriteSheet.find(nom);
  if (it == spriteSheet.end())
    throw AssetError("menu walker: no sprite " + std::string(kDossier) + std::string(nom));
  image->sprite = it->second;
  image->size = {it->second->width, it->second->height};
}
