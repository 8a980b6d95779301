#pragma once

#include "core/Variables.h"

#include <cstddef>
#include <string_view>

/// How rainbows cut the screen cameras' strips, shared by the game's moving rainbows and the
/// gallery's still ones. R holds the rainbows' vecPosition, the playable width's minX and maxX,
/// the cameras cam with their aActualise flags, combienRainbows, and records rainbowGauche, rainbowDroite,
/// largeurCamGauche and largeurCamDroite.
namespace CoupeStrips {

/// Camera quelleCam shows its screen over largeur units on the cote side of rainbow quelRain,
/// once per frame.
template <class R>
void Bouge(R& r, std::string_view cote, int quelleCam, int quelRain, float largeur) {
  const auto c = static_cast<std::size_t>(quelleCam);
  if (r.aActualise[c]) return;
  r.aActualise[c] = true;
  if (r.cam[c]) r.cam[c]->Actualise(cote, r.vecPosition[static_cast<std::size_t>(quelRain)].x, largeur);
}

/// Rainbow rainbowCentre stands inside the playable width: the strip left of it ends there, the
/// one right of it starts there, each reaching the next rainbow or the playable edge.
template <class R>
void BougeScreens(R& r, int rainbowCentre) {
  constexpr int n = R::combienRainbows;
  if (rainbowCentre < 0 || rainbowCentre >= n) return;
  const Variables& v = *Variables::instance;
  const int centre = rainbowCentre;
  const int suivant = centre + 1 >= n ? 0 : centre + 1;
  const float xr = r.vecPosition[static_cast<std::size_t>(centre)].x;
  r.rainbowGauche = centre - 1 < 0 ? n - 1 : centre - 1;
  const float xl = r.vecPosition[static_cast<std::size_t>(r.rainbowGauche)].x;
  const float b = xl > r.minX ? xl : v.centreEcran + v.largeurEcran * 0.5f - v.largeurEcranMax;
  r.rainbowDroite = suivant;
  const float xd = r.vecPosition[static_cast<std::size_t>(r.rainbowDroite)].x;
  const float c = xd > r.minX && xd < r.maxX ? xd : v.centreEcran + v.largeurEcran * 0.5f;
  // Shifted by 1000 so both widths are differences of positive numbers.
  r.largeurCamGauche = (xr + 1000.0f) - (b + 1000.0f);
  r.largeurCamDroite = (c + 1000.0f) - (xr + 1000.0f);
  Bouge(r, "gauche", centre, centre, r.largeurCamGauche);
  Bouge(r, "droite", suivant, centre, r.largeurCamDroite);
}

}  // namespace CoupeStrips
