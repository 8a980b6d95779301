#include "world/RainbowsGalleryScript.h"

#include "core/Variables.h"
#include "platform/GameObject.h"
#include "world/CameraGalleryScript.h"

namespace {
int Suivant(int i) { return i + 1 >= RainbowsGalleryScript::combienRainbows ? 0 : i + 1; }
int Precedent(int i) { return i - 1 < 0 ? RainbowsGalleryScript::combienRainbows - 1 : i - 1; }
}  // namespace

void RainbowsGalleryScript::OnStart() {
  const Variables& v = *Variables::instance;
  maxX = v.centreEcran + v.largeurEcran * 0.5f;
  minX = maxX - v.largeurEcranMax;
  for (int r = 0; r < combienRainbows; ++r) {
    const auto i = static_cast<std::size_t>(r);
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
  if (rainbowCentre < 0 || rainbowCentre >= combienRainbows) return;
  const Variables& v = *Variables::instance;
  const int r = rainbowCentre;
  const float xr = vecPosition[static_cast<std::size_t>(r)].x;
  rainbowGauche = Precedent(r);
  const float xl = vecPosition[static_cast<std::size_t>(rainbowGauche)].x;
  const float b = xl > minX ? xl : v.centreEcran + v.largeurEcran * 0.5f - v.largeurEcranMax;
  rainbowDroite = Suivant(r);
  const float xd = vecPosition[static_cast<std::size_t>(rainbowDroite)].x;
  const float c = xd > minX && xd < maxX ? xd : v.centreEcran + v.largeurEcran * 0.5f;
  // Shifted by 1000 so both widths are differences of positive numbers.
  largeurCamGauche = (xr + 1000.0f) - (b + 1000.0f);
  largeurCamDroite = (c + 1000.0f) - (xr + 1000.0f);
  Bouge("gauche", r, r, largeurCamGauche);
  Bouge("droite", Suivant(r), r, largeurCamDroite);
}

void RainbowsGalleryScript::Bouge(std::string_view cote, int quelleCam, int quelRain, float largeur) {
  const auto c = static_cast<std::size_t>(quelleCam);
  if (aActualise[c]) return;
  aActualise[c] = true;
  if (cam[c]) cam[c]->Actualise(cote, vecPosition[static_cast<std::size_t>(quelRain)].x, largeur);
}
