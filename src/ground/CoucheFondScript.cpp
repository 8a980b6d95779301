/*
 * Scrolls a ring of four background tiles and picks the images they show. OnCreate places the
 * tiles and looks up both images of every stage, so it must run before ChangeStage. Each frame
 * moves one shared reference, derives every tile's position from it, and sends a tile past the
 * change line to the right end. ChangeStage swaps images without moving anything.
 */
#include "ground/CoucheFondScript.h"

#include "core/Monde.h"
#include "core/SpritesScript.h"
#include "core/Stages.h"
#include "core/Variables.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"

#include <string>

namespace {
constexpr double kLargeurTuile = 68.0;
constexpr double kAnneau = 4 * kLargeurTuile;
// Half a tile: a tile is drawn while any part of it may be in the view.
constexpr float kMarge = 34.0f;
}  // namespace

void CoucheFondScript::OnCreate() {
  for (std::size_t i = 0; i < tileSprites.size(); ++i) {
    // Starting from a reference of -101, the tiles stand at -101, -33, 35 and 103.
    ouX[i] = kLargeurTuile * static_cast<double>(i);
    vecPosition[i] = Vec3{static_cast<float>(posXreference + ouX[i]), 0.0f, 0.0f};
    tileSprites[i]->gameObject()->transform.SetPosition(vecPosition[i]);
  }
  const Stages& stages = *Stages::instance;
  const SpritesScript& catalogue = *SpritesScript::instance;
  images_.resize(static_cast<std::size_t>(stages.GetCombien()));
  reperes_.assign(images_.size(), -1);
  for (int s = 0; s < stages.GetCombien(); ++s) {
    if (repere_) reperes_[static_cast<std::size_t>(s)] = repere_(stages.GetNom(s));
    // For stage "woods" and suffix "-fond-", the two names are "woods-fond-0" and "woods-fond-1".
    const std::string base = stages.GetNom(s) + suffixe_;
    for (int k = 0; k < 2; ++k)
      images_[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)] =
          &(catalogue.*lookup_)(base + std::to_string(k));
  }
}

void CoucheFondScript::OnFrame() {
  const Engine& e = Engine::Get();
  const Variables& v = *Variables::instance;
  posXreference += Monde::ScrollStep(static_cast<double>(v.solsSpeed) * facteur_, e.time);
  const float gaucheVue = v.centreEcran - v.largeurEcran * 0.5f - kMarge;
  const float droiteVue = v.centreEcran + v.largeurEcran * 0.5f + kMarge;
  for (std::size_t i = 0; i < tileSprites.size(); ++i) {
    vecPosition[i] = Vec3{static_cast<float>(posXreference + ouX[i]), 0.0f, 0.0f};
    // TropLoin also updates vecPosition, so the visibility test below sees the wrapped place.
    if (vecPosition[i].x <= posXchangement)
      TropLoin(static_cast<int>(i));
    else
      tileSprites[i]->gameObject()->transform.SetPosition(vecPosition[i]);
    const bool vue = vecPosition[i].x >= gaucheVue && vecPosition[i].x <= droiteVue;
    if (tileSprites[i]->enabled() != vue) tileSprites[i]->SetEnabled(vue);
  }
}

void CoucheFondScript::TropLoin(int quel) {
  const auto i = static_cast<std::size_t>(quel);
  // A jump of the full ring, 272, keeps the spacing: a tile at -154 reappears at 118. The growing
  // offset offsets the falling reference, and both are doubles, so their sum is rounded to float
  // only at the end.
  ouX[i] += kAnneau;
  vecPosition[i] = Vec3{static_cast<float>(posXreference + ouX[i]), 0.0f, 0.0f};
  tileSprites[i]->gameObject()->transform.SetPosition(vecPosition[i]);
}

void CoucheFondScript::ChangeStage(int quelStage) {
  // The at calls throw on a stage index outside the table.
  const auto& pair = images_.at(static_cast<std::size_t>(quelStage));
  const int repere = reperes_.at(static_cast<std::size_t>(quelStage));
  for (std::size_t i = 0; i < tileSprites.size(); ++i) {
    const int image = static_cast<int>(i % 2);
    // The landmark's second place in the ring (tile 2 or 3) shows the plain image mirrored:
    // 0 | 1 | 1~ | 1 or 0 | 1 | 0 | 0~, whose joins each meet an edge with its own mirror.
    const bool remplace = repere >= 0 && image == repere && i >= 2;
    tileSprites[i]->sprite = pair[static_cast<std::size_t>(remplace ? 1 - image : image)];
    // Assigned for every tile, so a mirror left by the previous stage is cleared.
    tileSprites[i]->flipX = remplace;
  }
}
