/*
 * Spreads four motionless rainbows across the view once at start; each frame then clears the
 * update flags and has CoupeStrips cut the camera strips at the rainbows whose x lies from minX to
 * maxX.
 */
#include "world/RainbowsGalleryScript.h"

#include "core/Variables.h"
#include "platform/GameObject.h"
#include "world/CameraScreenScript.h"
#include "world/CoupeStrips.h"

void RainbowsGalleryScript::OnStart() {
  const Variables& v = *Variables::instance;
  maxX = v.centreEcran + v.largeurEcran * 0.5f;
  minX = maxX - v.largeurEcranMax;
  for (int r = 0; r < combienRainbows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    // The offsets from the centre are -0.75, -0.25, 0.25 and 0.75 view widths, so the last one
    // stands past maxX.
    vecPosition[i] = {v.centreEcran + v.largeurEcran * -0.75f + static_cast<float>(r) * v.largeurEcran * 0.5f,
                      0.0f, 0.0f};
    rainbows[i]->transform.SetPosition(vecPosition[i]);
  }
}

void RainbowsGalleryScript::OnFrame() {
  aActualise.fill(false);
  for (int r = 0; r < combienRainbows; ++r) {
    const float x = vecPosition[static_cast<std::size_t>(r)].x;
    if (minX <= x && x <= maxX) BougeScreens(r);
  }
}

void RainbowsGalleryScript::BougeScreens(int rainbowCentre) {
  CoupeStrips::BougeScreens(*this, rainbowCentre);
}

void RainbowsGalleryScript::Bouge(std::string_view cote, int quelleCam, int quelRain, float largeur) {
  CoupeStrips::Bouge(*this, cote, quelleCam, quelRain, largeur);
}
